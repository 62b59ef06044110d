// SPDX-License-Identifier: MIT
// The page's rendering: makes the DOM show a state of state.js, given the one shown before, and
// touches only what changed. It reads the state and never changes it.
import { showLoadError, showStepLines } from './editor.js';
import { instructions } from './instructions.js';
import { renderStack } from './stack-view.js';
import { isStale, statusOf } from './state.js';
import { statusText, textsOf } from './texts.js';

const $ = (id) => document.getElementById(id);

// The trace's header, in the columns of the tool's trace lines.
export function traceHeader(tx) {
  const [label, inst, stack] = tx.traceHead;
  return `${'#'.padStart(4)} ${'adr'} ${label.padEnd(15)} ${inst.padEnd(25)}  ${stack}`;
}

// Makes the renderer of the page's parts: editor (editor.js), table (TraceTable), exampleData
// (the examples menu's programs) and onJump(step, index), called by the buttons of a cell's
// origin. Returns render(state, previous).
export function createRenderer({ editor, table, exampleData, onJump }) {
  let lang = 'sl';
  const t = () => textsOf(lang);

  const kSteppers = [
    'first',
    'prev',
    'next',
    'last',
    'slider',
    'position',
    'prev-break',
    'next-break',
  ];

  function render(s, p) {
    lang = s.lang;
    const root = document.documentElement;
    if (s.lang !== p.lang) renderTexts(s);
    if (s.theme !== p.theme) root.dataset.theme = s.theme;
    root.classList.toggle('large', s.large);
    root.classList.toggle('embed', s.embed);
    if (s.stackMode !== p.stackMode) {
      for (const r of document.querySelectorAll('input[name="stack-mode"]'))
        r.checked = r.value === s.stackMode;
    }
    if (s.stack !== p.stack && $('stack').value !== s.stack) $('stack').value = s.stack;
    const stale = isStale(s);
    const langChanged = s.lang !== p.lang;
    const status = statusOf(s);
    if (langChanged || status !== statusOf(p) || s.view !== p.view) {
      const el = $('status');
      el.textContent = statusText(status, s.view, s.lang);
      el.className = `status ${status.kind || ''}`;
    }
    if (s.messages !== p.messages) {
      $('messages').textContent = s.messages.text;
      $('messages').classList.toggle('bad', s.messages.bad);
    }
    if (langChanged || s.notice !== p.notice) {
      const text = s.notice && t()[s.notice.key];
      $('notice').textContent = typeof text === 'function' ? text(...s.notice.args) : text || '';
      $('notice').hidden = !s.notice;
    }
    if (s.loadError !== p.loadError) showLoadError(editor, s.loadError.line, s.loadError.message);
    if (s.run !== p.run || langChanged) renderRun(s);
    const viewChanged = s.view !== p.view || s.run !== p.run || stale !== isStale(p);
    if (viewChanged || langChanged || s.selected !== p.selected) renderView(s, stale);
    if (viewChanged || langChanged) renderChange(s);
    if (s.notLoaded !== p.notLoaded || s.run !== p.run || langChanged) renderStackBox(s);
    if (langChanged || s.origin !== p.origin || s.selected !== p.selected || s.run !== p.run)
      renderOrigin(s);
    if (langChanged || s.predict !== p.predict) renderPredict(s);
    $('trace').classList.toggle('stale', stale);
    $('run').disabled = s.opening !== 0;
    $('download-trace').disabled = $('download-messages').disabled = !s.downloads;
    $('check').disabled = s.checking;
    if (s.verdict !== p.verdict || langChanged) renderVerdict(s.verdict);
    document.querySelector('.restore').hidden = !s.restorable;
    if (s.busy) root.dataset.busy = 'true';
    else delete root.dataset.busy;
    root.dataset.runs = String(s.runsDone);
  }

  function renderTexts(s) {
    const tx = textsOf(s.lang);
    document.documentElement.lang = s.lang;
    for (const el of document.querySelectorAll('[data-i18n]')) el.textContent = tx[el.dataset.i18n];
    for (const el of document.querySelectorAll('[data-i18n-label]'))
      el.setAttribute('aria-label', tx[el.dataset.i18nLabel]);
    editor.contentDOM.setAttribute('aria-label', tx.editorLabel);
    $('lang').value = s.lang;
    $('theme').value = s.theme;
    $('large').checked = s.large;
    renderExamplesMenu(tx);
    renderReference(s.lang);
    table.setHeader(traceHeader(tx));
  }

  function renderRun(s) {
    const { run } = s;
    if (s.run !== undefined) {
      table.reset(run ? run.total : 0, run ? run.endMessage : '', run ? run.kind : '');
    }
    for (const id of kSteppers) $(id).disabled = !run;
    const total = run ? run.total : 0;
    $('slider').max = $('position').max = String(total);
    $('of-total').textContent = t().of(total);
    if (!run) $('slider').value = $('position').value = '0';
  }

  function renderView(s, stale) {
    const st = s.view;
    if (!s.run || !st) {
      showStepLines(editor, -1, -1);
      return;
    }
    $('position').value = String(st.step);
    $('slider').value = String(st.step);
    $('first').disabled = $('prev').disabled = st.step === 0;
    $('next').disabled = $('last').disabled = st.step === st.total;
    // The lines of an old run would point at the wrong text.
    if (stale) showStepLines(editor, -1, -1);
    else showStepLines(editor, st.line, st.lastLine);
    table.setCurrent(st.step - 1);
    const sel = s.selected && s.selected.step === st.step ? s.selected.index : -1;
    renderStack($('stack-view'), st, t(), sel);
  }

  const itemText = (items, marks) =>
    items.map((v, i) => (marks[i] ? 'mark' : String(v))).join(' ') || '';

  // What the last step changed: the cells it removed and those it added or changed.
  function renderChange(s) {
    const box = $('before-after');
    const st = s.view;
    const tx = t();
    if (!s.run || !st) {
      box.replaceChildren();
      return;
    }
    if (!st.removed) {
      box.textContent = `${tx.beforeAfter}: ${tx.noStep}`;
      return;
    }
    const part = (label, c, cls) => {
      const el = document.createElement('span');
      el.className = cls;
      const more = c.count > c.items.length ? '… ' : '';
      el.textContent = `${label}: ${c.count ? more + itemText(c.items, c.marks) : tx.nothing}`;
      return el;
    };
    const head = document.createElement('strong');
    head.textContent = `${tx.beforeAfter} (${st.step}): `;
    box.replaceChildren(
      head,
      part(tx.removed, st.removed, 'removed'),
      ' → ',
      part(tx.added, st.added, 'added'),
    );
  }

  function renderStackBox(s) {
    if (s.run) return;
    const none = document.createElement('p');
    none.className = 'stack-below';
    if (s.notLoaded) none.textContent = t().notRunStack;
    else if (!s.view && s.runsDone === 0) none.textContent = t().stackLater;
    else return;
    $('stack-view').replaceChildren(none);
  }

  function renderOrigin(s) {
    const box = $('origin');
    const tx = t();
    const o = s.origin;
    if (!s.selected || !o) {
      box.textContent = s.run ? tx.originNone : '';
      return;
    }
    if (o.pending) {
      box.textContent = tx.originWorking;
      return;
    }
    const value = s.selected.value;
    const text = document.createElement('p');
    text.textContent =
      o.step === 0 ? tx.originInitial(value) : tx.originStep(value, o.step, o.op, o.line);
    const buttons = [];
    const go = document.createElement('button');
    go.type = 'button';
    go.dataset.testid = 'origin-jump';
    go.textContent = tx.originGo(o.step);
    go.addEventListener('click', () => onJump(o.step, o.index));
    buttons.push(go);
    o.operands.forEach((op, k) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.dataset.testid = 'origin-operand';
      b.textContent = tx.originOperand(k + 1, op.step);
      b.addEventListener('click', () => onJump(op.step, op.index));
      buttons.push(b);
    });
    box.replaceChildren(text, ...buttons);
  }

  function renderPredict(s) {
    const p = s.predict;
    const tx = t();
    $('predict').checked = p.on;
    document.querySelector('.predict-ask').hidden = !p.on;
    if ($('predict-answer').value !== p.guess) $('predict-answer').value = p.guess;
    const r = p.result;
    let text = '';
    if (p.on && r) {
      if (r.ask) text = tx.predictAsk;
      else text = r.right ? tx.predictRight(r.value) : tx.predictWrong(r.value, r.guess);
      if (!r.ask) text += ` ${tx.predictScore(p.right, p.asked)}`;
    } else if (p.on && p.asked) {
      text = tx.predictScore(p.right, p.asked);
    }
    $('predict-result').textContent = text;
    $('predict-result').className = r && !r.ask ? (r.right ? 'good' : 'bad') : '';
  }

  function renderVerdict(r) {
    const v = $('verdict');
    if (!r) return;
    v.textContent = r.correct ? t().good(r.score) : t().bad(r.score);
    v.className = `verdict ${r.correct ? 'good' : 'bad'}`;
    $('report').hidden = false;
    $('report').textContent = r.report;
    if (r.expected !== undefined) {
      $('compare').hidden = false;
      $('expected').textContent = r.expected ?? '—';
      $('actual').textContent = r.actual ?? '—';
    }
  }

  function renderExamplesMenu(tx) {
    const menu = $('examples');
    const first = new Option(tx.examplesPick, '');
    const options = exampleData.map((e, i) => new Option(`${e.name}.txt`, String(i)));
    options.push(new Option(tx.exerciseName, 'exercise'));
    menu.replaceChildren(first, ...options);
  }

  function renderReference(lang) {
    const tx = textsOf(lang);
    const tbl = document.createElement('table');
    const head = tbl.createTHead().insertRow();
    for (const h of [tx.reference, tx.refEffect, tx.refFails, tx.refExample]) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = h;
      head.append(th);
    }
    const body = tbl.createTBody();
    for (const i of instructions(lang)) {
      const row = body.insertRow();
      for (const c of [i.name, i.effect, i.fails, i.example]) row.insertCell().textContent = c;
    }
    document.querySelector('.reference-body').replaceChildren(tbl);
  }

  return render;
}
