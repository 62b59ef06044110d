// SPDX-License-Identifier: MIT
// Where a stack cell came from: moves keep the origin, every other change makes a new one.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { nextOrigins, opName } from '../../src/origin.js';

const of = (...v) => Int32Array.from(v);
const step = (s) => () => s;

test('instruction names lose their argument and their case', () => {
  assert.equal(opName('push(3)'), 'push');
  assert.equal(opName('Exch'), 'exch');
  assert.equal(opName('jnz(konec)'), 'jnz');
});

test('each instruction moves or makes the origins of the cells it changes', () => {
  const cases = [
    // [name, origins before, stack before, op, count after, changedFrom, origins after]
    ['push makes a new top', of(0, 0), of(1, 2), 'push', 3, 2, of(0, 0, 7)],
    ['dup makes a new top', of(0, 3), of(1, 2), 'dup', 3, 2, of(0, 3, 7)],
    ['pop drops the top', of(0, 3), of(1, 2), 'pop', 1, 1, of(0)],
    ['exch only moves', of(1, 2, 3), of(5, 6, 7), 'exch', 3, 1, of(1, 3, 2)],
    ['add makes its result', of(1, 2, 3), of(5, 6, 7), 'add', 2, 1, of(1, 7)],
    ['copy makes copies', of(1, 2, 3), of(5, 6, 2), 'copy', 4, 2, of(1, 2, 7, 7)],
    ['index makes a copy', of(1, 2, 3), of(5, 6, 1), 'index', 3, 2, of(1, 2, 7)],
    ['a failed step changes nothing', of(1, 2), of(5, 6), 'add', 2, 2, of(1, 2)],
    // a b c 3 1 roll -> c a b: the block turns towards the top, its origins with it.
    ['roll moves the block', of(1, 2, 3, 4, 5), of(10, 11, 12, 3, 1), 'roll', 3, 0, of(3, 1, 2)],
    ['roll by -1', of(1, 2, 3, 4, 5), of(10, 11, 12, 3, -1), 'roll', 3, 0, of(2, 3, 1)],
    ['roll by a multiple', of(1, 2, 3, 4, 5), of(10, 11, 12, 3, -6), 'roll', 3, 0, of(1, 2, 3)],
    ['roll of 0 items', of(1, 4, 5), of(10, 0, 1), 'roll', 1, 1, of(1)],
  ];
  for (const [name, origins, before, op, count, changedFrom, want] of cases)
    assert.deepEqual(nextOrigins(origins, before, op, count, changedFrom, step(7)), want, name);
});
