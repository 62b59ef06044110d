// SPDX-License-Identifier: MIT
// Where each cell of the stack came from: the step that made its value (0 for the initial stack).
// A value that exch or roll only moves keeps its origin; every other instruction that changes a
// cell makes a new value there (push, dup, copy, index, arithmetic, comparisons, mark,
// counttomark). Computed by replaying the run one step at a time.

// The instruction's name in lower case, without its argument: "push(3)" -> "push".
export const opName = (text) => text.replace(/\(.*$/, '').toLowerCase();

// The instructions whose result is computed from the two items below it.
export const kComputed = new Set(['add', 'sub', 'mul', 'lt', 'le', 'gt', 'ge', 'eq', 'ne']);

// Moves the values of `origins` (one per item of the stack before a step, bottom first) as the
// step moved its items; `before` is the stack's items before it, `op` its instruction's name,
// `count` and `changedFrom` those of the state after it, and an item the step made at index i gets
// fill(i). Returns the new array (or `origins` when nothing moved).
export function nextOrigins(origins, before, op, count, changedFrom, fill) {
  const n = origins.length;
  if (count === n && changedFrom >= n) return origins; // a failed step, or jnz that kept none
  const out = new Int32Array(count);
  out.set(origins.subarray(0, Math.min(count, changedFrom, n)));
  if (op === 'exch' && count === n) {
    out.set(origins);
    [out[n - 1], out[n - 2]] = [origins[n - 2], origins[n - 1]];
    return out;
  }
  if (op === 'roll' && count === n - 2) {
    const k = before[n - 2];
    let j = before[n - 1];
    const m = n - 2;
    out.set(origins.subarray(0, m));
    if (k > 0) {
      if (j < 0) j += k;
      if (j < 0) j = k - (-j % k);
      j %= k;
      for (let i = 0; i < k; i++) out[m - 1 - i] = origins[m - 1 - ((i + j) % k)];
    }
    return out;
  }
  for (let i = Math.min(changedFrom, n); i < count; i++) out[i] = fill(i);
  return out;
}

// Where the item at `index` of the stack after step `step` came from: {step, index}, the step
// that made its value (0: the initial stack) and its index just after that step. `session` is
// the engine's session (moved by this; the caller puts it back), `ops` the instruction names by
// address.
export function originOf(session, ops, step, index) {
  let st = session.goTo(0);
  let made = new Int32Array(st.stack.length); // the step that made each item
  let at = Int32Array.from({ length: st.stack.length }, (_, i) => i); // its index then
  for (let s = 1; s <= step; s++) {
    const before = st.stack;
    st = session.step();
    const op = ops[st.lastPc];
    const count = st.stack.length;
    made = nextOrigins(made, before, op, count, st.changedFrom, () => s);
    at = nextOrigins(at, before, op, count, st.changedFrom, (i) => i);
  }
  if (index < 0 || index >= made.length) return null;
  return { step: made[index], index: at[index] };
}
