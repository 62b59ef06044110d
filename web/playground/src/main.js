// SPDX-License-Identifier: MIT
// The playground page: the program editor, the stack field, the run, stepping and breakpoints,
// the trace table, the stack picture with where each value came from, predict mode, the exercise
// check, the share link, the downloads, the saved work and the settings. All that the page shows
// is rendered from one state object (state.js), which only actions change.
import { createEditor, setBreakpointLines, setEditorWork } from './editor.js';
import { EngineClient } from './engine-client.js';
import { instructionHelp } from './instructions.js';
import { isEmbed, parseFragment, readLink, shareLink } from './share.js';
import {
  addressesOfLines,
  createStore,
  currentStep,
  initialState,
  isStale,
  movedBreakpoints,
  workOf,
} from './state.js';
import { loadJson, saveJson, workKey } from './storage.js';
import { textsOf } from './texts.js';
import { createRenderer, traceHeader } from './render.js';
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

const table = new TraceTable($('trace'), {
  header: traceHeader(textsOf('sl')),
  fetchLines: (first, count, recycled) => {
    const { run } = store.state;
    if (!run) return Promise.reject(new Error('no run'));
    return client.call('lines', { first, count, recycled }, undefined, recycled).then((lines) => {
      if (store.state.run !== run) throw new Error('stale');
      return lines;
    });
  },
  onPick: (index) => goTo(index + 1),
});

// The programs of examples/ and the exercise, bundled into the page when it was built.
const exampleData = JSON.parse($('examples-data').textContent || '[]');
const render = createRenderer({
  editor,
  table,
  exampleData,
  onJump: (step, index) => jumpToCell(step, index),
});
store.subscribe(render);

// The work is saved as it changes (a moment after the last change), and the settings at once. A
// save still waiting is made when the page goes (a reload, a closed tab, another address) or is
// hidden, so that an edit made just before is kept.
let saveTimer = 0;
function saveWork() {
  clearTimeout(saveTimer);
  saveTimer = 0;
  saveJson(storeKey, workOf(store.state));
}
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
  saveTimer = setTimeout(saveWork, 200);
});
const flushWork = () => {
  if (saveTimer) saveWork();
};
window.addEventListener('pagehide', flushWork);
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') flushWork();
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
