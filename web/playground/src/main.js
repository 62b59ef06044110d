// SPDX-License-Identifier: MIT
// The playground page: the program editor, the stack field, the run, stepping and breakpoints,
// the trace table, the stack picture, the exercise check, the share link and the downloads.
import {
  breakpointLines,
  createEditor,
  editorText,
  setEditorText,
  showLoadError,
  showStepLines,
} from './editor.js';
import { EngineClient } from './engine-client.js';
import { parseFragment, shareFragment } from './share.js';
import { renderStack } from './stack-view.js';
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
const client = new EngineClient($('worker-code').textContent, () => {
  // The worker's session is gone with it.
  run = null;
  wanted = null;
  table.reset(0, '', '');
  enableStepping(false);
  setStatus('Pogon je bil znova zagnan; za novo sled program poženi znova.', 'failed');
});

// The run shown: null before the first run.
let run = null; // {id, total, reason, addressesByLine, state}
let runCounter = 0;
let wanted = null; // step asked for while a request is under way
let busy = false;

const editor = createEditor($('editor'), kDefaultProgram, {
  onRun: () => startRun(),
  onChange: () => {
    if (run) setStatus('Program se je spremenil: poženi ga znova za novo sled.', '');
  },
  label: 'Program v jeziku sklada',
});

const table = new TraceTable($('trace'), {
  header: `${'#'.padStart(4)} ${'adr'} ${'labela'.padEnd(15)} ${'ukaz'.padEnd(25)}  (n) sklad, od dna do vrha`,
  fetchLines: (first, count) => {
    if (!run) return Promise.reject(new Error('no run'));
    const id = run.id;
    return client.call('lines', { first, count }).then((lines) => {
      if (!run || run.id !== id) throw new Error('stale');
      return lines;
    });
  },
  onPick: (index) => goTo(index + 1),
});

function stackMode() {
  return document.querySelector('input[name="stack-mode"]:checked').value;
}

function setStackMode(mode) {
  for (const r of document.querySelectorAll('input[name="stack-mode"]'))
    r.checked = r.value === mode;
}

function setStatus(text, kind) {
  const el = $('status');
  el.textContent = text;
  el.className = `status ${kind || ''}`;
}

function setMessages(text, bad) {
  const el = $('messages');
  el.textContent = text;
  el.classList.toggle('bad', bad);
}

function enableStepping(on) {
  for (const id of [
    'first',
    'prev',
    'next',
    'last',
    'slider',
    'position',
    'prev-break',
    'next-break',
  ]) {
    $(id).disabled = !on;
  }
}

function describe(st) {
  const parts = [`Korak ${st.step} od ${st.total}.`];
  if (st.lastLine > 0) parts.push(`Izveden ukaz v vrstici ${st.lastLine}.`);
  if (st.stopped) {
    if (st.reason === 'end') parts.push('Program se je končal.');
    if (st.reason === 'failed') parts.push(`Ukaz ni uspel: ${st.message.trim()}`);
    if (st.reason === 'limit') parts.push(`Ustavljeno: ${st.message.trim()}`);
  } else if (st.line > 0) {
    parts.push(`Naslednji ukaz v vrstici ${st.line}.`);
  }
  return parts.join(' ');
}

function applyState(st) {
  run.state = st;
  $('position').value = String(st.step);
  $('slider').value = String(st.step);
  $('first').disabled = $('prev').disabled = st.step === 0;
  $('next').disabled = $('last').disabled = st.step === st.total;
  setStatus(describe(st), st.stopped ? st.reason : '');
  showStepLines(editor, st.line, st.lastLine);
  table.setCurrent(st.step - 1);
  renderStack($('stack-view'), st);
}

function reportError(e) {
  setMessages(`Napaka v delovanju strani: ${e.message}`, true);
}

// Goes to step n; requests that come faster than the engine answers are merged into the last.
function goTo(n) {
  if (!run) return;
  wanted = Math.max(0, Math.min(run.total, Math.trunc(n)));
  pump();
}

function currentStep() {
  return wanted !== null ? wanted : run ? run.state.step : 0;
}

function setBusy(on) {
  busy = on;
  if (on) document.documentElement.dataset.busy = 'true';
  else delete document.documentElement.dataset.busy;
}

async function pump() {
  if (busy) return;
  setBusy(true);
  try {
    while (wanted !== null && run) {
      const step = wanted;
      wanted = null;
      const id = run.id;
      const st = await client.call('goTo', { step });
      if (run && run.id === id) applyState(st);
    }
  } catch (e) {
    reportError(e);
  } finally {
    setBusy(false);
  }
}

// Runs forward (1) or backward (-1) to the next state at a breakpoint.
async function runToBreakpoint(direction) {
  if (!run) return;
  const addresses = [];
  for (const line of breakpointLines(editor))
    addresses.push(...(run.addressesByLine.get(line) || []));
  const id = run.id;
  try {
    await waitIdle();
    setBusy(true);
    const st = await client.call('run', { breakpoints: addresses, direction });
    if (run && run.id === id) applyState(st);
  } catch (e) {
    reportError(e);
  } finally {
    setBusy(false);
    if (wanted !== null) pump();
  }
}

async function waitIdle() {
  while (busy) await new Promise((r) => setTimeout(r, 5));
}

async function startRun() {
  const program = editorText(editor);
  const stack = $('stack').value;
  const mode = stackMode();
  const id = ++runCounter;
  $('run').disabled = true;
  setStatus('Izvajam …', '');
  try {
    const r = await client.call('open', { program, stack, stackMode: mode });
    if (id !== runCounter) return;
    setMessages(r.messages, r.messages.length > 0);
    showLoadError(editor, r.errorLine, r.messages.trim());
    $('download-trace').disabled = false;
    $('download-messages').disabled = false;
    if (!r.loaded) {
      run = null;
      table.reset(0, '', '');
      enableStepping(false);
      showStepLines(editor, -1, -1);
      const none = document.createElement('p');
      none.className = 'stack-below';
      none.textContent = 'Program se ni zagnal, zato sklada ni.';
      $('stack-view').replaceChildren(none);
      setStatus('Program se ni zagnal; razlog je med sporočili.', 'failed');
      return;
    }
    const addressesByLine = new Map();
    for (const inst of r.instructions) {
      if (!addressesByLine.has(inst.line)) addressesByLine.set(inst.line, []);
      addressesByLine.get(inst.line).push(inst.address);
    }
    run = { id, total: r.state.total, reason: r.endReason, addressesByLine, state: r.state };
    wanted = null;
    const kind = r.endReason === 'end' ? '' : r.endReason;
    table.reset(r.state.total, kind ? r.endMessage : '', kind);
    $('slider').max = $('position').max = String(r.state.total);
    $('of-total').textContent = `od ${r.state.total}`;
    enableStepping(true);
    applyState(r.state);
  } catch (e) {
    reportError(e);
  } finally {
    if (id === runCounter) $('run').disabled = false;
    document.documentElement.dataset.runs = String(
      Number(document.documentElement.dataset.runs) + 1,
    );
  }
}

async function download(op, name) {
  try {
    const blob = await client.call(op, {}, (fraction) =>
      setStatus(`Pripravljam datoteko ${name}: ${Math.round(fraction * 100)} %`, ''),
    );
    if (run) setStatus(describe(run.state), run.state.stopped ? run.state.reason : '');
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
  try {
    const [p, s] = await Promise.all([
      client.call('encode', { text: editorText(editor) }),
      client.call('encode', { text: $('stack').value }),
    ]);
    const fragment = shareFragment(p, s, stackMode() === 'file');
    if (fragment.length > kMaxLink) {
      setMessages('Program in sklad sta predolga za povezavo.', true);
      return;
    }
    history.replaceState(null, '', fragment);
    const link = location.href;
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
  $('stack').value = stack;
  setStackMode(shared.fileMode ? 'file' : 'words');
  await startRun();
  return true;
}

async function check() {
  $('check').disabled = true;
  try {
    const r = await client.call('grade', { program: editorText(editor), stack: $('stack').value });
    const v = $('verdict');
    v.textContent = r.correct
      ? `Pravilno: ${r.score}/10 točk.`
      : `Ni pravilno: ${r.score}/10 točk.`;
    v.className = `verdict ${r.correct ? 'good' : 'bad'}`;
    $('report').hidden = false;
    $('report').textContent = r.report;
  } catch (e) {
    reportError(e);
  } finally {
    $('check').disabled = false;
  }
}

function isTextTarget(t) {
  return t.closest && (t.closest('.cm-editor') || t.closest('input, textarea, select'));
}

document.addEventListener('keydown', (e) => {
  if (e.key === 'F8') {
    e.preventDefault();
    runToBreakpoint(e.shiftKey ? -1 : 1);
    return;
  }
  if (!run || e.altKey || e.ctrlKey || e.metaKey || isTextTarget(e.target)) return;
  const moves = {
    ArrowLeft: -1,
    ArrowUp: -1,
    ArrowRight: 1,
    ArrowDown: 1,
    PageUp: -20,
    PageDown: 20,
  };
  if (e.key in moves) goTo(currentStep() + moves[e.key]);
  else if (e.key === 'Home') goTo(0);
  else if (e.key === 'End') goTo(run.total);
  else return;
  e.preventDefault();
});

$('run').addEventListener('click', () => startRun());
$('first').addEventListener('click', () => goTo(0));
$('prev').addEventListener('click', () => goTo(currentStep() - 1));
$('next').addEventListener('click', () => goTo(currentStep() + 1));
$('last').addEventListener('click', () => goTo(run ? run.total : 0));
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

document.documentElement.dataset.runs = '0';
openFragment().catch(reportError);
document.documentElement.dataset.ready = 'true';
