// SPDX-License-Identifier: MIT
// The extension's own code against the stub of `vscode`: its commands, the language client it
// starts, and the trace and playground commands with the built tool (SKLADAR_BIN).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chmodSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { beforeEach, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { clients } from 'vscode-languageclient/node';
import { Uri, programDocument, stub } from 'vscode';
import { parseFragment } from '../../../web/playground/src/share.js';
import { activate, deactivate } from '../src/extension.js';

const root = fileURLToPath(new URL('../../..', import.meta.url));
const examples = join(root, 'examples');
const skladar = process.env.SKLADAR_BIN;
const needTool = { skip: skladar ? false : 'SKLADAR_BIN (the built skladar) is not set' };
const work = mkdtempSync(join(tmpdir(), 'skladar-vscode-'));

// An executable that stands in for the server: the client is a stub, so it never runs.
const fakeServer = join(work, 'skladar-lsp');
writeFileSync(fakeServer, '#!/bin/sh\nexit 0\n');
chmodSync(fakeServer, 0o755);

async function activated(settings = {}) {
  await deactivate();
  stub.reset();
  clients.length = 0;
  stub.settings = { 'skladar.server.path': fakeServer, ...settings };
  await activate({ subscriptions: [] });
}

const run = (id) => stub.commands.get(id)();
const errors = () => stub.messages.filter((m) => m.level === 'error').map((m) => m.text);

describe('activation and the language client', () => {
  test('registers both commands and starts the server the setting names on stdio', async () => {
    await activated();
    assert.deepEqual([...stub.commands.keys()].sort(), ['skladar.openPlayground', 'skladar.trace']);
    assert.equal(clients.length, 1);
    const [client] = clients;
    assert.equal(client.started, 1);
    assert.deepEqual(client.serverOptions.run, { command: fakeServer, args: ['--stdio'] });
    assert.deepEqual(
      client.clientOptions.documentSelector.map((s) => s.language),
      ['skladar', 'skladar'],
    );
  });

  test('tells the user what to install when the server is missing, and starts no client', async () => {
    await activated({ 'skladar.server.path': join(work, 'no-such-server') });
    assert.equal(clients.length, 0);
    assert.match(errors()[0], /no-such-server.*Debian package skladar-lsp.*skladar\.server\.path/);
  });

  test('the default server is the Debian package one', async () => {
    await activated({ 'skladar.server.path': '' });
    const expected = /\/usr\/bin\/skladar-lsp/;
    if (clients.length === 0) assert.match(errors()[0], expected);
    else assert.match(clients[0].serverOptions.run.command, expected);
  });

  test('restarts the client when the server path changes, and only then', async () => {
    await activated();
    const change = (key) => ({ affectsConfiguration: (k) => k === key });
    for (const listener of stub.configListeners) listener(change('editor.fontSize'));
    assert.equal(clients.length, 1);
    for (const listener of stub.configListeners) listener(change('skladar.server.path'));
    await new Promise((resolve) => setTimeout(resolve, 50));
    assert.equal(clients.length, 2);
    assert.equal(clients[0].stopped, 1);
    assert.equal(clients[1].started, 1);
  });
});

describe('Trace this program', () => {
  beforeEach(() => activated({ 'skladar.tracer.path': skladar }));

  test('shows the trace the tool prints for the stack words given', needTool, async () => {
    const file = join(examples, 'reverse.txt');
    stub.editor = { document: programDocument(Uri.file(file), '') };
    stub.inputAnswer = ' 1 2\t3  3 ';
    await run('skladar.trace');
    const expected = execFileSync(skladar, [file, '1', '2', '3', '3'], { encoding: 'latin1' });
    assert.deepEqual(errors(), []);
    assert.equal(stub.opened.length, 1);
    assert.equal(stub.opened[0].getText(), expected);
    assert.equal(stub.shown[0].options.preview, false);
    // The words are offered again the next time.
    stub.inputAnswer = undefined;
    await run('skladar.trace');
    assert.equal(stub.inputOptions[1].value, ' 1 2\t3  3 ');
    assert.equal(stub.opened.length, 1, 'a cancelled input runs nothing');
  });

  test(
    'saves an edited program first and shows the message of the tool, decoded',
    needTool,
    async () => {
      const file = join(work, 'bad.txt');
      writeFileSync(file, 'dup ~\n');
      const document = programDocument(Uri.file(file), '', { dirty: true });
      stub.editor = { document };
      stub.inputAnswer = '1';
      await run('skladar.trace');
      assert.equal(document.saved, 1);
      const text = stub.opened[0].getText();
      assert.equal(text, 'Napaka pri branju 1. vrstice: nepričakovan znak "~" (0x7e).\n');
    },
  );

  test('refuses an unsaved program and a missing tool with a message', async () => {
    stub.editor = { document: programDocument(new Uri('untitled', 'Untitled-1'), 'dup') };
    await run('skladar.trace');
    assert.match(errors()[0], /save the program/);
    stub.settings['skladar.tracer.path'] = join(work, 'no-such-skladar');
    stub.editor = { document: programDocument(Uri.file(join(examples, 'reverse.txt')), '') };
    stub.inputAnswer = '1';
    await run('skladar.trace');
    assert.match(errors()[1], /no-such-skladar.*Debian package skladar\b.*skladar\.tracer\.path/);
    assert.equal(stub.opened.length, 0);
  });

  test('asks for a program of the language', async () => {
    stub.editor = {
      document: { ...programDocument(Uri.file('/x.md'), ''), languageId: 'markdown' },
    };
    await run('skladar.trace');
    assert.match(errors()[0], /open a program/);
    assert.equal(stub.inputOptions.length, 0);
  });
});

describe('Open this program in the playground', () => {
  const page = join(work, 'the page.html');
  writeFileSync(page, '<!doctype html>');

  test(
    'opens the page on the edited text, in the code page, with the last stack words',
    needTool,
    async () => {
      await activated({ 'skladar.playground.path': page, 'skladar.tracer.path': skladar });
      const file = join(examples, 'reverse.txt');
      stub.editor = { document: programDocument(Uri.file(file), '% čšž\ndup\n') };
      stub.inputAnswer = '4 5';
      await run('skladar.trace');
      await run('skladar.openPlayground');
      assert.equal(stub.external.length, 1);
      const link = stub.external[0];
      assert.equal(typeof link, 'string', 'a string, which VS Code opens without re-encoding');
      assert.equal(stub.clipboard, link);
      const [base, fragment] = link.split('#');
      assert.equal(base, 'file://' + page.replace(/ /g, '%20'));
      const shared = parseFragment('#' + fragment);
      assert.deepEqual(
        [...shared.program],
        [...Buffer.from('% ', 'latin1'), 0xe8, 0x9a, 0x9e, ...Buffer.from('\ndup\n', 'latin1')],
      );
      assert.equal(Buffer.from(shared.stack).toString('latin1'), '4 5');
      assert.equal(shared.fileMode, false);
    },
  );

  test('names the package and the setting when the page is not installed', async () => {
    await activated({ 'skladar.playground.path': join(work, 'none.html') });
    stub.editor = { document: programDocument(new Uri('untitled', 'Untitled-1'), 'dup') };
    await run('skladar.openPlayground');
    assert.match(errors()[0], /none\.html.*Debian package skladar-web.*skladar\.playground\.path/);
    assert.equal(stub.external.length, 0);
  });
});
