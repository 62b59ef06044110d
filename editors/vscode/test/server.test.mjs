// SPDX-License-Identifier: MIT
// The built skladar-lsp (SKLADAR_LSP_BIN) through a JSON-RPC client of our own, as an editor
// drives it: initialize, open a document, diagnostics, hover, formatting, shutdown and exit.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { LspClient } from './lsp-client.mjs';

const server = process.env.SKLADAR_LSP_BIN;
const options = { skip: server ? false : 'SKLADAR_LSP_BIN (the built skladar-lsp) is not set' };
const help = JSON.parse(
  readFileSync(new URL('../../../lsp/instruction_help.json', import.meta.url), 'utf8'),
);
const uri = 'file:///work/program.txt';
const at = (line, character) => ({ line, character });

async function session(locale, encodings) {
  const client = new LspClient(server, ['--stdio']);
  const init = await client.request('initialize', {
    processId: process.pid,
    locale,
    capabilities: { general: { positionEncodings: encodings } },
  });
  client.notify('initialized', {});
  return { client, init };
}

function open(client, text, version = 1) {
  client.notify('textDocument/didOpen', {
    textDocument: { uri, languageId: 'skladar', version, text },
  });
  return client.nextNotification('textDocument/publishDiagnostics', (p) => p.uri === uri);
}

describe('skladar-lsp over JSON-RPC', options, () => {
  let en;
  before(async () => {
    en = await session('en', ['utf-16']);
  });
  after(() => en?.client.kill());

  test('answers initialize with UTF-16 positions and its features', () => {
    const caps = en.init.result.capabilities;
    assert.equal(caps.positionEncoding, 'utf-16');
    assert.equal(caps.hoverProvider, true);
    assert.equal(caps.documentFormattingProvider, true);
  });

  test('publishes every error of the loader at its token, after č, š, ž', async () => {
    const diagnostics = (await open(en.client, '% čšž\nloop: dup jnz(lop)\npush(1 x\n'))
      .diagnostics;
    const label = diagnostics.find((d) => d.range.start.line === 1);
    assert.deepEqual(
      label?.range,
      { start: at(1, 14), end: at(1, 17) },
      JSON.stringify(diagnostics),
    );
    assert.equal(label.message, 'Napaka v vrstici 2: stavek se sklicuje na neznano labelo "lop".');
    const name = diagnostics.find((d) => d.range.start.line === 2);
    assert.deepEqual(name?.range, { start: at(2, 7), end: at(2, 8) }, JSON.stringify(diagnostics));
    assert.ok(diagnostics.every((d) => d.severity === 1 && d.source === 'skladar'));
  });

  test('clears them once the program is right', async () => {
    en.client.notify('textDocument/didChange', {
      textDocument: { uri, version: 2 },
      contentChanges: [{ text: 'loop: dup jnz(loop)\n' }],
    });
    const p = await en.client.nextNotification('textDocument/publishDiagnostics');
    assert.deepEqual(p.diagnostics, []);
  });

  test('hovers an instruction with the texts of the one table, in the client language', async () => {
    const r = await en.client.request('textDocument/hover', {
      textDocument: { uri },
      position: at(0, 7),
    });
    const value = r.result.contents.value;
    assert.ok(value.includes(help.instructions.dup.effect), value);
    assert.ok(value.includes(help.instructions.dup.en.summary), value);
    assert.ok(value.includes(help.instructions.dup.en.fails), value);
    assert.deepEqual(r.result.range, { start: at(0, 6), end: at(0, 9) });
    const none = await en.client.request('textDocument/hover', {
      textDocument: { uri },
      position: at(5, 0),
    });
    assert.equal(none.result ?? null, null);
  });

  test('formats into columns, and a second pass changes nothing', async () => {
    en.client.notify('textDocument/didChange', {
      textDocument: { uri, version: 3 },
      contentChanges: [{ text: 'loop:dup jnz ( loop )   % again\n push(1)\n' }],
    });
    await en.client.nextNotification('textDocument/publishDiagnostics');
    const params = { textDocument: { uri }, options: { tabSize: 4, insertSpaces: true } };
    const edits = (await en.client.request('textDocument/formatting', params)).result;
    assert.equal(edits.length, 1);
    assert.equal(edits[0].newText, 'loop:   dup jnz(loop)   % again\n        push(1)\n');
    en.client.notify('textDocument/didChange', {
      textDocument: { uri, version: 4 },
      contentChanges: [{ text: edits[0].newText }],
    });
    await en.client.nextNotification('textDocument/publishDiagnostics');
    assert.deepEqual((await en.client.request('textDocument/formatting', params)).result, []);
  });

  test('rejects an unknown request with an error and keeps serving', async () => {
    const r = await en.client.request('no/such', {});
    assert.equal(r.error.code, -32601);
  });

  test('shuts down and exits with status 0', async () => {
    const r = await en.client.request('shutdown');
    assert.equal(r.result, null);
    en.client.notify('exit');
    assert.equal(await en.client.exited, 0);
  });

  test('speaks Slovenian and UTF-8 positions when the client asks for them', async () => {
    const sl = await session('sl', ['utf-8', 'utf-16']);
    try {
      assert.equal(sl.init.result.capabilities.positionEncoding, 'utf-8');
      const d = (await open(sl.client, '% čšž\nloop: dup jnz(lop)\n% ž x\n')).diagnostics;
      assert.deepEqual(d[0].range, { start: at(1, 14), end: at(1, 17) });
      const r = await sl.client.request('textDocument/hover', {
        textDocument: { uri },
        position: at(1, 7),
      });
      assert.ok(r.result.contents.value.includes(help.instructions.dup.sl.summary));
    } finally {
      sl.client.kill();
    }
  });
});
