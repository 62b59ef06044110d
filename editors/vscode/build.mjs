// SPDX-License-Identifier: MIT
// Bundles the extension into dist/extension.cjs (CommonJS, as VS Code loads it), with the
// playground's modules it imports and vscode-languageclient; `vscode` is VS Code's own.
import { copyFileSync } from 'node:fs';
import { build } from 'esbuild';

await build({
  entryPoints: ['src/extension.js'],
  bundle: true,
  platform: 'node',
  format: 'cjs',
  target: 'node18',
  external: ['vscode'],
  outfile: 'dist/extension.cjs',
  logLevel: 'warning',
});

// The package carries the project's licence; vsce takes it from this folder.
copyFileSync(new URL('../../LICENSE', import.meta.url), new URL('LICENSE', import.meta.url));
