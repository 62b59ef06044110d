// SPDX-License-Identifier: MIT
// The trace table's arithmetic: rows in view, lines to fetch, scrolling, the cache and the part
// of a long line laid out.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  lineWindow,
  linesToEvict,
  nextFetch,
  rowsInView,
  scrollFor,
} from '../../src/trace-rows.js';

test('the rows in view, with overscan, stay within the trace', () => {
  const cases = [
    // top, height, total -> first, last (rows of 20 px, 4 rows of overscan)
    [0, 400, 1000, 0, 24],
    [1000, 400, 1000, 46, 74],
    [19990, 400, 1000, 995, 999],
    [0, 400, 3, 0, 2],
    [0, 400, 0, 0, -1],
  ];
  for (const [top, height, total, first, last] of cases) {
    assert.deepEqual(rowsInView(top, height, total, 20, 4), { first, last }, `${top} ${total}`);
  }
});

test('the current line is fetched alone first, then the missing lines in batches', () => {
  const cached =
    (...lines) =>
    (i) =>
      lines.includes(i);
  const cases = [
    // first, last, current, cached lines -> request
    [0, 20, 7, cached(), { from: 7, count: 1 }],
    [0, 20, 7, cached(7), { from: 0, count: 7 }],
    [0, 20, 30, cached(), { from: 0, count: 8 }],
    [0, 20, -1, cached(0, 1, 2), { from: 3, count: 8 }],
    [0, 4, -1, cached(1), { from: 0, count: 1 }],
    [18, 20, -1, cached(), { from: 18, count: 3 }],
    [0, 2, 1, cached(0, 1, 2), null],
    [0, -1, -1, cached(), null],
  ];
  for (const [first, last, current, has, want] of cases) {
    assert.deepEqual(nextFetch(first, last, current, has, 8), want, `${first}..${last} ${current}`);
  }
});

test('the current row scrolls into view below the header, and only when it is out of view', () => {
  const cases = [
    // index, top, height -> top
    [-1, 500, 400, 0],
    [0, 0, 400, 0],
    [10, 0, 400, 0],
    [19, 0, 400, 20], // its bottom, one header row below it, would pass the view
    [5, 200, 400, 100],
    [30, 200, 400, 240],
  ];
  for (const [index, top, height, want] of cases) {
    assert.equal(scrollFor(index, top, height, 20), want, `${index} at ${top}`);
  }
});

test('the cache drops the lines farthest from the view, down to half its limit', () => {
  const cache = new Map();
  for (let i = 0; i < 10; i++) cache.set(i, 'x'.repeat(10));
  assert.deepEqual(linesToEvict(cache, 100, 100, 4, 5), []);
  // 100 characters over a limit of 60: down to 30, never the rows shown (4 and 5).
  const drop = linesToEvict(cache, 100, 60, 4, 5);
  assert.deepEqual(drop, [0, 9, 1, 8, 2, 7, 3]);
  // With every line shown, nothing can go.
  assert.deepEqual(linesToEvict(cache, 100, 60, 0, 9), []);
});

test('a long line is laid out in whole blocks around the columns in view', () => {
  const cases = [
    // scrolled sideways by (px), view width (px) -> from, to (characters of 8 px; 9 fixed
    // characters; blocks of 512)
    [0, 800, 0, 1024],
    [8000, 800, 0, 2048],
    [80000, 800, 9216, 10752],
    [80000 + 80, 800, 9216, 10752], // within the same block: the same part
    [80000, 8000, 9216, 11776],
  ];
  for (const [left, width, from, to] of cases) {
    const window = lineWindow(left, width, 8, 9, 512);
    assert.deepEqual(window, { from, to }, `${left} ${width}`);
    // The columns in view lie inside, with a block to spare on each side where there is room.
    const first = left / 8 - 9;
    const last = (left + width) / 8;
    assert.ok(window.from <= Math.max(0, first - 512) && window.to >= last + 512);
  }
});
