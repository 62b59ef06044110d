// SPDX-License-Identifier: MIT
// Builds the playground into one self-contained HTML file: the page's script, its styles and the
// worker's script with the engine, all inlined.
//   node web/playground/build.mjs [--engine build-web/engine/skladar.mjs] [--out build-web/playground.html]
import { mkdir, readFile, readdir, writeFile } from 'node:fs/promises';
import { dirname, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

// esbuild: the one that SKLADAR_ESBUILD names (the folder of its JavaScript API, such as Debian's
// /usr/lib/<triplet>/nodejs/esbuild), else the npm package of web/.
const esbuild = process.env.SKLADAR_ESBUILD
  ? await import(pathToFileURL(resolve(process.env.SKLADAR_ESBUILD, 'lib/main.js')).href)
  : await import('esbuild');

import { bundleNotices, noticesHtml } from './notices.mjs';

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
    metafile: true,
    write: false,
    logLevel: 'warning',
    // The engine loads Node's modules only when it runs under Node.js.
    external: ['node:*', 'module', 'fs', 'path', 'url', 'crypto', 'worker_threads'],
    plugins,
  });
  return { code: result.outputFiles[0].text, metafile: result.metafile };
}

// The worker's script. A page opened from file:// may start a classic worker from a Blob URL but
// not a module worker, and the engine module waits at its top level (for Node's modules, when it
// runs under Node.js): so the module bundle becomes the body of one async function, a classic
// script. import.meta has no meaning there; the engine needs it only under Node.js.
async function workerScript() {
  const { code, metafile } = await bundle('src/worker.js', 'esm', [enginePlugin], {
    'import.meta.url': 'undefined',
  });
  if (/^\s*(import|export)\s+[\w{*]/m.test(code))
    throw new Error('the worker bundle still imports or exports');
  return { code: `(async () => {\n"use strict";\n${code}\n})();\n`, metafile };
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
// The copyright and licence notices of every input of both bundles, shown under "O programu".
const notices = await bundleNotices([worker.metafile, page.metafile], root, enginePath);

const html = template
  .replace('<!-- STYLE -->', () => `<style>\n${css}</style>`)
  .replace('<!-- EXAMPLES -->', () => exampleData)
  .replace('<!-- WORKER -->', () => scriptSafe(worker.code))
  .replace('<!-- SCRIPT -->', () => `<script>\n${scriptSafe(page.code)}</script>`)
  .replace('<!-- NOTICES -->', () => noticesHtml(notices));
if (!html.includes('<pre class="notice">'))
  throw new Error('the page has no place for the notices');
await mkdir(dirname(outPath), { recursive: true });
await writeFile(outPath, html);
console.log(`playground: ${outPath} (${(html.length / 1024).toFixed(0)} KiB)`);
