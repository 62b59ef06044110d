// SPDX-License-Identifier: MIT
// Builds the playground into one self-contained HTML file: the page's script, its styles and the
// worker's script with the engine, all inlined.
//   node web/playground/build.mjs [--engine build-web/engine/skladar.mjs] [--out build-web/playground.html]
//   node web/playground/build.mjs --check    only say whether the page can be built (exit 0) or
//                                            what it lacks (exit 2)
// The page's libraries (the dependencies of web/package.json and theirs) come from web/node_modules
// (npm ci), or, when SKLADAR_WEB_NODE_PATH names folders (separated by ':', as in NODE_PATH), from
// those folders alone, such as Debian's /usr/share/nodejs.
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, realpathSync } from 'node:fs';
import { mkdir, readFile, readdir, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { bundleNotices, noticesHtml, packageFolder } from './notices.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const web = resolve(root, 'web');

// Why the page cannot be built: printed, exit 2.
class Missing extends Error {}

// The version of the esbuild package in `folder` (its JavaScript API), or null.
function packageVersion(folder) {
  try {
    return JSON.parse(readFileSync(resolve(folder, 'package.json'), 'utf8')).version;
  } catch {
    return null;
  }
}

// The `esbuild` command on PATH, or null.
function esbuildCommand() {
  for (const dir of (process.env.PATH || '').split(':')) {
    const path = resolve(dir || '.', 'esbuild');
    if (existsSync(path)) return path;
  }
  return null;
}

// Debian's multiarch folders under /usr/lib, this machine's first.
function multiarchFolders() {
  const cpu = {
    x64: 'x86_64',
    arm64: 'aarch64',
    ia32: 'i386',
    arm: 'arm',
    ppc64: 'powerpc64le',
    s390x: 's390x',
    riscv64: 'riscv64',
    loong64: 'loongarch64',
    mips64el: 'mips64el',
  }[process.arch];
  let names = [];
  try {
    names = readdirSync('/usr/lib').filter((n) => /^[a-z0-9_]+-linux-[a-z0-9_]+$/.test(n));
  } catch {
    // no /usr/lib: not Debian
  }
  const mine = (n) => (cpu && n.startsWith(`${cpu}-`) ? 0 : 1);
  return names.sort((a, b) => mine(a) - mine(b) || (a < b ? -1 : 1));
}

// esbuild's JavaScript API: the folder SKLADAR_ESBUILD names; else Debian's (package esbuild), in
// /usr/lib/<triplet>/nodejs/esbuild (Debian 12 and 13) or /usr/share/nodejs/esbuild, or wherever
// Node.js finds a module outside this tree (its global folders, NODE_PATH), or beside the
// `esbuild` command on PATH (../lib/main.js of the file it links to); else the npm package of web/.
// Debian's API runs the binary that ESBUILD_BINARY_PATH names, else the one of its
// @esbuild/<platform> folder, which Debian 12 leaves empty: so the `esbuild` command on PATH is
// named there when it is the API's version.
function findEsbuild() {
  const candidates = [];
  if (process.env.SKLADAR_ESBUILD) candidates.push(resolve(process.env.SKLADAR_ESBUILD));
  else {
    for (const m of multiarchFolders()) candidates.push(`/usr/lib/${m}/nodejs/esbuild`);
    candidates.push('/usr/share/nodejs/esbuild');
    try {
      const main = createRequire('/').resolve('esbuild');
      candidates.push(resolve(dirname(main), '..'));
    } catch {
      // not among Node's global modules
    }
    const command = esbuildCommand();
    if (command) candidates.push(resolve(dirname(realpathSync(command)), '..'));
  }
  const api = candidates.find((c) => existsSync(resolve(c, 'lib/main.js')));
  if (api) {
    const version = packageVersion(api);
    const command = esbuildCommand();
    if (!process.env.ESBUILD_BINARY_PATH && command && !api.startsWith(web)) {
      const run = spawnSync(command, ['--version'], { encoding: 'utf8' });
      if (run.status === 0 && run.stdout.trim() === version)
        process.env.ESBUILD_BINARY_PATH = command;
    }
    return { main: resolve(api, 'lib/main.js'), where: api, version };
  }
  if (process.env.SKLADAR_ESBUILD)
    throw new Missing(`SKLADAR_ESBUILD=${process.env.SKLADAR_ESBUILD} holds no lib/main.js`);
  const npm = resolve(web, 'node_modules/esbuild');
  if (existsSync(resolve(npm, 'lib/main.js')))
    return { main: resolve(npm, 'lib/main.js'), where: npm, version: packageVersion(npm) };
  throw new Missing(
    "esbuild is missing: install Debian's package esbuild or the npm packages of web/ (cd web && npm ci)",
  );
}

// The folders the page's libraries come from, and a check that each library is there.
const nodePath = (process.env.SKLADAR_WEB_NODE_PATH || '')
  .split(':')
  .filter((d) => d)
  .map((d) => resolve(d));
const libraryFolders = nodePath.length > 0 ? nodePath : [resolve(web, 'node_modules')];

function checkLibraries() {
  const wanted = Object.keys(
    JSON.parse(readFileSync(resolve(web, 'package.json'), 'utf8')).dependencies || {},
  );
  const missing = wanted.filter(
    (name) => !libraryFolders.some((d) => existsSync(resolve(d, name, 'package.json'))),
  );
  if (missing.length === 0) return;
  const where = libraryFolders.join(':');
  throw new Missing(
    nodePath.length > 0
      ? `${missing.join(', ')} not in SKLADAR_WEB_NODE_PATH=${where}` +
          (where.includes('/usr/share/nodejs')
            ? ` (Debian's packages ${missing.map(debianName).join(', ')})`
            : '')
      : `${missing.join(', ')} not in ${where}: run (cd web && npm ci)`,
  );
}

// Debian's name for the package of an npm module: @codemirror/view is node-codemirror-view.
function debianName(name) {
  return `node-${name.replace(/^@/, '').replace('/', '-')}`;
}

let esbuildFound;
try {
  esbuildFound = findEsbuild();
  checkLibraries();
} catch (e) {
  if (!(e instanceof Missing)) throw e;
  console.error(`playground: the page cannot be built: ${e.message}`);
  process.exit(2);
}
const libraries =
  nodePath.length > 0 ? `SKLADAR_WEB_NODE_PATH=${nodePath.join(':')}` : 'web/node_modules';
if (process.argv.includes('--check')) {
  console.log(
    `playground: esbuild ${esbuildFound.version} (${esbuildFound.where}), libraries from ${libraries}`,
  );
  process.exit(0);
}
const esbuild = await import(pathToFileURL(esbuildFound.main).href);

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

// Modules that the engine loads only under Node.js, which stay out of the bundles.
const kExternal = ['node:*', 'module', 'fs', 'path', 'url', 'crypto', 'worker_threads'];

// With SKLADAR_WEB_NODE_PATH, every module named by a bare name resolves from those folders, as
// if web/ had no node_modules (which it has for the tests' tools): esbuild would otherwise look in
// the node_modules folders above the importer first. Each folder's package.json is read as it is
// there (Debian's may differ from npm's in its fields; esbuild takes "exports", "module", "main").
const kFromNodePath = Symbol('from SKLADAR_WEB_NODE_PATH');
const nodePathPlugin = {
  name: 'skladar-node-path',
  setup(build) {
    build.onResolve({ filter: /^[^./]/ }, async (args) => {
      if (args.pluginData === kFromNodePath) return undefined;
      if (args.path.startsWith('node:') || kExternal.includes(args.path)) return undefined;
      for (const dir of nodePath) {
        const found = await build.resolve(args.path, {
          kind: args.kind,
          resolveDir: dir,
          importer: args.importer,
          pluginData: kFromNodePath,
        });
        if (found.errors.length === 0) return found;
      }
      return {
        errors: [
          { text: `${args.path} is in none of SKLADAR_WEB_NODE_PATH=${nodePath.join(':')}` },
        ],
      };
    });
  },
};

async function bundle(entry, format, plugins, define = {}) {
  if (nodePath.length > 0) plugins = [...plugins, nodePathPlugin];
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
    external: kExternal,
    nodePaths: nodePath,
    plugins,
  });
  checkOneCopy(result.metafile);
  return { code: result.outputFiles[0].text, metafile: result.metafile };
}

// One copy of each library: two (such as a package's ES module and its CommonJS file, or the
// same package from two folders) would each keep their own state, and CodeMirror refuses to mix
// the extensions of two copies of @codemirror/state.
function checkOneCopy(metafile) {
  const seen = new Map();
  for (const input of Object.keys(metafile.inputs)) {
    const pkg = packageFolder(input, nodePath);
    if (!pkg) continue;
    const { folder, name } = pkg;
    const copy = `${resolve(folder)} (${/\.c[jt]s$/.test(input) ? 'CommonJS' : 'ES module'})`;
    const other = seen.get(name);
    if (other && other !== copy)
      throw new Error(`the bundle holds ${name} twice: ${other} and ${copy}`);
    seen.set(name, copy);
  }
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
const notices = await bundleNotices([worker.metafile, page.metafile], root, enginePath, nodePath);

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
console.log(
  `playground: ${outPath} (${(html.length / 1024).toFixed(0)} KiB; esbuild ${esbuildFound.version}, ` +
    `libraries from ${libraries}: ${notices
      .filter((n) => n.module)
      .map((n) => n.name)
      .join(', ')})`,
);
