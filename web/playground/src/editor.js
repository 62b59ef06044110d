// SPDX-License-Identifier: MIT
// The program editor: CodeMirror with the stack language, line numbers, a breakpoint gutter, the
// lines of the current step, and a load error marked on its line.
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { bracketMatching, indentOnInput } from '@codemirror/language';
import { setDiagnostics } from '@codemirror/lint';
import { EditorState, RangeSet, StateEffect, StateField } from '@codemirror/state';
import {
  Decoration,
  EditorView,
  GutterMarker,
  drawSelection,
  gutter,
  highlightActiveLine,
  highlightActiveLineGutter,
  highlightSpecialChars,
  hoverTooltip,
  keymap,
  lineNumbers,
} from '@codemirror/view';

import { stackLanguageSupport } from './stack-language.js';

const toggleBreakpoint = StateEffect.define({ map: (v, m) => ({ pos: m.mapPos(v.pos) }) });
const clearBreakpoints = StateEffect.define();

class Dot extends GutterMarker {
  constructor(className) {
    super();
    this.className = className;
  }
  toDOM() {
    const dot = document.createElement('span');
    dot.className = this.className;
    dot.textContent = '●';
    return dot;
  }
}
const breakpointMarker = new Dot('cm-sk-breakpoint');
const spacerMarker = new Dot('cm-sk-breakpoint-spacer');

const breakpointField = StateField.define({
  create: () => RangeSet.empty,
  update(set, tr) {
    set = set.map(tr.changes);
    for (const e of tr.effects) {
      if (e.is(clearBreakpoints)) set = RangeSet.empty;
      if (!e.is(toggleBreakpoint)) continue;
      let has = false;
      set.between(e.value.pos, e.value.pos, () => {
        has = true;
      });
      set = has
        ? set.update({ filter: (from) => from !== e.value.pos })
        : set.update({ add: [breakpointMarker.range(e.value.pos)] });
    }
    return set;
  },
});

function toggleAtLine(view, pos) {
  const line = view.state.doc.lineAt(pos);
  view.dispatch({ effects: toggleBreakpoint.of({ pos: line.from }) });
  return true;
}

const breakpointGutter = [
  breakpointField,
  gutter({
    class: 'cm-sk-breakpoints',
    markers: (v) => v.state.field(breakpointField),
    initialSpacer: () => spacerMarker,
    domEventHandlers: {
      mousedown(view, line) {
        toggleAtLine(view, line.from);
        return true;
      },
    },
  }),
];

// Lines of the current step: the next instruction and the one just executed.
const setStepLines = StateEffect.define();
const stepLineField = StateField.define({
  create: () => Decoration.none,
  update(deco, tr) {
    deco = deco.map(tr.changes);
    for (const e of tr.effects) {
      if (!e.is(setStepLines)) continue;
      const { next, last } = e.value;
      const lines = new Map();
      if (last > 0) lines.set(last, 'cm-sk-last');
      if (next > 0) lines.set(next, next === last ? 'cm-sk-next cm-sk-last' : 'cm-sk-next');
      const marks = [...lines]
        .filter(([l]) => l <= tr.state.doc.lines)
        .sort((x, y) => x[0] - y[0])
        .map(([l, cls]) => Decoration.line({ class: cls }).range(tr.state.doc.line(l).from));
      deco = Decoration.set(marks, true);
    }
    return deco;
  },
  provide: (f) => EditorView.decorations.from(f),
});

// Colours come from the page's style sheet, which sets them for the light and the dark theme.
const editorTheme = EditorView.theme({
  '&': {
    fontSize: 'var(--code-size)',
    border: '1px solid var(--line)',
    borderRadius: '4px',
    background: 'var(--field)',
    color: 'var(--fg)',
  },
  '.cm-gutters': { background: 'var(--gutter)', color: 'var(--muted)', borderColor: 'var(--line)' },
  '.cm-activeLine': { background: 'var(--cursor-line)' },
  '.cm-activeLineGutter': { background: 'var(--cursor-line)' },
  '.cm-cursor': { borderLeftColor: 'var(--fg)' },
  '&.cm-focused': { outline: '3px solid var(--accent)', outlineOffset: '1px' },
  '.cm-scroller': {
    fontFamily: '"DejaVu Sans Mono", Menlo, Consolas, monospace',
    minHeight: '12em',
  },
  '.cm-content': { minHeight: '12em' },
  '.cm-sk-breakpoints': { cursor: 'pointer', minWidth: '1.2em', color: 'var(--bad)' },
  '.cm-sk-next': { background: 'var(--next-line) !important', boxShadow: 'inset 4px 0 0 #b37400' },
  // The line just executed: green with a dashed edge, unlike the cursor line's pale blue.
  '.cm-sk-last': {
    background: 'var(--last-line) !important',
    boxShadow: 'inset 4px 0 0 var(--last-edge)',
  },
  '.cm-sk-next.cm-sk-last': { background: 'var(--next-line) !important' },
  '.cm-lintRange-error': { backgroundColor: 'var(--error-bg)' },
  '.cm-tooltip': {
    background: 'var(--field)',
    color: 'var(--fg)',
    border: '1px solid var(--line)',
  },
});

// Makes the editor in parent with the given text. onRun is called on Ctrl+Enter, onChange(text)
// after each change of the text, onBreakpoints(lines) after each change of the breakpoints.
// helpFor(word) gives the hover help of an instruction's keyword as an element, or null.
export function createEditor(parent, text, { onRun, onChange, onBreakpoints, label, helpFor }) {
  const help = hoverTooltip((view, pos) => {
    const { from, text: line } = view.state.doc.lineAt(pos);
    const at = pos - from;
    let a = at;
    let b = at;
    while (a > 0 && /\w/.test(line[a - 1])) a--;
    while (b < line.length && /\w/.test(line[b])) b++;
    const comment = line.indexOf('%');
    if (a === b || (comment >= 0 && comment < a)) return null;
    const dom = helpFor(line.slice(a, b));
    if (!dom) return null;
    return { pos: from + a, end: from + b, above: true, create: () => ({ dom }) };
  });
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: text,
      extensions: [
        breakpointGutter,
        lineNumbers(),
        highlightActiveLineGutter(),
        highlightSpecialChars(),
        history(),
        drawSelection(),
        indentOnInput(),
        bracketMatching(),
        highlightActiveLine(),
        stepLineField,
        help,
        stackLanguageSupport(),
        keymap.of([
          { key: 'Mod-Enter', run: () => (onRun(), true) },
          { key: 'F9', run: (v) => toggleAtLine(v, v.state.selection.main.head) },
          ...defaultKeymap,
          ...historyKeymap,
        ]),
        EditorView.updateListener.of((u) => {
          if (u.docChanged) onChange(u.state.doc.toString());
          const bps = u.state.field(breakpointField);
          if (bps !== u.startState.field(breakpointField)) onBreakpoints(breakpointLines(u.view));
        }),
        // Long lines wrap, so that the editor never scrolls sideways (a phone, large text).
        EditorView.lineWrapping,
        EditorView.contentAttributes.of({
          'aria-label': label,
          'aria-multiline': 'true',
          tabindex: '0',
        }),
        editorTheme,
      ],
    }),
  });
  return view;
}

export function editorText(view) {
  return view.state.doc.toString();
}

export function setEditorText(view, text) {
  view.dispatch({
    changes: { from: 0, to: view.state.doc.length, insert: text },
    effects: clearBreakpoints.of(null),
  });
}

// The 1-based lines that hold a breakpoint.
export function breakpointLines(view) {
  const lines = [];
  const set = view.state.field(breakpointField);
  for (let it = set.iter(); it.value; it.next()) lines.push(view.state.doc.lineAt(it.from).number);
  return lines;
}

// Puts the breakpoints on the given 1-based lines, and on no others.
export function setBreakpointLines(view, lines) {
  const doc = view.state.doc;
  const effects = [clearBreakpoints.of(null)];
  for (const l of lines)
    if (l <= doc.lines) effects.push(toggleBreakpoint.of({ pos: doc.line(l).from }));
  view.dispatch({ effects });
}

// Sets the editor's text and its breakpoints.
export function setEditorWork(view, text, lines) {
  setEditorText(view, text);
  setBreakpointLines(view, lines);
}

// Toggles the breakpoint on a 1-based line.
export function toggleBreakpointLine(view, lineNo) {
  toggleAtLine(view, view.state.doc.line(lineNo).from);
}

// Shows the next and last instruction's lines (-1: none) and brings the next one into view.
export function showStepLines(view, next, last) {
  const target = next > 0 ? next : last;
  const effects = [setStepLines.of({ next, last })];
  if (target > 0 && target <= view.state.doc.lines) {
    effects.push(EditorView.scrollIntoView(view.state.doc.line(target).from, { y: 'nearest' }));
  }
  view.dispatch({ effects });
}

// Marks a load error on a 1-based line (or clears the marks with line -1).
export function showLoadError(view, line, message) {
  const diagnostics = [];
  if (line > 0 && line <= view.state.doc.lines) {
    const l = view.state.doc.line(line);
    diagnostics.push({ from: l.from, to: l.to, severity: 'error', message });
  }
  view.dispatch(setDiagnostics(view.state, diagnostics));
}
