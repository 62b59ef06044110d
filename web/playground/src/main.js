// SPDX-License-Identifier: MIT
// The playground page: the program editor, the stack field, the run, stepping and breakpoints,
// the trace table, the stack picture with where each value came from, predict mode, the exercise
// check, the share link, the downloads, the saved work and the settings. All that the page shows
// is rendered from one state object (state.js), which only actions change.
import {
  createEditor,
  setBreakpointLines,
  setEditorWork,
  showLoadError,
  showStepLines,
} from './editor.js';
import { EngineClient } from './engine-client.js';
import { instructionHelp, instructions } from './instructions.js';
import { isEmbed, parseFragment, readLink, shareLink } from './share.js';
import { renderStack } from './stack-view.js';
import {
  addressesOfLines,
  createStore,
  currentStep,
  initialState,
  isStale,
  movedBreakpoints,
  statusOf,
  workOf,
} from './state.js';
import { loadJson, saveJson, workKey } from './storage.js';
import { statusText, textsOf } from './texts.js';
import { TraceTable } from './trace-table.js';

const kDefaultProgram = `% Vsota: odstrani število n z vrha sklada, n elementov pod njim pa
% zamenja z njihovo vsoto; globlji elementi ostanejo, kot so bili.
        push(0) exch            % ... x1 .. xn 0 n: vsota je najprej 0
zanka:  dup jnz(krog)           % je še kaj za sešteti?
        pop                     % ne: odstrani števec 0, vsota ostane
        push(1) jnz(konec)

krog:   push(3) push(1) roll    % ... x(k-1) xk s k  ->  ... x(k-1) k xk s
        add                     % ... x(k-1) k s+xk
        exch push(1) sub        % ... x(k-1) s+xk k-1
        push(1) jnz(zanka)
konec:
`;

// Browsers take addresses of up to about 2 MB; a share link stays well below.
const kMaxLink = 1 << 20;
const kSettings = 'skladar.settings';

const $ = (id) => document.getElementById(id);
const embed = isEmbed(location.hash);
const storeKey = workKey(embed, location.hash);
const settings = loadJson(kSettings) || {};

const store = createStore(
  initialState({
    program: kDefaultProgram,
    stack: $('stack').value,
    lang: settings.lang === 'en' ? 'en' : 'sl',
    theme: ['light', 'dark'].includes(settings.theme) ? settings.theme : 'system',
    large: settings.large === true,
    embed,
  }),
);
const dispatch = (action) => store.dispatch(action);
const t = () => textsOf(store.state.lang);

const client = new EngineClient($('worker-code').textContent, () =>
  // The worker's session is gone with it.
  dispatch({ type: 'engineRestarted' }),
);

const editor = createEditor($('editor'), kDefaultProgram, {
  onRun: () => startRun(),
  onChange: (text) => dispatch({ type: 'program', text }),
  onBreakpoints: (lines) => dispatch({ type: 'breakpoints', lines }),
  label: textsOf('sl').editorLabel,
  helpFor: (word) => {
    const h = instructionHelp(word, store.state.lang);
    if (!h) return null;
    const box = document.createElement('div');
    box.className = 'hover-help';
    box.dataset.testid = 'hover-help';
    const name = document.createElement('strong');
    name.textContent = h.name;
    const lines = [`${t().refEffect}: ${h.effect}`, `${t().refFails}: ${h.fails}`];
    lines.push(`${t().refExample}: ${h.example}`);
    box.append(
      name,
      ...lines.map((l) => Object.assign(document.createElement('div'), { textContent: l })),
    );
    return box;
  },
});

// The trace's header, in the columns of the tool's trace lines.
function traceHeader(tx) {
  const [label, inst, stack] = tx.traceHead;
  return `${'#'.padStart(4)} ${'adr'} ${label.padEnd(15)} ${inst.padEnd(25)}  ${stack}`;
}

const table = new TraceTable($('trace'), {
  header: traceHeader(textsOf('sl')),
  fetchLines: (first, count) => {
    const { run } = store.state;
    if (!run) return Promise.reject(new Error('no run'));
    return client.call('lines', { first, count }).then((lines) => {
      if (store.state.run !== run) throw new Error('stale');
      return lines;
    });
  },
  onPick: (index) => goTo(index + 1),
});

// --- rendering: the DOM follows the state ------------------------------------------------------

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
  go.addEventListener('click', () => jumpToCell(o.step, o.index));
  buttons.push(go);
  o.operands.forEach((op, k) => {
    const b = document.createElement('button');
    b.type = 'button';
    b.dataset.testid = 'origin-operand';
    b.textContent = tx.originOperand(k + 1, op.step);
    b.addEventListener('click', () => jumpToCell(op.step, op.index));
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

// The programs of examples/ and the exercise, bundled into the page when it was built.
const exampleData = JSON.parse($('examples-data').textContent || '[]');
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

store.subscribe(render);

// The work is saved as it changes (a moment after the last change), and the settings at once.
let saveTimer = 0;
store.subscribe((s, p) => {
  if (s.lang !== p.lang || s.theme !== p.theme || s.large !== p.large) {
    saveJson(kSettings, { lang: s.lang, theme: s.theme, large: s.large });
  }
  const changed =
    s.program !== p.program ||
    s.stack !== p.stack ||
    s.stackMode !== p.stackMode ||
    s.breakpoints !== p.breakpoints;
  if (!changed || !started) return;
  clearTimeout(saveTimer);
  saveTimer = setTimeout(() => saveJson(storeKey, workOf(store.state)), 200);
});

// A breakpoint on a line without an instruction moves to the next line that has one.
store.subscribe((s) => {
  if (!s.run || isStale(s)) return;
  const moved = movedBreakpoints(s.run, s.breakpoints);
  if (!moved) return;
  const from = s.breakpoints.find((l) => !moved.includes(l));
  const to = moved.find((l) => l > from);
  setBreakpointLines(editor, moved);
  $('bp-note').textContent = t().bpMoved(from, to);
});

// --- effects: requests to the engine, whose answers become actions ------------------------------

function reportError(e) {
  dispatch({ type: 'pageError', message: e.message });
}

// Goes to step n; requests that come faster than the engine answers are merged into the last.
function goTo(n) {
  dispatch({ type: 'goTo', step: n });
  return pump();
}

async function pump() {
  if (store.state.busy) return;
  dispatch({ type: 'busy', on: true });
  try {
    while (store.state.wanted !== null && store.state.run) {
      const step = store.state.wanted;
      const { id } = store.state.run;
      dispatch({ type: 'asked' });
      const view = await client.call('goTo', { step });
      dispatch({ type: 'view', id, view });
    }
  } catch (e) {
    reportError(e);
  } finally {
    dispatch({ type: 'busy', on: false });
  }
}

// Runs forward (1) or backward (-1) to the next arrival at a breakpoint's line.
async function runToBreakpoint(direction) {
  const { run, breakpoints } = store.state;
  if (!run) return;
  const addresses = addressesOfLines(run, breakpoints);
  try {
    await waitIdle();
    dispatch({ type: 'busy', on: true });
    const view = await client.call('run', {
      breakpoints: addresses,
      direction,
      lines: breakpoints,
    });
    dispatch({ type: 'view', id: run.id, view });
  } catch (e) {
    reportError(e);
  } finally {
    dispatch({ type: 'busy', on: false });
    if (store.state.wanted !== null) pump();
  }
}

async function waitIdle() {
  while (store.state.busy) await new Promise((r) => setTimeout(r, 5));
}

// Runs the program; a run that fails opens at its failing step, and `step`, if given, is shown.
async function startRun(step = null) {
  const { program, stack, stackMode } = store.state;
  const id = dispatch({ type: 'runStarted' }).lastRunId;
  try {
    const result = await client.call('open', { program, stack, stackMode });
    dispatch({ type: 'runOpened', id, result, source: { program, stack, stackMode } });
    const { run } = store.state;
    if (run && run.id === id) {
      const to = step !== null ? step : run.endReason === 'failed' ? run.total : 0;
      if (to > 0) await goTo(to);
    }
  } catch (e) {
    reportError(e);
  } finally {
    dispatch({ type: 'runEnded', id });
  }
}

// Predict mode's step forward: the guess is checked against the top after the step.
async function predictNext() {
  const { predict, view, run } = store.state;
  if (!run || !view || view.step >= run.total) return;
  const guess = predict.guess.trim();
  if (!guess) {
    dispatch({ type: 'predicted', ask: true });
    $('predict-answer').focus();
    return;
  }
  await waitIdle();
  await goTo(view.step + 1);
  const st = store.state.view;
  const k = st.count - 1 - st.topFrom;
  const value = st.count === 0 ? '—' : st.marks[k] ? 'mark' : String(st.top[k]);
  dispatch({ type: 'predicted', right: guess.toLowerCase() === value, value, guess });
}

function stepForward() {
  if (store.state.predict.on) predictNext();
  else goTo(currentStep(store.state) + 1);
}

// Selects the cell `index` of the state after `step` and asks the engine where it came from.
async function selectCell(step, index, value) {
  const { run } = store.state;
  if (!run) return;
  const cell = { step, index, value };
  dispatch({ type: 'select', cell });
  try {
    const origin = await client.call('origin', { step, index });
    dispatch({
      type: 'origin',
      cell,
      runId: run.id,
      origin: origin || { step: 0, index, op: '', line: -1, operands: [] },
    });
  } catch (e) {
    reportError(e);
  }
}

async function jumpToCell(step, index) {
  await waitIdle();
  await goTo(step);
  const st = store.state.view;
  if (!st || st.step !== step) return;
  const k = index - st.topFrom;
  const value = k >= 0 ? (st.marks[k] ? 'mark' : String(st.top[k])) : '?';
  await selectCell(step, index, value);
  const cell = document.querySelector(`[data-testid="stack-cell"][data-index="${index}"]`);
  if (cell) cell.focus();
}

async function download(op, name) {
  try {
    const blob = await client.call(op, {}, (fraction) =>
      dispatch({ type: 'progress', name, fraction }),
    );
    dispatch({ type: 'downloaded' });
    const url = URL.createObjectURL(blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  } catch (e) {
    reportError(e);
  }
}

async function share() {
  const s = store.state;
  try {
    const fragment = await shareLink({ ...workOf(s), step: currentStep(s) });
    if (fragment.length > kMaxLink) {
      dispatch({ type: 'linkTooLong' });
      return;
    }
    // The address stays the page's own: a reload keeps the later edits, saved in the browser.
    const link = location.href.replace(/#.*$/, '') + (s.embed ? `${fragment}&embed` : fragment);
    dispatch({ type: 'shared', link });
    const box = document.querySelector('.share-box');
    box.hidden = false;
    $('share-link').value = link;
    $('share-link').focus();
    $('share-link').select();
    if (navigator.clipboard) navigator.clipboard.writeText(link).catch(() => {});
  } catch (e) {
    reportError(e);
  }
}

// The work a fragment holds, or null: a link of either version.
async function workOfFragment(hash) {
  const v2 = await readLink(hash);
  if (v2) return v2;
  const shared = parseFragment(hash);
  if (!shared) return null;
  const [program, stack] = await Promise.all([
    client.call('decode', { bytes: shared.program }),
    client.call('decode', { bytes: shared.stack }),
  ]);
  return {
    program,
    stack,
    stackMode: shared.fileMode ? 'file' : 'words',
    breakpoints: [],
    step: 0,
  };
}

function applyWork(w) {
  setEditorWork(editor, w.program, w.breakpoints || []);
  dispatch({ type: 'stack', text: w.stack });
  dispatch({ type: 'stackMode', mode: w.stackMode === 'file' ? 'file' : 'words' });
}

const sameWork = (a, b) =>
  a.program === b.program && a.stack === b.stack && a.stackMode === b.stackMode;

// Opens the link in the address, once: its work replaces the saved work (which stays one click
// away), and the address drops it, so that a reload keeps the edits made after. An embedded page
// keeps its link and opens its own saved work over it.
async function openFragment({ first = false } = {}) {
  const linked = await workOfFragment(location.hash);
  const saved = loadJson(storeKey);
  if (embed && first && saved && typeof saved.program === 'string') {
    applyWork(saved);
    return false;
  }
  if (!linked) {
    if (first && saved && typeof saved.program === 'string') applyWork(saved);
    return false;
  }
  const before = workOf(store.state);
  applyWork(linked);
  const replaced = first ? saved : before;
  if (replaced && typeof replaced.program === 'string' && !sameWork(replaced, linked))
    dispatch({ type: 'restorable', work: replaced });
  if (!embed) history.replaceState(null, '', location.pathname + location.search);
  saveJson(storeKey, workOf(store.state));
  await startRun(linked.step || null);
  return true;
}

async function check() {
  const { program, stack } = store.state;
  dispatch({ type: 'checkStarted' });
  try {
    const [result, compare] = await Promise.all([
      client.call('grade', { program, stack }),
      client.call('compare', { program, stack }),
    ]);
    dispatch({ type: 'checked', result: { ...result, ...compare } });
  } catch (e) {
    reportError(e);
  } finally {
    dispatch({ type: 'checkEnded' });
  }
}

// --- events: each becomes an action or an effect ------------------------------------------------

function isTextTarget(t) {
  return t.closest && (t.closest('.cm-editor') || t.closest('input, textarea, select'));
}

document.addEventListener('keydown', (e) => {
  if (e.key === 'F8') {
    e.preventDefault();
    runToBreakpoint(e.shiftKey ? -1 : 1);
    return;
  }
  const { run } = store.state;
  if (!run || e.altKey || e.ctrlKey || e.metaKey || isTextTarget(e.target)) return;
  const moves = {
    ArrowLeft: -1,
    ArrowUp: -1,
    ArrowDown: 1,
    PageUp: -20,
    PageDown: 20,
  };
  if (e.key === 'ArrowRight') stepForward();
  else if (e.key in moves) goTo(currentStep(store.state) + moves[e.key]);
  else if (e.key === 'Home') goTo(0);
  else if (e.key === 'End') goTo(run.total);
  else return;
  e.preventDefault();
});

$('stack').addEventListener('input', () => dispatch({ type: 'stack', text: $('stack').value }));
$('stack').addEventListener('keydown', (e) => {
  if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) {
    e.preventDefault();
    startRun();
  }
});
for (const r of document.querySelectorAll('input[name="stack-mode"]')) {
  r.addEventListener('change', () => {
    if (r.checked) dispatch({ type: 'stackMode', mode: r.value });
  });
}
$('run').addEventListener('click', () => startRun());
$('first').addEventListener('click', () => goTo(0));
$('prev').addEventListener('click', () => goTo(currentStep(store.state) - 1));
$('next').addEventListener('click', () => stepForward());
$('last').addEventListener('click', () => goTo(store.state.run ? store.state.run.total : 0));
$('slider').addEventListener('input', () => goTo(Number($('slider').value)));
$('position').addEventListener('change', () => goTo(Number($('position').value)));
$('position').addEventListener('keydown', (e) => {
  if (e.key === 'Enter') goTo(Number($('position').value));
});
$('prev-break').addEventListener('click', () => runToBreakpoint(-1));
$('next-break').addEventListener('click', () => runToBreakpoint(1));
$('share').addEventListener('click', () => share());
$('download-trace').addEventListener('click', () => download('traceBlob', 'sled.txt'));
$('download-messages').addEventListener('click', () => download('messagesBlob', 'sporocila.txt'));
$('check').addEventListener('click', () => check());
$('lang').addEventListener('change', () => dispatch({ type: 'lang', value: $('lang').value }));
$('theme').addEventListener('change', () => dispatch({ type: 'theme', value: $('theme').value }));
$('large').addEventListener('change', () => dispatch({ type: 'large', value: $('large').checked }));
$('predict').addEventListener('change', () =>
  dispatch({ type: 'predictOn', on: $('predict').checked }),
);
$('predict-answer').addEventListener('input', () =>
  dispatch({ type: 'guess', text: $('predict-answer').value }),
);
$('predict-answer').addEventListener('keydown', (e) => {
  if (e.key === 'Enter') predictNext();
});
$('examples').addEventListener('change', () => {
  const v = $('examples').value;
  $('examples').value = '';
  if (v === '') return;
  const e =
    v === 'exercise'
      ? { program: '% Obrni n elementov pod vrhom.\n', stack: '1 2 3 3\n', stackMode: 'file' }
      : { ...exampleData[Number(v)], stackMode: 'file' };
  applyWork({ ...e, breakpoints: [] });
});
$('restore').addEventListener('click', () => {
  const w = store.state.restorable;
  if (!w) return;
  dispatch({ type: 'restorable', work: workOf(store.state) });
  applyWork(w);
});
$('stack-view').addEventListener('click', (e) => {
  const cell = e.target.closest('[data-testid="stack-cell"]');
  const st = store.state.view;
  if (cell && st) selectCell(st.step, Number(cell.dataset.index), cell.textContent);
});
window.addEventListener('hashchange', () => openFragment().catch(reportError));

let started = false;
render(store.state, {});
openFragment({ first: true })
  .catch(reportError)
  .finally(() => {
    started = true;
    document.documentElement.dataset.ready = 'true';
  });
