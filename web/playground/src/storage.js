// SPDX-License-Identifier: MIT
// The work and the settings kept in the browser's localStorage. A browser that refuses storage
// (a private window, a full quota, a sandboxed frame) keeps the page working, unsaved.

// The key of the saved work: one for the page, one per embedded program (the link it is
// embedded with), so that several embeds on a course page do not overwrite each other.
export function workKey(embed, hash) {
  if (!embed) return 'skladar.work';
  let h = 0x811c9dc5;
  for (let i = 0; i < hash.length; i++) h = Math.imul(h ^ hash.charCodeAt(i), 0x01000193) >>> 0;
  return `skladar.work.embed.${h.toString(16)}`;
}

export function loadJson(key) {
  try {
    const text = localStorage.getItem(key);
    return text ? JSON.parse(text) : null;
  } catch {
    return null;
  }
}

export function saveJson(key, value) {
  try {
    localStorage.setItem(key, JSON.stringify(value));
    return true;
  } catch {
    return false;
  }
}
