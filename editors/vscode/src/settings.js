// SPDX-License-Identifier: MIT
// The extension's settings, with the places the Debian packages install to as defaults.
export const kDefaults = {
  'server.path': '/usr/bin/skladar-lsp',
  'tracer.path': '/usr/bin/skladar',
  'playground.path': '/usr/share/skladar/web/playground.html',
};

// The setting `skladar.<key>`: its value, or the default when it is unset or empty.
export function setting(vscode, key) {
  const value = vscode.workspace.getConfiguration('skladar').get(key);
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : kDefaults[key];
}
