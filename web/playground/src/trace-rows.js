// SPDX-License-Identifier: MIT
// The arithmetic of the trace table: which rows are in view, which lines to ask the engine for
// next, where to scroll for the current line, which cached lines to drop, and which part of a long line
// is laid out. Rows are `rowHeight` px high; the sticky header covers one row at the top.

// The rows to render for a view of `height` px scrolled to `top`, `overscan` rows beyond it on
// each side, of `total` rows: {first, last}, last < first when there are none.
export function rowsInView(top, height, total, rowHeight, overscan) {
  return {
    first: Math.max(0, Math.floor(top / rowHeight) - overscan),
    last: Math.min(total - 1, Math.ceil((top + height) / rowHeight) + overscan),
  };
}

// The next lines to fetch of first..last, `has(i)` telling whether line i is cached: the current
// line alone when it is wanted and missing, else the first missing line and up to batch - 1
// missing lines that follow it. {from, count}, or null when nothing is missing.
export function nextFetch(first, last, current, has, batch) {
  if (current >= first && current <= last && !has(current)) return { from: current, count: 1 };
  let from = -1;
  for (let i = first; i <= last && from < 0; i++) if (!has(i)) from = i;
  if (from < 0) return null;
  let count = 1;
  while (count < batch && from + count <= last && !has(from + count)) count++;
  return { from, count };
}

// The scroll position that shows row `index` in a view of `height` px now at `top`: unchanged
// when it is in view, the top for index -1 (the state before the first step).
export function scrollFor(index, top, height, rowHeight) {
  if (index < 0) return 0;
  const rowTop = index * rowHeight;
  const rowBottom = rowTop + 2 * rowHeight;
  if (rowTop < top) return rowTop;
  if (rowBottom > top + height) return rowBottom - height;
  return top;
}

// The cached lines to drop, farthest from the rows shown (first..last) first, until the cache's
// characters are down to half of `limit`; none while they do not exceed `limit`. `cache` maps a
// line index to its text. Lines shown are never dropped.
export function linesToEvict(cache, cachedChars, limit, first, last) {
  if (cachedChars <= limit) return [];
  const middle = (first + last) / 2;
  const far = [...cache.keys()].sort((x, y) => Math.abs(y - middle) - Math.abs(x - middle));
  const drop = [];
  for (const i of far) {
    if (cachedChars <= limit / 2) break;
    if (i >= first && i <= last) continue;
    cachedChars -= cache.get(i).length;
    drop.push(i);
  }
  return drop;
}

// The part of a long line that is laid out, in characters after its `fixed` first ones: the
// columns of a view `width` px wide scrolled `left` px sideways, characters being `charWidth` px
// wide, widened to whole blocks of `block` characters and one block more on each side, so that
// it changes only when the view crosses a block's edge. {from, to}; `to` may pass the line's end.
export function lineWindow(left, width, charWidth, fixed, block) {
  const firstColumn = Math.max(0, Math.floor(left / charWidth) - fixed);
  const lastColumn = Math.ceil((left + width) / charWidth);
  return {
    from: Math.max(0, (Math.floor(firstColumn / block) - 1) * block),
    to: (Math.floor(lastColumn / block) + 2) * block,
  };
}
