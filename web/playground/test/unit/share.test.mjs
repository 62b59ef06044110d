// SPDX-License-Identifier: MIT
// The share link: bytes survive it exactly, and a fragment that is not one is refused.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  fromBase64Url,
  isEmbed,
  parseFragment,
  readLink,
  shareFragment,
  shareLink,
  toBase64Url,
} from '../../src/share.js';

const all256 = Uint8Array.from({ length: 256 }, (_, i) => i);

test('base64url carries every byte, without padding or "+" and "/"', () => {
  for (const bytes of [new Uint8Array(), Uint8Array.of(0xfb), Uint8Array.of(0xff, 0xfe), all256]) {
    const text = toBase64Url(bytes);
    assert.match(text, /^[A-Za-z0-9_-]*$/);
    assert.deepEqual(fromBase64Url(text), bytes);
  }
  // Long enough to go through more than one block of the encoder.
  const big = Uint8Array.from({ length: 70000 }, (_, i) => (i * 7919) & 0xff);
  assert.deepEqual(fromBase64Url(toBase64Url(big)), big);
});

test('base64url decoding takes padding and the standard alphabet, and refuses the rest', () => {
  assert.deepEqual(fromBase64Url('-_8='), Uint8Array.of(0xfb, 0xff));
  assert.deepEqual(fromBase64Url('+/8'), Uint8Array.of(0xfb, 0xff));
  for (const bad of ['a', 'ab$c', '====', 'abcde']) assert.equal(fromBase64Url(bad), null, bad);
});

test('a fragment gives back the program, the stack and the mode', () => {
  const program = Uint8Array.of(0x70, 0xe8, 0x0a); // "p", č, line feed
  const stack = Uint8Array.of(0x31, 0x20, 0x32);
  for (const fileMode of [false, true]) {
    const fragment = shareFragment(program, stack, fileMode);
    assert.deepEqual(parseFragment(fragment), { program, stack, fileMode });
  }
  assert.equal(shareFragment(program, stack, false), '#p=cOgK&s=MSAy');
  assert.deepEqual(parseFragment('#s=MQ'), {
    program: new Uint8Array(),
    stack: Uint8Array.of(0x31),
    fileMode: false,
  });
});

test('a fragment that is not a share link gives null', () => {
  for (const hash of ['', '#', '#top', '#x=1', '#p=a', '#p=cOgK&s=$', '#p', '#=cOgK']) {
    assert.equal(parseFragment(hash), null, hash);
  }
});

test('a version 2 link carries any text exactly, the form, the breakpoints and the step', async () => {
  const work = {
    program: 'push(1) % → ≤ č 😀\n',
    stack: '1\n2 mark',
    stackMode: 'file',
    breakpoints: [1, 3],
    step: 12,
  };
  const fragment = await shareLink(work);
  assert.match(fragment, /^#v=2&z=[A-Za-z0-9_-]+$/);
  assert.deepEqual(await readLink(fragment), work);
  assert.deepEqual(await readLink(`${fragment}&embed`), work);
  assert.ok(isEmbed(`${fragment}&embed`));
  assert.ok(!isEmbed(fragment));
  // Repeated text compresses.
  const long = await shareLink({ ...work, program: 'push(1)\n'.repeat(10000) });
  assert.ok(long.length < 2000, `${long.length}`);
});

test('a damaged or foreign version 2 link is refused, and a version 1 link is no version 2', async () => {
  for (const bad of ['#v=2&z=abc', '#v=2&z=', '#v=3&z=AAAA', '#v=2', '#p=cA&s=']) {
    assert.equal(await readLink(bad), null, bad);
  }
});
