// SPDX-License-Identifier: MIT
// node --import this: `vscode` and `vscode-languageclient/node` resolve to the stubs beside it.
import { register } from 'node:module';

register('./hooks.mjs', import.meta.url);
