// SPDX-License-Identifier: MIT
// The stack as a picture: a column of cells, the top at the top, marks drawn as marks, the cells
// that the last step may have changed highlighted (none at step 0); a deep stack shows its top
// part and how many items lie below it. Each cell is a button that selects it.
import { textsOf } from './texts.js';

const kShown = 64; // cells drawn at most

// t: the page's texts (texts.js); selected: the index of the selected cell, or -1.
export function renderStack(root, state, t = textsOf('sl'), selected = -1) {
  const { count, topFrom, top, marks } = state;
  // Nothing has changed before the first step.
  const changedFrom = state.step === 0 ? count : state.changedFrom;
  const shownFrom = Math.max(topFrom, count - kShown);
  const frag = document.createDocumentFragment();
  for (let i = count - 1; i >= shownFrom; i--) {
    const k = i - topFrom;
    const isMark = marks[k] === 1;
    const changed = i >= changedFrom;
    const item = document.createElement('li');
    item.className = 'stack-item';
    const text = isMark ? 'mark' : String(top[k]);
    const where = i === count - 1 ? `${t.top}, ` : '';
    const idx = document.createElement('span');
    idx.className = 'stack-index';
    idx.setAttribute('aria-hidden', 'true');
    idx.textContent = String(i);
    const cell = document.createElement('button');
    cell.type = 'button';
    cell.className = `stack-cell${isMark ? ' mark' : ''}${changed ? ' changed' : ''}`;
    if (i === selected) cell.classList.add('selected');
    cell.setAttribute('aria-pressed', String(i === selected));
    cell.dataset.testid = 'stack-cell';
    cell.dataset.index = String(i);
    cell.setAttribute(
      'aria-label',
      `${where}${t.place(i)}: ${text}${changed ? `, ${t.changedWord}` : ''}`,
    );
    cell.textContent = text;
    item.append(idx, cell);
    frag.append(item);
  }
  const list = document.createElement('ol');
  list.className = 'stack-column';
  list.setAttribute('aria-label', t.stackList(count, t.items(count)));
  list.append(frag);
  const below = document.createElement('p');
  below.className = 'stack-below';
  if (count === 0) below.textContent = t.empty;
  else if (shownFrom > 0) below.textContent = t.below(shownFrom, t.items(shownFrom));
  else below.textContent = t.bottom;
  const head = document.createElement('p');
  head.className = 'stack-count';
  head.textContent = `${count} ${t.items(count)} · ${t.topUp}`;
  head.setAttribute('aria-hidden', 'true');
  root.replaceChildren(head, list, below);
}
