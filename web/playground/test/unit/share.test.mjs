// SPDX-License-Identifier: MIT
// The share link: bytes survive it exactly, and a fragment that is not one is refused.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { deflateRawSync, inflateRawSync } from 'node:zlib';

import {
  fromBase64Url,
  isEmbed,
  parseFragment,
  platformDeflateRaw,
  readLink,
  shareFragment,
  shareLink,
  toBase64Url,
} from '../../src/share.js';

// deflate-raw through node:zlib, for a Node.js whose CompressionStream lacks that format (18):
// a transform stream that takes all its input and gives it back converted at the end.
function zlibStream(convert) {
  const chunks = [];
  return new TransformStream({
    transform(chunk) {
      chunks.push(chunk);
    },
    flush(controller) {
      controller.enqueue(new Uint8Array(convert(Buffer.concat(chunks))));
    },
  });
}
const zlibDeflateRaw = {
  compress: () => zlibStream(deflateRawSync),
  decompress: () => zlibStream(inflateRawSync),
};

// Whether this Node.js has the browser's streams with "deflate-raw" (20.12 and later).
function platformHasDeflateRaw() {
  try {
    platformDeflateRaw.compress();
    platformDeflateRaw.decompress();
    return true;
  } catch {
    return false;
  }
}
const noPlatform = platformHasDeflateRaw()
  ? false
  : `this Node.js (${process.version}) has no CompressionStream for "deflate-raw"`;
// The version 2 tests run with each: the browser's streams where Node.js has them, and node:zlib.
const codecs = [
  ['the platform streams', platformDeflateRaw, noPlatform],
  ['node:zlib', zlibDeflateRaw, false],
];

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

const work = {
  program: 'push(1) % → ≤ č 😀\n',
  stack: '1\n2 mark',
  stackMode: 'file',
  breakpoints: [1, 3],
  step: 12,
};

for (const [name, codec, skip] of codecs) {
  test(
    `a version 2 link carries any text exactly, the form, the breakpoints and the step (${name})`,
    { skip },
    async () => {
      const fragment = await shareLink(work, codec);
      assert.match(fragment, /^#v=2&z=[A-Za-z0-9_-]+$/);
      assert.deepEqual(await readLink(fragment, codec), work);
      assert.deepEqual(await readLink(`${fragment}&embed`, codec), work);
      assert.ok(isEmbed(`${fragment}&embed`));
      assert.ok(!isEmbed(fragment));
      // Repeated text compresses.
      const long = await shareLink({ ...work, program: 'push(1)\n'.repeat(10000) }, codec);
      assert.ok(long.length < 2000, `${long.length}`);
      // Defaults for what a link leaves out or holds wrong.
      const z = (o) => `#v=2&z=${toBase64Url(new Uint8Array(deflateRawSync(JSON.stringify(o))))}`;
      assert.deepEqual(await readLink(z({ p: 'dup', s: '', b: [0, 2, 'x', 1.5], k: -3 }), codec), {
        program: 'dup',
        stack: '',
        stackMode: 'words',
        breakpoints: [2],
        step: 0,
      });
    },
  );

  test(
    `a damaged or foreign version 2 link is refused, and a version 1 link is no version 2 (${name})`,
    { skip },
    async () => {
      const good = (await shareLink(work, codec)).slice('#v=2&z='.length);
      const bytes = fromBase64Url(good);
      const bad = [
        '#v=2&z=abc',
        '#v=2&z=',
        '#v=3&z=AAAA',
        '#v=2',
        '#p=cA&s=',
        `#v=2&z=${good}$`,
        // Cut short, and not JSON or not UTF-8 inside.
        `#v=2&z=${toBase64Url(bytes.subarray(0, bytes.length - 4))}`,
        `#v=2&z=${toBase64Url(new Uint8Array(deflateRawSync('{"p": ')))}`,
        `#v=2&z=${toBase64Url(new Uint8Array(deflateRawSync(Buffer.of(0x22, 0xe8, 0x22))))}`,
        `#v=2&z=${toBase64Url(new Uint8Array(deflateRawSync('{"p": 1, "s": ""}')))}`,
      ];
      for (const hash of bad) assert.equal(await readLink(hash, codec), null, hash);
    },
  );
}

test(
  'links made with node:zlib and with the platform streams read each other',
  { skip: noPlatform },
  async () => {
    for (const [make, read] of [
      [zlibDeflateRaw, platformDeflateRaw],
      [platformDeflateRaw, zlibDeflateRaw],
    ]) {
      assert.deepEqual(await readLink(await shareLink(work, make), read), work);
    }
    // Without a codec, shareLink and readLink use the platform streams, as the page does.
    assert.deepEqual(await readLink(await shareLink(work), zlibDeflateRaw), work);
    assert.deepEqual(await readLink(await shareLink(work, zlibDeflateRaw)), work);
  },
);
