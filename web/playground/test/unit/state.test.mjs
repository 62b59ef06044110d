// SPDX-License-Identifier: MIT
// The page's state: what each action does to it, that old states are never changed, and that an
// answer for a run other than the one shown is dropped.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  addressesOfLines,
  createStore,
  currentStep,
  initialState,
  isStale,
  movedBreakpoints,
  statusOf,
  update as realUpdate,
} from '../../src/state.js';

const view = (step, total, more = {}) => ({
  step,
  total,
  line: 1,
  lastLine: -1,
  stopped: step === total,
  reason: step === total ? 'end' : '',
  message: '',
  ...more,
});
const loaded = (total, more = {}) => ({
  loaded: true,
  messages: '',
  errorLine: -1,
  instructions: [
    { address: 0, line: 1 },
    { address: 1, line: 1 },
    { address: 2, line: 3 },
  ],
  endReason: 'end',
  endMessage: '',
  state: view(0, total),
  ...more,
});
const source = { program: 'p', stack: '1', stackMode: 'words' };

// Frozen all through, so that an update that changes the state it is given throws.
function deepFreeze(o) {
  if (o && typeof o === 'object' && !Object.isFrozen(o)) {
    Object.freeze(o);
    for (const v of Object.values(o)) deepFreeze(v);
  }
  return o;
}
const update = (state, action) => realUpdate(deepFreeze(state), action);

// Applies the actions in turn.
function apply(state, ...actions) {
  for (const a of actions) state = update(state, a);
  return state;
}

function afterRun(result = loaded(5)) {
  const s = update(initialState(), { type: 'runStarted' });
  return update(s, { type: 'runOpened', id: s.lastRunId, result, source });
}

test('a run that loaded is shown at its first step, its messages as the tool gave them', () => {
  const s = afterRun(loaded(5, { messages: 'x\n' }));
  assert.equal(s.run.total, 5);
  assert.equal(s.run.id, 1);
  assert.equal(s.view.step, 0);
  assert.deepEqual(s.messages, { text: 'x\n', bad: true });
  assert.deepEqual(s.status, { key: 'step', kind: '' });
  assert.equal(s.downloads, true);
  assert.equal(s.notLoaded, false);
  assert.deepEqual(s.run.source, source);
});

test('a run that did not load leaves no run, whatever was shown before', () => {
  let s = afterRun();
  s = apply(s, { type: 'goTo', step: 5 }, { type: 'asked' });
  s = apply(s, { type: 'view', id: 1, view: view(5, 5) });
  s = apply(s, { type: 'runStarted' });
  s = update(s, {
    type: 'runOpened',
    id: s.lastRunId,
    result: { loaded: false, messages: 'bad\n', errorLine: 2 },
    source,
  });
  assert.equal(s.run, null);
  assert.equal(s.view, null);
  assert.equal(s.notLoaded, true);
  assert.deepEqual(s.loadError, { line: 2, message: 'bad' });
  assert.deepEqual(s.status, { key: 'notLoaded', kind: 'failed' });
});

test('answers for a run other than the one shown are dropped', () => {
  let s = afterRun();
  const started = update(s, { type: 'runStarted' });
  // The first run's open answer arriving after a second run was started.
  assert.equal(update(started, { type: 'runOpened', id: 1, result: loaded(9), source }), started);
  // A step of run 1 arriving after run 2 was shown.
  s = update(started, { type: 'runOpened', id: 2, result: loaded(7), source });
  assert.equal(update(s, { type: 'view', id: 1, view: view(3, 5) }), s);
  assert.equal(update(s, { type: 'view', id: 2, view: view(3, 7) }).view.step, 3);
});

test('steps asked for are clamped to the run and merged into the last', () => {
  let s = afterRun();
  assert.equal(update(initialState(), { type: 'goTo', step: 3 }).wanted, null, 'no run');
  for (const [asked, want] of [
    [-4, 0],
    [2.7, 2],
    [99, 5],
  ])
    assert.equal(update(s, { type: 'goTo', step: asked }).wanted, want);
  s = apply(s, { type: 'goTo', step: 2 }, { type: 'goTo', step: 4 });
  assert.equal(currentStep(s), 4);
  s = update(s, { type: 'asked' });
  assert.equal(s.wanted, null);
  assert.equal(currentStep(s), 0, 'the step shown until the answer comes');
});

test('an edit after a run says so; the engine restarting drops the run', () => {
  let s = afterRun();
  assert.equal(update(s, { type: 'program', text: s.program }), s, 'no change');
  assert.deepEqual(update(s, { type: 'program', text: 'pop' }).status, { key: 'changed' });
  assert.deepEqual(update(initialState(), { type: 'program', text: 'pop' }).status, {
    key: 'notRun',
  });
  s = update(s, { type: 'engineRestarted' });
  assert.equal(s.run, null);
  assert.equal(s.status.kind, 'failed');
});

test('breakpoint lines pick the addresses of their instructions', () => {
  const s = afterRun();
  assert.deepEqual(addressesOfLines(s.run, [1]), [0, 1]);
  assert.deepEqual(addressesOfLines(s.run, [2, 3]), [2]);
  assert.equal(update(s, { type: 'breakpoints', lines: [] }), s);
});

test('the store tells its subscribers of changes only', () => {
  const store = createStore(initialState());
  const seen = [];
  const stop = store.subscribe((s, p) => seen.push([s.stack, p.stack]));
  store.dispatch({ type: 'stack', text: '1 2' });
  store.dispatch({ type: 'stack', text: '1 2' });
  stop();
  store.dispatch({ type: 'stack', text: '3' });
  assert.deepEqual(seen, [['1 2', '']]);
  assert.equal(store.state.stack, '3');
  assert.throws(() => store.dispatch({ type: 'nonsense' }), /unknown action/);
});

test('a run is old once the program, the stack or its form differs from what it ran', () => {
  const s = afterRun();
  const fresh = { ...s, program: source.program, stack: source.stack, stackMode: source.stackMode };
  assert.equal(isStale(fresh), false);
  assert.deepEqual(statusOf(fresh), fresh.status);
  for (const edit of [
    { type: 'program', text: 'pop' },
    { type: 'stack', text: '9' },
    { type: 'stackMode', mode: 'file' },
  ]) {
    const edited = update(fresh, edit);
    assert.equal(isStale(edited), true, edit.type);
    assert.equal(statusOf(edited).key, 'stale', edit.type);
    // Stepping keeps saying so.
    const stepped = update(edited, { type: 'view', id: 1, view: view(1, 5) });
    assert.equal(statusOf(stepped).key, 'stale', edit.type);
  }
  assert.equal(isStale(initialState()), false);
});

test('breakpoints on lines without an instruction move to the next line that has one', () => {
  const { run } = afterRun(); // instructions on lines 1 and 3
  assert.equal(movedBreakpoints(run, [1, 3]), null);
  assert.deepEqual(movedBreakpoints(run, [2]), [3]);
  assert.deepEqual(movedBreakpoints(run, [2, 3]), [3]);
  assert.equal(movedBreakpoints(run, [9]), null, 'after the last instruction: stays');
  assert.equal(movedBreakpoints(null, [2]), null);
});

test('a late origin answer, or one for another cell, is dropped; predictions are counted', () => {
  let s = afterRun();
  const cell = { step: 0, index: 1, value: '2' };
  s = update(s, { type: 'select', cell });
  assert.deepEqual(s.origin, { pending: true });
  const origin = { step: 0, index: 1, op: '', line: -1, operands: [] };
  assert.equal(update(s, { type: 'origin', cell: { ...cell, index: 0 }, runId: 1, origin }), s);
  assert.equal(update(s, { type: 'origin', cell, runId: 2, origin }), s);
  assert.deepEqual(update(s, { type: 'origin', cell, runId: 1, origin }).origin, origin);
  s = apply(
    s,
    { type: 'predicted', right: true, value: '2', guess: '2' },
    { type: 'predicted', right: false, value: '3', guess: '4' },
  );
  assert.equal(s.predict.right, 1);
  assert.equal(s.predict.asked, 2);
  assert.deepEqual(update(s, { type: 'predicted', ask: true }).predict.asked, 2);
});

test('a link too long and a page error are notices; the run messages stay', () => {
  const s = afterRun(loaded(5, { messages: 'x\n' }));
  for (const a of [{ type: 'linkTooLong' }, { type: 'pageError', message: 'boom' }]) {
    const t = update(s, a);
    assert.deepEqual(t.messages, s.messages);
    assert.ok(t.notice);
  }
});
