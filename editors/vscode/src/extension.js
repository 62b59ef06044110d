// SPDX-License-Identifier: MIT
// The extension's entry: the commands and the language client, restarted when its path changes.
import * as vscode from 'vscode';
import { LanguageClient } from 'vscode-languageclient/node';
import { startClient } from './client.js';
import { createCommands } from './commands.js';

let client = null;

async function restart() {
  const old = client;
  client = null;
  if (old) await old.stop().catch(() => {});
  client = await startClient(vscode, LanguageClient);
}

export async function activate(context) {
  const commands = createCommands(vscode);
  context.subscriptions.push(
    vscode.commands.registerCommand('skladar.trace', commands.trace),
    vscode.commands.registerCommand('skladar.openPlayground', commands.openPlayground),
    vscode.workspace.onDidChangeConfiguration((e) => {
      if (e.affectsConfiguration('skladar.server.path')) restart();
    }),
  );
  await restart();
}

export async function deactivate() {
  const old = client;
  client = null;
  if (old) await old.stop();
}
