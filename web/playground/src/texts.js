// SPDX-License-Identifier: MIT
// The page's own texts (the tool's messages are the tool's and never pass through here). Each
// status is a key with its values; statusText() makes the line the page shows.

// The status line for a step: where the run stands after the step and what comes next.
export function describe(st) {
  const parts = [`Korak ${st.step} od ${st.total}.`];
  if (st.lastLine > 0) parts.push(`Izveden ukaz v vrstici ${st.lastLine}.`);
  if (st.stopped) {
    if (st.reason === 'end') parts.push('Program se je končal.');
    if (st.reason === 'failed') parts.push(`Ukaz ni uspel: ${st.message.trim()}`);
    if (st.reason === 'limit') parts.push(`Ustavljeno: ${st.message.trim()}`);
  } else if (st.line > 0) {
    parts.push(`Naslednji ukaz v vrstici ${st.line}.`);
  }
  return parts.join(' ');
}

const kStatus = {
  notRun: () => 'Program še ni bil pognan.',
  running: () => 'Izvajam …',
  changed: () => 'Program se je spremenil: poženi ga znova za novo sled.',
  notLoaded: () => 'Program se ni zagnal; razlog je med sporočili.',
  restarted: () => 'Pogon je bil znova zagnan; za novo sled program poženi znova.',
  preparing: (s) => `Pripravljam datoteko ${s.name}: ${s.percent} %`,
};

// The text of a status of the page's state; view is the state at the step shown.
export function statusText(status, view) {
  if (status.key === 'step') return describe(view);
  return kStatus[status.key](status);
}
