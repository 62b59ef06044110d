// SPDX-License-Identifier: MIT
// The stack as a picture: a column of cells, the top at the top, marks drawn as marks, the cells
// that the last step may have changed highlighted (none at step 0); a deep stack shows its top
// part and how many items lie below it.
const kShown = 64; // cells drawn at most

export function renderStack(root, state) {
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
    const where = i === count - 1 ? 'vrh, ' : '';
    item.setAttribute(
      'aria-label',
      `${where}${i}. mesto: ${isMark ? 'značka' : text}${changed ? ', spremenjeno' : ''}`,
    );
    const idx = document.createElement('span');
    idx.className = 'stack-index';
    idx.setAttribute('aria-hidden', 'true');
    idx.textContent = String(i);
    const cell = document.createElement('span');
    cell.className = `stack-cell${isMark ? ' mark' : ''}${changed ? ' changed' : ''}`;
    cell.dataset.testid = 'stack-cell';
    cell.setAttribute('aria-hidden', 'true');
    cell.textContent = text;
    item.append(idx, cell);
    frag.append(item);
  }
  const list = document.createElement('ol');
  list.className = 'stack-column';
  list.setAttribute('aria-label', `Sklad, ${count} ${itemsWord(count)}, vrh zgoraj`);
  list.append(frag);
  const below = document.createElement('p');
  below.className = 'stack-below';
  if (count === 0) below.textContent = 'Sklad je prazen.';
  else if (shownFrom > 0) below.textContent = `… in še ${shownFrom} ${itemsWord(shownFrom)} spodaj`;
  else below.textContent = 'dno sklada';
  const head = document.createElement('p');
  head.className = 'stack-count';
  head.textContent = `${count} ${itemsWord(count)} · vrh zgoraj`;
  head.setAttribute('aria-hidden', 'true');
  root.replaceChildren(head, list, below);
}

// Slovenian plural of "element" after a count.
export function itemsWord(n) {
  const r = n % 100;
  if (r === 1) return 'element';
  if (r === 2) return 'elementa';
  if (r === 3 || r === 4) return 'elementi';
  return 'elementov';
}
