// SPDX-License-Identifier: MIT
// The playground page: the program editor, the stack field, the run, stepping and breakpoints,
// the trace table, the stack picture, the exercise check, the share link and the downloads. All
// that the page shows is rendered from one state object (state.js), which only actions change.
import { createEditor, setEditorText, showLoadError, showStepLines } from './editor.js';
import { EngineClient } from './engine-client.js';
import { parseFragment, shareFragment } from './share.js';
import { renderStack } from './stack-view.js';
import { addressesOfLines, createStore, currentStep, initialState } from './state.js';
import { statusText } from './texts.js';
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

const $ = (id) => document.getElementById(id);

const store = createStore(
  initialState({ program: kDefaultProgram, stack: $('stack').value, stackMode: 'words' }),
);
const dispatch = (action) => store.dispatch(action);

const client = new EngineClient($('worker-code').textContent, () =>
  // The worker's session is gone with it.
  dispatch({ type: 'engineRestarted' }),
);

const editor = createEditor($('editor'), kDefaultProgram, {
  onRun: () => startRun(),
  onChange: (text) => dispatch({ type: 'program', text }),
  onBreakpoints: (lines) => dispatch({ type: 'breakpoints', lines }),
  label: 'Program v jeziku sklada',
});

const table = new TraceTable($('trace'), {
  header: `${'#'.padStart(4)} ${'adr'} ${'labela'.padEnd(15)} ${'ukaz'.padEnd(25)}  (n) sklad, od dna do vrha`,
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
  if (s.stackMode !== p.stackMode) {
    for (const r of document.querySelectorAll('input[name="stack-mode"]'))
      r.checked = r.value === s.stackMode;
  }
  if (s.stack !== p.stack && $('stack').value !== s.stack) $('stack').value = s.stack;
  if (s.status !== p.status || s.view !== p.view) {
    const el = $('status');
    el.textContent = statusText(s.status, s.view);
    el.className = `status ${s.status.kind || ''}`;
  }
  if (s.messages !== p.messages) {
    $('messages').textContent = s.messages.text;
    $('messages').classList.toggle('bad', s.messages.bad);
  }
  if (s.loadError !== p.loadError) showLoadError(editor, s.loadError.line, s.loadError.message);
  if (s.run !== p.run) renderRun(s);
  if (s.view !== p.view || s.run !== p.run) renderView(s);
  if (s.notLoaded !== p.notLoaded || s.run !== p.run) renderStackBox(s);
  $('run').disabled = s.opening !== 0;
  $('download-trace').disabled = $('download-messages').disabled = !s.downloads;
  $('check').disabled = s.checking;
  if (s.verdict !== p.verdict) renderVerdict(s.verdict);
  if (s.busy) document.documentElement.dataset.busy = 'true';
  else delete document.documentElement.dataset.busy;
  document.documentElement.dataset.runs = String(s.runsDone);
}

function renderRun(s) {
  const { run } = s;
  table.reset(run ? run.total : 0, run ? run.endMessage : '', run ? run.kind : '');
  for (const id of kSteppers) $(id).disabled = !run;
  if (!run) return;
  $('slider').max = $('position').max = String(run.total);
  $('of-total').textContent = `od ${run.total}`;
}

function renderView(s) {
  const st = s.view;
  if (!s.run || !st) {
    showStepLines(editor, -1, -1);
    return;
  }
  $('position').value = String(st.step);
  $('slider').value = String(st.step);
  $('first').disabled = $('prev').disabled = st.step === 0;
  $('next').disabled = $('last').disabled = st.step === st.total;
  showStepLines(editor, st.line, st.lastLine);
  table.setCurrent(st.step - 1);
  renderStack($('stack-view'), st);
}

function renderStackBox(s) {
  if (!s.notLoaded || s.run) return;
  const none = document.createElement('p');
  none.className = 'stack-below';
  none.textContent = 'Program se ni zagnal, zato sklada ni.';
  $('stack-view').replaceChildren(none);
}

function renderVerdict(r) {
  const v = $('verdict');
  if (!r) return;
  v.textContent = r.correct ? `Pravilno: ${r.score}/10 točk.` : `Ni pravilno: ${r.score}/10 točk.`;
  v.className = `verdict ${r.correct ? 'good' : 'bad'}`;
  $('report').hidden = false;
  $('report').textContent = r.report;
}

store.subscribe(render);

// --- effects: requests to the engine, whose answers become actions ------------------------------

function reportError(e) {
  dispatch({ type: 'pageError', message: e.message });
}

// Goes to step n; requests that come faster than the engine answers are merged into the last.
function goTo(n) {
  dispatch({ type: 'goTo', step: n });
  pump();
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

// Runs forward (1) or backward (-1) to the next state at a breakpoint.
async function runToBreakpoint(direction) {
  const { run, breakpoints } = store.state;
  if (!run) return;
  const addresses = addressesOfLines(run, breakpoints);
  try {
    await waitIdle();
    dispatch({ type: 'busy', on: true });
    const view = await client.call('run', { breakpoints: addresses, direction });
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

async function startRun() {
  const { program, stack, stackMode } = store.state;
  const id = dispatch({ type: 'runStarted' }).lastRunId;
  try {
    const result = await client.call('open', { program, stack, stackMode });
    dispatch({ type: 'runOpened', id, result, source: { program, stack, stackMode } });
  } catch (e) {
    reportError(e);
  } finally {
    dispatch({ type: 'runEnded', id });
  }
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
  const { program, stack, stackMode } = store.state;
  try {
    const [p, s] = await Promise.all([
      client.call('encode', { text: program }),
      client.call('encode', { text: stack }),
    ]);
    const fragment = shareFragment(p, s, stackMode === 'file');
    if (fragment.length > kMaxLink) {
      dispatch({ type: 'linkTooLong' });
      return;
    }
    history.replaceState(null, '', fragment);
    const link = location.href;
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

async function openFragment() {
  const shared = parseFragment(location.hash);
  if (!shared) return false;
  const [program, stack] = await Promise.all([
    client.call('decode', { bytes: shared.program }),
    client.call('decode', { bytes: shared.stack }),
  ]);
  setEditorText(editor, program);
  dispatch({ type: 'stack', text: stack });
  dispatch({ type: 'stackMode', mode: shared.fileMode ? 'file' : 'words' });
  await startRun();
  return true;
}

async function check() {
  const { program, stack } = store.state;
  dispatch({ type: 'checkStarted' });
  try {
    const result = await client.call('grade', { program, stack });
    dispatch({ type: 'checked', result });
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
    ArrowRight: 1,
    ArrowDown: 1,
    PageUp: -20,
    PageDown: 20,
  };
  if (e.key in moves) goTo(currentStep(store.state) + moves[e.key]);
  else if (e.key === 'Home') goTo(0);
  else if (e.key === 'End') goTo(run.total);
  else return;
  e.preventDefault();
});

$('stack').addEventListener('input', () => dispatch({ type: 'stack', text: $('stack').value }));
for (const r of document.querySelectorAll('input[name="stack-mode"]')) {
  r.addEventListener('change', () => {
    if (r.checked) dispatch({ type: 'stackMode', mode: r.value });
  });
}
$('run').addEventListener('click', () => startRun());
$('first').addEventListener('click', () => goTo(0));
$('prev').addEventListener('click', () => goTo(currentStep(store.state) - 1));
$('next').addEventListener('click', () => goTo(currentStep(store.state) + 1));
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
window.addEventListener('hashchange', () => openFragment().catch(reportError));

render(store.state, {});
openFragment().catch(reportError);
document.documentElement.dataset.ready = 'true';
