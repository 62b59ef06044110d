// SPDX-License-Identifier: MIT
// Module resolution hooks: the modules only VS Code provides are replaced by the stubs.
const kStubs = {
  vscode: new URL('./vscode.mjs', import.meta.url).href,
  'vscode-languageclient/node': new URL('./languageclient.mjs', import.meta.url).href,
};

export async function resolve(specifier, context, next) {
  if (Object.hasOwn(kStubs, specifier)) return { url: kStubs[specifier], shortCircuit: true };
  return next(specifier, context);
}
