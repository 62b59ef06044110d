// SPDX-License-Identifier: MIT
// The share link: "#p=" the program's bytes and "&s=" the stack field's bytes, each in base64url
// without padding; "&m=f" when the stack field holds a stack file's text.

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
