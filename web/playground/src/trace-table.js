// SPDX-License-Identifier: MIT
// The trace as a table that renders only the rows in view. Lines come from the engine in small
// batches, the current step's line first, and are kept in a bounded cache; the message of a run
// that failed or hit the step limit is shown in its own row just below the last line.
import { linesToEvict, nextFetch, rowsInView, scrollFor, segments } from './trace-rows.js';

const kRowHeight = 20; // px; each row is one line of text
const kBatch = 8; // lines fetched at a time
const kOverscan = 4; // rows rendered beyond the view on each side
// A long line is set as segments that the browser lays out only when they scroll into view: a
// line of a 20000-item stack is 120000 characters wide.
const kSegment = 16000;
const kCacheChars = 48 * 1024 * 1024; // characters kept in the line cache
const kFixed = 9; // the step and address columns, which stay in view when the table scrolls sideways

export class TraceTable {
  // root: the scroll container. fetchLines(first, count) resolves to strings; onPick(index) is
  // called when a row is clicked.
  constructor(root, { fetchLines, onPick, header }) {
    this.root = root;
    const head = document.createElement('div');
    head.className = 'trace-head';
    head.setAttribute('aria-hidden', 'true');
    setLineText(head, header);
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
    setLineText(this.head, header);
  }

  // Starts over with a run of `total` lines and its message (kind: "failed", "limit" or "").
  reset(total, message, kind) {
    this.generation = (this.generation || 0) + 1;
    this.total = total;
    this.message = message;
    this.kind = kind;
    this.cache = new Map(); // line index -> text
    this.cachedChars = 0;
    this.inFlight = false; // a request for lines is under way
    this.current = -1;
    for (const el of this.rows.values()) el.remove();
    this.rows.clear();
    if (this.messageRow) this.messageRow.remove();
    this.messageRow = null;
    const extra = message ? 1 : 0;
    this.spacer.style.height = `${(total + extra) * kRowHeight}px`;
    this.root.setAttribute('aria-rowcount', String(total));
    this.root.scrollTop = 0;
    this.root.scrollLeft = 0;
    this.schedule();
  }

  // Marks line `index` as the current one and scrolls it into view; -1 (the state before the first
  // step) marks none and scrolls to the top.
  setCurrent(index) {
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
  // first, then the others in batches. One request at a time, so that after a jump or a quick
  // scroll the engine formats only lines still in view.
  load(first, last) {
    if (this.inFlight) return;
    const want = nextFetch(first, last, this.current, (i) => this.cache.has(i), kBatch);
    if (!want) return;
    const { from, count } = want;
    const generation = this.generation;
    this.inFlight = true;
    const done = () => {
      if (generation !== this.generation) return;
      this.inFlight = false;
      this.schedule();
    };
    this.fetchLines(from, count).then((lines) => {
      if (generation !== this.generation) return;
      lines.forEach((text, k) => {
        this.cache.set(from + k, text);
        this.cachedChars += text.length;
      });
      this.evict();
      done();
    }, done);
  }

  // Drops the lines farthest from the view while the cache is too large.
  evict() {
    const drop = linesToEvict(
      this.cache,
      this.cachedChars,
      kCacheChars,
      this.firstShown,
      this.lastShown,
    );
    for (const i of drop) {
      this.cachedChars -= this.cache.get(i).length;
      this.cache.delete(i);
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
        setLineText(el.firstChild, text);
      }
      const isCurrent = i === this.current;
      el.classList.toggle('current', isCurrent);
      el.classList.toggle('failed', this.kind === 'failed' && i === this.total - 1);
      if (isCurrent) el.setAttribute('aria-current', 'step');
      else el.removeAttribute('aria-current');
    }
    this.renderMessage(last);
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

function setLineText(cell, text) {
  const fixed = document.createElement('span');
  fixed.className = 'fixed';
  fixed.textContent = text.slice(0, kFixed);
  const rest = text.slice(kFixed);
  const parts = segments(rest, kSegment);
  if (parts.length === 1) {
    cell.replaceChildren(fixed, rest);
    return;
  }
  cell.replaceChildren(
    fixed,
    ...parts.map((part) => {
      const seg = document.createElement('span');
      seg.className = 'seg';
      seg.style.containIntrinsicSize = `${part.length}ch ${kRowHeight}px`;
      seg.textContent = part;
      return seg;
    }),
  );
}
