// SPDX-License-Identifier: MIT
// Text to the tool's bytes and back. The tool's texts are Windows-1250; the page's are strings.

// Splits a stack field into the words a shell would pass to the tool (no quoting).
export function splitWords(text) {
  return text.split(/[\t\n\v\f\r ]+/).filter((w) => w.length > 0);
}

// A codec over the engine's decoding table: encode() maps each character that the code page holds
// to its byte, and any other character to its UTF-8 bytes (which the tool then refuses as it
// would refuse them in a file), so that decode(encode(t)) === t for every text of the code page.
export function cp1250Codec(decode1250) {
  const byteOf = new Map();
  for (let b = 255; b >= 0; b--) byteOf.set(decode1250(Uint8Array.of(b)), b);
  const utf8 = new TextEncoder();
  return {
    encode(text) {
      const out = new Uint8Array(text.length * 3 + 1);
      let n = 0;
      for (const ch of text) {
        const b = byteOf.get(ch);
        if (b !== undefined) {
          out[n++] = b;
        } else {
          const u = utf8.encode(ch);
          out.set(u, n);
          n += u.length;
        }
      }
      return out.slice(0, n);
    },
    decode: (bytes) => decode1250(bytes),
    // Trace lines are ASCII; this path avoids the table for them.
    decodeAscii(bytes) {
      for (let i = 0; i < bytes.length; i++) if (bytes[i] > 0x7f) return decode1250(bytes);
      let s = '';
      for (let i = 0; i < bytes.length; i += 8192) {
        s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      }
      return s;
    },
  };
}

const asciiDecoder = new TextDecoder('latin1');

// Characters from..to of a trace line as the worker sends it, its ASCII bytes or its text, as
// text. A line is kept as it came and only the pieces set into the document are made strings,
// so that a long line is never copied whole once more.
export function lineSlice(line, from, to) {
  return typeof line === 'string'
    ? line.slice(from, to)
    : asciiDecoder.decode(line.subarray(from, to));
}
