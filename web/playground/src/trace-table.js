// SPDX-License-Identifier: MIT
// The trace as a table that renders only the rows in view. Lines come from the engine in small
// batches, the current step's line first, and are kept as they came (ASCII bytes, or text) in a
// bounded cache whose dropped lines go back to the engine's side for reuse; the message of a run
// that failed or hit the step limit is shown in its own row just below the last line.
import { lineSlice } from './text-codec.js';
import { lineWindow, linesToEvict, nextFetch, rowsInView, scrollFor } from './trace-rows.js';

const kRowHeight = 20; // px; each row is one line of text
const kBatch = 16; // lines fetched at a time
const kOverscan = 4; // rows rendered beyond the view on each side
// A long line (a line of a 20000-item stack is 120000 characters wide) is laid out only in the
// part in view and a block on each side; the rest stands on either side as text that the browser
// skips (content-visibility) and that is the width it would take. Its row's text is still the
// whole line.
const kBlock = 512; // characters
const kLongLine = 4 * kBlock; // characters after the fixed columns
const kCacheChars = 12 * 1024 * 1024; // characters kept in the line cache: about two screens of the longest lines
const kFixed = 9; // the step and address columns, which stay in view when the table scrolls sideways

export class TraceTable {
  // root: the scroll container. fetchLines(first, count, recycled) resolves to lines, each its
  // ASCII bytes (a Uint8Array) or its text, and takes the ArrayBuffers of lines it gave before
  // that the table no longer holds (`recycled`, to be transferred back for reuse); onPick(index) is
  // called when a row is clicked.
  constructor(root, { fetchLines, onPick, header }) {
    this.root = root;
    const head = document.createElement('div');
    head.className = 'trace-head';
    head.setAttribute('aria-hidden', 'true');
    setLineText(head, header, null);
    root.append(head);
    this.head = head;
    this.fetchLines = fetchLines;
    this.onPick = onPick;
    this.spacer = document.createElement('div');
    this.spacer.className = 'trace-spacer';
    this.spacer.setAttribute('role', 'rowgroup');
    root.append(this.spacer);
    this.rows = new Map(); // rendered rows by line index
    this.messageRow = null;
    this.reset(0, '', '');
    root.addEventListener('scroll', () => this.schedule());
    new ResizeObserver(() => this.schedule()).observe(root);
    this.spacer.addEventListener('click', (e) => {
      const row = e.target.closest('[data-index]');
      if (row) this.onPick(Number(row.dataset.index));
    });
  }

  // Replaces the header's text (the page's language changed).
  setHeader(header) {
    setLineText(this.head, header, null);
  }

  // Starts over with a run of `total` lines and its message (kind: "failed", "limit" or "").
  reset(total, message, kind) {
    this.generation = (this.generation || 0) + 1;
    this.total = total;
    this.message = message;
    this.kind = kind;
    // Lines fetched before go back to be reused; the buffers of lines given to setCurrent are
    // not the table's own.
    this.recycled = [...(this.cache ? this.fetched : [])].map((i) => this.cache.get(i).buffer);
    this.cache = new Map(); // line index -> its bytes or text
    this.fetched = new Set(); // indexes of the lines in the cache that fetchLines gave, as bytes
    this.cachedChars = 0;
    this.inFlight = false; // a request for lines is under way
    this.current = -1;
    this.aheadFirst = 0; // the lines wanted: those in view and the screen ahead
    this.aheadLast = -1;
    this.lastTop = 0;
    for (const el of this.rows.values()) el.remove();
    this.rows.clear();
    if (this.messageRow) this.messageRow.remove();
    this.messageRow = null;
    const extra = message ? 1 : 0;
    this.spacer.style.height = `${(total + extra) * kRowHeight}px`;
    this.root.setAttribute('aria-rowcount', String(total));
    this.root.setAttribute('aria-busy', String(total > 0));
    this.root.scrollTop = 0;
    this.root.scrollLeft = 0;
    this.schedule();
  }

  // Marks line `index` as the current one and scrolls it into view; -1 (the state before the first
  // step) marks none and scrolls to the top. `text`, if given, is the line's text, which then need
  // not be fetched (bytes or text, as fetchLines gives it).
  setCurrent(index, text) {
    if (text !== undefined && index >= 0 && index < this.total && !this.cache.has(index)) {
      this.cache.set(index, text);
      this.cachedChars += text.length;
    }
    const old = this.rows.get(this.current);
    if (old) (old.classList.remove('current'), old.removeAttribute('aria-current'));
    this.current = index;
    const top = scrollFor(index, this.root.scrollTop, this.root.clientHeight, kRowHeight);
    if (top !== this.root.scrollTop) this.root.scrollTop = top;
    this.render();
  }

  schedule() {
    if (this.frame) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = 0;
      this.render();
    });
  }

  // Asks for the next lines wanted in first..last that are not cached: the current line alone
  // first, then the others in batches, then those of the screen ahead. One request at a time, so that after a jump or a quick
  // scroll the engine formats only lines still in view.
  load(first, last) {
    if (this.inFlight) return;
    const has = (i) => this.cache.has(i);
    const want =
      nextFetch(first, last, this.current, has, kBatch) ||
      nextFetch(this.aheadFirst, this.aheadLast, -1, has, kBatch);
    if (!want) return;
    const { from, count } = want;
    const generation = this.generation;
    this.inFlight = true;
    // The next request goes at once, for the lines still missing of the rows shown last; the
    // rows are filled at the next frame.
    const done = () => {
      if (generation !== this.generation) return;
      this.inFlight = false;
      this.load(this.firstShown, this.lastShown);
      this.schedule();
    };
    const recycled = this.recycled;
    this.recycled = [];
    this.fetchLines(from, count, recycled).then((lines) => {
      if (generation !== this.generation) return;
      lines.forEach((text, k) => {
        if (this.cache.has(from + k)) {
          if (typeof text !== 'string') this.recycled.push(text.buffer);
          return;
        }
        this.cache.set(from + k, text);
        if (typeof text !== 'string') this.fetched.add(from + k);
        this.cachedChars += text.length;
      });
      this.evict();
      done();
    }, done);
  }

  // Drops the lines farthest from the view while the cache is too large, never those in view or
  // in the screen ahead.
  evict() {
    const drop = linesToEvict(
      this.cache,
      this.cachedChars,
      kCacheChars,
      this.aheadFirst,
      this.aheadLast,
    );
    for (const i of drop) {
      const line = this.cache.get(i);
      this.cachedChars -= line.length;
      this.cache.delete(i);
      if (this.fetched.delete(i)) this.recycled.push(line.buffer);
    }
  }

  render() {
    const height = this.root.clientHeight || 400;
    const { first, last } = rowsInView(
      this.root.scrollTop,
      height,
      this.total,
      kRowHeight,
      kOverscan,
    );
    this.firstShown = first;
    this.lastShown = last;
    // The lines wanted next: those in view and a screen more in the direction of scrolling.
    const top = this.root.scrollTop;
    const ahead = Math.ceil(height / kRowHeight);
    const down = top >= (this.lastTop || 0);
    this.lastTop = top;
    this.aheadFirst = down ? first : Math.max(0, first - ahead);
    this.aheadLast = down ? Math.min(this.total - 1, last + ahead) : last;
    // The part of long lines to lay out, measured only when there is one.
    let window = null;
    const part = () =>
      window ||
      (window = lineWindow(
        this.root.scrollLeft,
        this.root.clientWidth || 800,
        this.charWidth(),
        kFixed,
        kBlock,
      ));
    for (const [i, el] of this.rows) {
      if (i < first || i > last) {
        el.remove();
        this.rows.delete(i);
      }
    }
    this.load(first, last);
    for (let i = first; i <= last; i++) {
      const text = this.cache.get(i);
      let el = this.rows.get(i);
      if (!el) {
        el = document.createElement('div');
        el.className = 'trace-row';
        el.setAttribute('role', 'row');
        el.setAttribute('aria-rowindex', String(i + 1));
        el.dataset.index = String(i);
        el.style.top = `${i * kRowHeight}px`;
        el.append(document.createElement('span'));
        el.firstChild.setAttribute('role', 'cell');
        this.spacer.append(el);
        this.rows.set(i, el);
      }
      if (text !== undefined && el.dataset.testid !== 'trace-row') {
        el.dataset.testid = 'trace-row';
        el.line = text;
        el.windowFrom = setLineText(el.firstChild, text, isLong(text) ? part() : null);
      } else if (el.line !== undefined && el.windowFrom >= 0 && el.windowFrom !== part().from) {
        el.windowFrom = setLineText(el.firstChild, el.line, part());
      }
      const isCurrent = i === this.current;
      el.classList.toggle('current', isCurrent);
      el.classList.toggle('failed', this.kind === 'failed' && i === this.total - 1);
      if (isCurrent) el.setAttribute('aria-current', 'step');
      else el.removeAttribute('aria-current');
    }
    this.renderMessage(last);
    // Busy while a row in view still waits for its line.
    let waiting = false;
    for (let i = first; i <= last && !waiting; i++) waiting = !this.cache.has(i);
    this.root.setAttribute('aria-busy', String(waiting));
  }

  // The width of a character of the trace's monospace font, in px, from the header's fixed
  // columns.
  charWidth() {
    const width = this.head.firstChild.getBoundingClientRect().width / kFixed;
    return width > 0 ? width : 8;
  }

  renderMessage(last) {
    const show = this.message && last >= this.total - 1;
    if (!show) {
      if (this.messageRow) this.messageRow.remove();
      this.messageRow = null;
      return;
    }
    if (!this.messageRow) {
      const el = document.createElement('div');
      el.className = `trace-message ${this.kind}`;
      el.setAttribute('role', 'row');
      el.dataset.testid = 'trace-message';
      el.style.top = `${this.total * kRowHeight}px`;
      const cell = document.createElement('span');
      cell.setAttribute('role', 'cell');
      cell.textContent = this.message.replace(/\n$/, '');
      el.append(cell);
      this.spacer.append(el);
      this.messageRow = el;
    }
  }
}

const isLong = (line) => line.length - kFixed > kLongLine;

// Sets a line (bytes or text) into a row's cell: the fixed columns, then the rest, whole when it
// is short or `window` is null, else the characters window.from..window.to laid out between the
// parts before and after them, which the browser skips. Returns window.from when it cut the line,
// else -1.
function setLineText(cell, line, window) {
  const fixed = document.createElement('span');
  fixed.className = 'fixed';
  fixed.textContent = lineSlice(line, 0, kFixed);
  const end = line.length;
  if (!window || !isLong(line)) {
    cell.replaceChildren(fixed, lineSlice(line, kFixed, end));
    return -1;
  }
  const from = Math.min(end, kFixed + window.from);
  const to = Math.min(end, kFixed + window.to);
  const skipped = (a, b) => {
    const part = document.createElement('span');
    part.className = 'skipped';
    part.style.containIntrinsicSize = `${b - a}ch ${kRowHeight}px`;
    part.textContent = lineSlice(line, a, b);
    return part;
  };
  const parts = [fixed];
  if (from > kFixed) parts.push(skipped(kFixed, from));
  parts.push(lineSlice(line, from, to));
  if (to < end) parts.push(skipped(to, end));
  cell.replaceChildren(...parts);
  return window.from;
}
