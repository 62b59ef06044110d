// SPDX-License-Identifier: MIT
// The commands "Trace this program" and "Open this program in the playground".
import { constants } from 'node:fs';
import { access } from 'node:fs/promises';
import { splitWords } from '../../../web/playground/src/text-codec.js';
import { setting } from './settings.js';
import { playgroundLink } from './share-link.js';
import { runTrace } from './trace.js';

// The program in the active editor, or null after telling the user why there is none.
function activeProgram(vscode) {
  const editor = vscode.window.activeTextEditor;
  if (!editor || editor.document.languageId !== 'skladar') {
    vscode.window.showErrorMessage('Skladar: open a program of the stack language first.');
    return null;
  }
  return editor.document;
}

// The commands, sharing the stack words last given for each program.
export function createCommands(vscode) {
  const lastWords = new Map();

  // Asks for the stack words, runs the tool on the saved program and shows its trace in a tab.
  async function trace() {
    const document = activeProgram(vscode);
    if (!document) return;
    if (document.uri.scheme !== 'file') {
      vscode.window.showErrorMessage('Skladar: save the program to a file to trace it.');
      return;
    }
    const key = document.uri.toString();
    const input = await vscode.window.showInputBox({
      title: 'Trace this program',
      prompt:
        'The initial stack: words separated by spaces, the bottom first (as on the command line)',
      value: lastWords.get(key) ?? '',
    });
    if (input === undefined) return;
    lastWords.set(key, input);
    if (document.isDirty && !(await document.save())) {
      vscode.window.showErrorMessage(
        'Skladar: the program could not be saved, so it was not traced.',
      );
      return;
    }
    const tool = setting(vscode, 'tracer.path');
    let result;
    try {
      result = await runTrace(tool, document.uri.fsPath, splitWords(input));
    } catch (error) {
      vscode.window.showErrorMessage(
        `Skladar: cannot run ${tool} (${error.code}): install the Debian package skladar or set skladar.tracer.path.`,
      );
      return;
    }
    const shown = await vscode.workspace.openTextDocument({
      content: result.text,
      language: 'plaintext',
    });
    await vscode.window.showTextDocument(shown, { preview: false });
    if (result.note) {
      vscode.window.showWarningMessage(`Skladar: ${result.note}.`);
    } else if (result.status !== 0) {
      vscode.window.showWarningMessage(
        `Skladar: the tool ended with exit status ${result.status}.`,
      );
    }
  }

  // Opens the installed playground page on the program as the editor holds it, with the stack
  // words last given to the trace; the link is copied too, for a desktop that drops fragments.
  async function openPlayground() {
    const document = activeProgram(vscode);
    if (!document) return;
    const page = setting(vscode, 'playground.path');
    try {
      await access(page, constants.R_OK);
    } catch {
      vscode.window.showErrorMessage(
        `Skladar: there is no playground page ${page}: install the Debian package skladar-web or set skladar.playground.path.`,
      );
      return;
    }
    const link = playgroundLink(
      page,
      document.getText(),
      lastWords.get(document.uri.toString()) ?? '',
    );
    await vscode.env.clipboard.writeText(link);
    // A string, not a Uri: VS Code opens a string as it is, where a Uri's fragment would be
    // percent-encoded and the page would not find its "&".
    const opened = await vscode.env.openExternal(link);
    if (!opened) {
      vscode.window.showErrorMessage(
        'Skladar: the page could not be opened; its link is on the clipboard.',
      );
    }
  }

  return { trace, openPlayground };
}
