// SPDX-License-Identifier: MIT
// Builds the playground into one self-contained HTML file: the page's script, its styles and the
// worker's script with the engine, all inlined.
//   node web/playground/build.mjs [--engine build-web/engine/skladar.mjs] [--out build-web/playground.html]
import { mkdir, readFile, readdir, writeFile } from 'node:fs/promises';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import * as esbuild from 'esbuild';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? resolve(process.argv[i + 1]) : fallback;
}
const enginePath = option('--engine', resolve(root, 'build-web/engine/skladar.mjs'));
const outPath = option('--out', resolve(root, 'build-web/playground.html'));

// Resolves the worker's import of the engine to the engine module given.
const enginePlugin = {
  name: 'skladar-engine',
  setup(build) {
    build.onResolve({ filter: /^skladar-engine$/ }, () => ({ path: enginePath }));
  },
};

async function bundle(entry, format, plugins, define = {}) {
  const result = await esbuild.build({
    entryPoints: [resolve(here, entry)],
    bundle: true,
    format,
    define,
    platform: 'browser',
    target: 'es2022',
    minify: true,
    legalComments: 'eof',
    write: false,
    logLevel: 'warning',
    // The engine loads Node's modules only when it runs under Node.js.
    external: ['node:*', 'module', 'fs', 'path', 'url', 'crypto', 'worker_threads'],
    plugins,
  });
  return result.outputFiles[0].text;
}

// The worker's script. A page opened from file:// may start a classic worker from a Blob URL but
// not a module worker, and the engine module waits at its top level (for Node's modules, when it
// runs under Node.js): so the module bundle becomes the body of one async function, a classic
// script. import.meta has no meaning there; the engine needs it only under Node.js.
async function workerScript() {
  const code = await bundle('src/worker.js', 'esm', [enginePlugin], {
    'import.meta.url': 'undefined',
  });
  if (/^\s*(import|export)\s+[\w{*]/m.test(code))
    throw new Error('the worker bundle still imports or exports');
  return `(async () => {\n"use strict";\n${code}\n})();\n`;
}

// Text that may stand inside a script element of the page.
function scriptSafe(code) {
  return code.replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '<\\!--');
}

// The programs of examples/, each with its stack file, for the page's examples menu.
async function examples() {
  const dir = resolve(root, 'examples');
  const decoder = new TextDecoder('windows-1250');
  const names = (await readdir(dir)).filter((n) => n.endsWith('.txt')).sort();
  const out = [];
  for (const n of names) {
    const base = n.slice(0, -4);
    const stackFile = resolve(dir, `${base}.stack`);
    out.push({
      name: base,
      program: decoder.decode(await readFile(resolve(dir, n))),
      stack: decoder.decode(await readFile(stackFile).catch(() => new Uint8Array())),
    });
  }
  return JSON.stringify(out).replace(/</g, '\\u003c');
}

const [template, css, worker, page, exampleData] = await Promise.all([
  readFile(resolve(here, 'index.html'), 'utf8'),
  readFile(resolve(here, 'style.css'), 'utf8'),
  workerScript(),
  bundle('src/main.js', 'iife', []),
  examples(),
]);

const html = template
  .replace('<!-- STYLE -->', () => `<style>\n${css}</style>`)
  .replace('<!-- EXAMPLES -->', () => exampleData)
  .replace('<!-- WORKER -->', () => scriptSafe(worker))
  .replace('<!-- SCRIPT -->', () => `<script>\n${scriptSafe(page)}</script>`);
await mkdir(dirname(outPath), { recursive: true });
await writeFile(outPath, html);
console.log(`playground: ${outPath} (${(html.length / 1024).toFixed(0)} KiB)`);
