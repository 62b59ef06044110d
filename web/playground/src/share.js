// SPDX-License-Identifier: MIT
// The share link. Version 2, made now: "#v=2&z=" and, in base64url without padding, the
// deflate-raw compression of a JSON object {p, s, m, b, k}: the editor's text and the stack
// field's exactly as typed (UTF-8), the form ("f" for a stack file's text, "w" for words), the
// breakpoint lines and the step shown. Version 1, which every older link is: "#p=" the program's
// bytes and "&s=" the stack field's bytes (Windows-1250), each in base64url; "&m=f" when the stack
// field holds a stack file's text. "embed" may stand among the parameters of either.

export function toBase64Url(bytes) {
  let bin = '';
  for (let i = 0; i < bytes.length; i += 8192) {
    bin += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  }
  return btoa(bin).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// Decodes base64url (padding optional; "+" and "/" accepted too); null when it is not base64.
export function fromBase64Url(text) {
  const b64 = text.replace(/-/g, '+').replace(/_/g, '/');
  try {
    const bin = atob(b64 + '='.repeat((4 - (b64.length % 4)) % 4));
    const out = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
    return out;
  } catch {
    return null;
  }
}

export function shareFragment(programBytes, stackBytes, fileMode) {
  const m = fileMode ? '&m=f' : '';
  return `#p=${toBase64Url(programBytes)}&s=${toBase64Url(stackBytes)}${m}`;
}

// Reads a fragment made by shareFragment: {program, stack, fileMode} as bytes, or null.
export function parseFragment(hash) {
  const params = new Map();
  for (const part of hash.replace(/^#/, '').split('&')) {
    const eq = part.indexOf('=');
    if (eq > 0) params.set(part.slice(0, eq), part.slice(eq + 1));
  }
  if (!params.has('p') && !params.has('s')) return null;
  const program = fromBase64Url(params.get('p') || '');
  const stack = fromBase64Url(params.get('s') || '');
  if (!program || !stack) return null;
  return { program, stack, fileMode: params.get('m') === 'f' };
}

// The compression of version 2 links: two functions that each make a new transform stream (a
// {readable, writable} pair), one compressing to deflate-raw and one decompressing it. By default
// the browser's CompressionStream and DecompressionStream; a caller whose platform lacks that
// format (Node.js before 20.12) passes its own to shareLink and readLink.
export const platformDeflateRaw = {
  compress: () => new CompressionStream('deflate-raw'),
  decompress: () => new DecompressionStream('deflate-raw'),
};

async function through(stream, bytes) {
  const out = new Response(new Blob([bytes]).stream().pipeThrough(stream));
  return new Uint8Array(await out.arrayBuffer());
}

// The version 2 fragment of a piece of work: {program, stack, stackMode, breakpoints, step}.
export async function shareLink(
  { program, stack, stackMode, breakpoints = [], step = 0 },
  deflateRaw = platformDeflateRaw,
) {
  const json = JSON.stringify({
    p: program,
    s: stack,
    m: stackMode === 'file' ? 'f' : 'w',
    b: breakpoints,
    k: step,
  });
  const z = await through(deflateRaw.compress(), new TextEncoder().encode(json));
  return `#v=2&z=${toBase64Url(z)}`;
}

// Reads a version 2 fragment: the work it holds, or null when it is not one (or is damaged).
export async function readLink(hash, deflateRaw = platformDeflateRaw) {
  const params = new URLSearchParams(hash.replace(/^#/, ''));
  if (params.get('v') !== '2' || !params.has('z')) return null;
  const z = fromBase64Url(params.get('z'));
  if (!z) return null;
  try {
    const json = await through(deflateRaw.decompress(), z);
    const o = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(json));
    if (typeof o.p !== 'string' || typeof o.s !== 'string') return null;
    const lines = Array.isArray(o.b) ? o.b.filter((l) => Number.isInteger(l) && l > 0) : [];
    return {
      program: o.p,
      stack: o.s,
      stackMode: o.m === 'f' ? 'file' : 'words',
      breakpoints: lines,
      step: Number.isInteger(o.k) && o.k > 0 ? o.k : 0,
    };
  } catch {
    return null;
  }
}

// Whether a fragment asks for the embedded page.
export const isEmbed = (hash) => hash.replace(/^#/, '').split('&').includes('embed');
