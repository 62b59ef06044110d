// SPDX-License-Identifier: MIT
// The page's texts to the tool's bytes and back.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { cp1250Codec, splitWords } from '../../src/text-codec.js';
import { decode1250 } from './cp1250.mjs';

const codec = cp1250Codec(decode1250);

test('the stack field splits into words as a shell would, without quoting', () => {
  const cases = [
    ['', []],
    ['  \t\n', []],
    ['1 2 3', ['1', '2', '3']],
    ['\t-5\r\n\v+7\f mark  ', ['-5', '+7', 'mark']],
    ['"a b"', ['"a', 'b"']],
    ['1\u00a02', ['1\u00a02']], // a no-break space is no separator
  ];
  for (const [text, words] of cases)
    assert.deepEqual(splitWords(text), words, JSON.stringify(text));
});

test('every byte decodes to one character and encodes back to itself', () => {
  for (let b = 0; b < 256; b++) {
    const text = codec.decode(Uint8Array.of(b));
    assert.equal(text.length, 1, `byte ${b}`);
    assert.deepEqual(codec.encode(text), Uint8Array.of(b), `byte ${b}`);
  }
  assert.equal(codec.decode(Uint8Array.of(0xe8, 0x9a, 0x9e)), 'čšž');
});

test('a character the code page lacks becomes its UTF-8 bytes, for the tool to refuse', () => {
  assert.deepEqual(codec.encode('a∞b'), Uint8Array.of(0x61, 0xe2, 0x88, 0x9e, 0x62));
  assert.deepEqual(codec.encode('😀'), Uint8Array.of(0xf0, 0x9f, 0x98, 0x80));
  assert.deepEqual(codec.encode(''), new Uint8Array());
});

test('the ASCII path decodes as the table does, also past a block and on a high byte', () => {
  const ascii = Uint8Array.from({ length: 20000 }, (_, i) => 0x20 + (i % 95));
  assert.equal(codec.decodeAscii(ascii), decode1250(ascii));
  const mixed = Uint8Array.of(0x61, 0xe8, 0x62);
  assert.equal(codec.decodeAscii(mixed), 'ačb');
});
