// SPDX-License-Identifier: MIT
// ESLint for the JavaScript of web/: the recommended rules, with each file's globals.
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['node_modules/'] },
  js.configs.recommended,
  {
    languageOptions: { ecmaVersion: 2024, sourceType: 'module', globals: globals.node },
    rules: { 'no-unused-vars': ['error', { argsIgnorePattern: '^_', caughtErrors: 'none' }] },
  },
  // The page and its worker run in the browser.
  {
    files: ['playground/src/**/*.js'],
    languageOptions: { globals: { ...globals.browser, ...globals.worker } },
  },
  // The browser tests and the page's benchmark hand functions to the page to run there.
  {
    files: ['playground/test/**/*.mjs', 'playground/bench/**/*.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  // Pieces of the engine's module, which web/build.sh joins with Emscripten's output: the
  // interface uses the factory and the code page table that come before it.
  {
    files: ['engine/api.js', 'engine/prelude.js'],
    languageOptions: {
      globals: {
        ...globals.browser,
        ...globals.node,
        createSkladarModule: 'readonly',
        kCp1250High: 'readonly',
      },
    },
  },
  // The prelude defines what Emscripten's output after it uses.
  {
    files: ['engine/prelude.js'],
    rules: { 'no-unused-vars': ['error', { varsIgnorePattern: '^(require|__dirname)$' }] },
  },
];
