// SPDX-License-Identifier: MIT
// decode1250 as the engine's module has it, made from the code page's one table
// (text/cp1250_table.inc) for tests that run without the module: the five undefined bytes decode
// to the characters of the same number.
import { readFileSync } from 'node:fs';

const table = readFileSync(new URL('../../../../text/cp1250_table.inc', import.meta.url), 'latin1')
  .replace(/\/\/.*$/gm, '')
  .match(/0x[0-9A-Fa-f]+/g)
  .map(Number);
if (table.length !== 128) throw new Error(`text/cp1250_table.inc holds ${table.length} numbers`);

export function decode1250(bytes) {
  let text = '';
  for (const b of bytes) {
    const c = b < 0x80 ? b : table[b - 0x80];
    text += String.fromCharCode(c === 0xfffd ? b : c);
  }
  return text;
}
