// SPDX-License-Identifier: MIT
// The Emscripten output below expects `require` and `__dirname` under Node.js; elsewhere (a
// browser page, a Web Worker, also one started from a Blob URL) it uses neither. The module finds
// no files: its WebAssembly is inlined.
const skIsNode =
  typeof process === 'object' &&
  typeof process.versions === 'object' &&
  typeof process.versions.node === 'string';
// Held in variables, so that bundlers for the browser leave these imports alone.
const skNodeModule = 'node:module';
const skNodePath = 'node:path';
const skHere = skIsNode
  ? typeof import.meta.url === 'string' && import.meta.url.startsWith('file:')
    ? import.meta.url
    : `file://${process.cwd()}/`
  : '';
const require = skIsNode ? (await import(skNodeModule)).createRequire(skHere) : undefined;
const __dirname = skIsNode ? (await import(skNodePath)).dirname(new URL(skHere).pathname) : '';
