// SPDX-License-Identifier: MIT
// The page's state in one object, changed only by update(state, action), which returns a new
// object and never touches the old one; createStore holds the current state and tells its
// subscribers after each change. Answers from the engine carry the id of the run they belong to,
// and an answer for any other run is dropped here, so a late answer can never show an old run.

// The state of a page that has not run anything yet.
export function initialState({ program = '', stack = '', stackMode = 'words' } = {}) {
  return {
    program, // the editor's text
    stack, // the stack field's text
    stackMode, // "words" or "file"
    breakpoints: [], // 1-based lines of the editor that hold a breakpoint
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
  };
}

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
    case 'engineRestarted':
      return {
        ...state,
        run: null,
        view: null,
        wanted: null,
        status: { key: 'restarted', kind: 'failed' },
      };
    case 'pageError':
      return {
        ...state,
        messages: { text: `Napaka v delovanju strani: ${action.message}`, bad: true },
      };
    case 'progress':
      return {
        ...state,
        status: { key: 'preparing', name: action.name, percent: Math.round(action.fraction * 100) },
      };
    case 'downloaded':
      return state.view ? { ...state, status: statusOfView(state.view) } : state;
    case 'shared':
      return { ...state, shareLink: action.link };
    case 'linkTooLong':
      return {
        ...state,
        messages: { text: 'Program in sklad sta predolga za povezavo.', bad: true },
      };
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
