// SPDX-License-Identifier: MIT
// The language client that starts skladar-lsp for the programs of the stack language.
import { constants } from 'node:fs';
import { access } from 'node:fs/promises';
import { setting } from './settings.js';

// The options of a client for the server at serverPath: the server on standard input and output,
// for programs in files and in unsaved editors.
export function clientOptions(serverPath) {
  const executable = { command: serverPath, args: ['--stdio'] };
  return {
    server: { run: executable, debug: executable },
    client: {
      documentSelector: [
        { scheme: 'file', language: 'skladar' },
        { scheme: 'untitled', language: 'skladar' },
      ],
    },
  };
}

// Starts a client on the server the settings name and resolves to it, or to null after telling the
// user what to install when the server is not there. LanguageClient is the class of
// vscode-languageclient/node.
export async function startClient(vscode, LanguageClient) {
  const serverPath = setting(vscode, 'server.path');
  try {
    await access(serverPath, constants.X_OK);
  } catch {
    vscode.window.showErrorMessage(
      `Skladar: there is no language server ${serverPath}: install the Debian package skladar-lsp or set skladar.server.path.`,
    );
    return null;
  }
  const { server, client } = clientOptions(serverPath);
  const languageClient = new LanguageClient('skladar', 'Skladar (skladar-lsp)', server, client);
  try {
    await languageClient.start();
  } catch (error) {
    vscode.window.showErrorMessage(`Skladar: skladar-lsp did not start: ${error.message ?? error}`);
    return null;
  }
  return languageClient;
}
