// SPDX-License-Identifier: MIT
// The page's state in one object, changed only by update(state, action), which returns a new
// object and never touches the old one; createStore holds the current state and tells its
// subscribers after each change. Answers from the engine carry the id of the run they belong to,
// and an answer for any other run is dropped here, so a late answer can never show an old run.

// The state of a page that has not run anything yet.
export function initialState({
  program = '',
  stack = '',
  stackMode = 'words',
  breakpoints = [],
  lang = 'sl',
  theme = 'system',
  large = false,
  embed = false,
} = {}) {
  return {
    program, // the editor's text
    stack, // the stack field's text
    stackMode, // "words" or "file"
    breakpoints, // 1-based lines of the editor that hold a breakpoint
    lang, // the page's own texts: "sl" or "en"
    theme, // "system", "light" or "dark"
    large, // large text, for a projector
    embed, // the page is embedded in a course page: the editor, the stack and the steps only
    lastRunId: 0, // the id given to the last run started
    opening: 0, // the id of the run being opened, 0 when none is
    runsDone: 0, // runs finished, shown or failed to start
    run: null, // the run shown: {id, total, endReason, endMessage, kind, instructions, source}
    notLoaded: false, // the last run's program or stack did not load
    loadError: { line: -1, message: '' }, // the line the load message names
    view: null, // the engine's state at the step shown
    wanted: null, // the step asked for while the engine is busy
    busy: false, // a request that moves the session is under way
    status: { key: 'notRun' }, // the status line: a text's key and its values
    messages: { text: '', bad: false }, // the run's messages, as the tool prints them
    downloads: false, // the run's trace and messages can be downloaded
    shareLink: '', // the link made last, '' before
    checking: false, // the exercise check is under way
    verdict: null, // {correct, score, report} of the last check
    notice: null, // a note of the page's own beside the messages: {key, args}
    restorable: null, // the saved work that an opened link replaced: {program, stack, ...}
    predict: { on: false, guess: '', right: 0, asked: 0, result: null },
    selected: null, // the stack cell selected: {step, index}
    origin: null, // where the selected cell came from, as the engine found it, or {pending}
  };
}

const sameCell = (a, b) => !!a && !!b && a.step === b.step && a.index === b.index;
const sameList = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);
const clamp = (n, lo, hi) => Math.max(lo, Math.min(hi, Math.trunc(n)));

function statusOfView(view) {
  return { key: 'step', kind: view.stopped ? view.reason : '' };
}

// Returns the state after `action`; an action that changes nothing returns `state` itself.
export function update(state, action) {
  switch (action.type) {
    case 'program':
      if (action.text === state.program) return state;
      return {
        ...state,
        program: action.text,
        status: state.run ? { key: 'changed' } : state.status,
      };
    case 'stack':
      return action.text === state.stack ? state : { ...state, stack: action.text };
    case 'stackMode':
      return action.mode === state.stackMode ? state : { ...state, stackMode: action.mode };
    case 'breakpoints':
      if (sameList(action.lines, state.breakpoints)) return state;
      return { ...state, breakpoints: [...action.lines] };
    case 'runStarted':
      return {
        ...state,
        lastRunId: state.lastRunId + 1,
        opening: state.lastRunId + 1,
        status: { key: 'running' },
      };
    case 'runOpened':
      return action.id === state.lastRunId ? opened(state, action) : state;
    case 'runEnded':
      return {
        ...state,
        runsDone: state.runsDone + 1,
        opening: action.id === state.opening ? 0 : state.opening,
      };
    case 'goTo':
      if (!state.run) return state;
      return { ...state, wanted: clamp(action.step, 0, state.run.total) };
    case 'asked':
      return { ...state, wanted: null };
    case 'busy':
      return { ...state, busy: action.on };
    case 'view':
      if (!state.run || action.id !== state.run.id) return state;
      return { ...state, view: action.view, status: statusOfView(action.view) };
    case 'runGone':
      return { ...state, run: null, view: null, wanted: null, selected: null, origin: null };
    case 'engineRestarted':
      return {
        ...state,
        run: null,
        view: null,
        wanted: null,
        status: { key: 'restarted', kind: 'failed' },
      };
    case 'pageError':
      return { ...state, notice: { key: 'pageError', args: [action.message] } };
    case 'progress':
      return {
        ...state,
        status: { key: 'preparing', name: action.name, percent: Math.round(action.fraction * 100) },
      };
    case 'downloaded':
      return state.view ? { ...state, status: statusOfView(state.view) } : state;
    case 'shared':
      return { ...state, shareLink: action.link, notice: null };
    case 'linkTooLong':
      return { ...state, notice: { key: 'linkTooLong', args: [] }, shareLink: '' };
    case 'lang':
    case 'theme':
    case 'large':
      return { ...state, [action.type]: action.value };
    case 'restorable':
      return { ...state, restorable: action.work };
    case 'predictOn':
      return { ...state, predict: { ...state.predict, on: action.on, result: null } };
    case 'guess':
      return { ...state, predict: { ...state.predict, guess: action.text } };
    case 'predicted': {
      const p = state.predict;
      if (action.ask) return { ...state, predict: { ...p, result: { ask: true } } };
      return {
        ...state,
        predict: {
          ...p,
          guess: '',
          right: p.right + (action.right ? 1 : 0),
          asked: p.asked + 1,
          result: { right: action.right, value: action.value, guess: action.guess },
        },
      };
    }
    case 'select':
      return { ...state, selected: action.cell, origin: action.cell ? { pending: true } : null };
    case 'origin':
      if (!sameCell(action.cell, state.selected) || action.runId !== state.run?.id) return state;
      return { ...state, origin: action.origin };
    case 'checkStarted':
      return { ...state, checking: true };
    case 'checked':
      return { ...state, verdict: { ...action.result } };
    case 'checkEnded':
      return { ...state, checking: false };
    default:
      throw new Error(`unknown action ${action.type}`);
  }
}

// The run `action.result` (the worker's answer to "open") becomes the one shown.
function opened(state, { id, result, source }) {
  const base = {
    ...state,
    messages: { text: result.messages, bad: result.messages.length > 0 },
    loadError: { line: result.errorLine, message: result.messages.trim() },
    downloads: true,
    wanted: null,
    selected: null,
    origin: null,
    notice: null,
  };
  if (!result.loaded) {
    return {
      ...base,
      run: null,
      view: null,
      notLoaded: true,
      status: { key: 'notLoaded', kind: 'failed' },
    };
  }
  const kind = result.endReason === 'end' ? '' : result.endReason;
  return {
    ...base,
    notLoaded: false,
    run: {
      id,
      total: result.state.total,
      endReason: result.endReason,
      endMessage: kind ? result.endMessage : '',
      kind,
      instructions: result.instructions,
      source,
    },
    view: result.state,
    status: statusOfView(result.state),
  };
}

// Whether the run shown was made from other text than the editor's, the stack field's and its
// form: its steps no longer match what the student sees.
export function isStale(state) {
  const r = state.run;
  if (!r) return false;
  const s = r.source;
  return s.program !== state.program || s.stack !== state.stack || s.stackMode !== state.stackMode;
}

// The status line's key: an old run says so on every step.
export function statusOf(state) {
  return isStale(state) ? { key: 'stale', kind: 'limit' } : state.status;
}

// The work to keep in the browser.
export function workOf(state) {
  const { program, stack, stackMode, breakpoints } = state;
  return { program, stack, stackMode, breakpoints };
}

// The breakpoint lines moved to the first line at or after each that holds an instruction of the
// run (a breakpoint after the last instruction stays); null when none moves.
export function movedBreakpoints(run, lines) {
  if (!run) return null;
  const withInst = [...new Set(run.instructions.map((i) => i.line))].sort((a, b) => a - b);
  let moved = false;
  const out = lines.map((l) => {
    const to = withInst.find((w) => w >= l);
    if (to === undefined || to === l) return l;
    moved = true;
    return to;
  });
  return moved ? [...new Set(out)].sort((a, b) => a - b) : null;
}

// The step the page is at or on its way to.
export function currentStep(state) {
  if (state.wanted !== null) return state.wanted;
  return state.view ? state.view.step : 0;
}

// The instruction addresses of the given 1-based lines in the run shown.
export function addressesOfLines(run, lines) {
  const want = new Set(lines);
  return run.instructions.filter((i) => want.has(i.line)).map((i) => i.address);
}

// Holds the state; dispatch(action) applies update and then calls each subscriber with the new
// state and the one before, unless nothing changed.
export function createStore(state, reducer = update) {
  const listeners = new Set();
  return {
    get state() {
      return state;
    },
    dispatch(action) {
      const prev = state;
      state = reducer(state, action);
      if (state !== prev) for (const l of listeners) l(state, prev);
      return state;
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
