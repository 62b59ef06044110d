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

const editorTheme = EditorView.theme({
  '&': { fontSize: '14px', border: '1px solid #8a8a8a', borderRadius: '4px', background: '#fff' },
  '&.cm-focused': { outline: '3px solid #1a4fa0', outlineOffset: '1px' },
  '.cm-scroller': {
    fontFamily: '"DejaVu Sans Mono", Menlo, Consolas, monospace',
    minHeight: '12em',
  },
  '.cm-content': { minHeight: '12em' },
  '.cm-sk-breakpoints': { cursor: 'pointer', minWidth: '1.2em', color: '#c0001a' },
  '.cm-sk-next': { background: '#ffe58a !important', boxShadow: 'inset 4px 0 0 #b37400' },
  '.cm-sk-last': { background: '#e3eefc' },
  '.cm-sk-next.cm-sk-last': { background: '#ffe58a !important' },
  '.cm-lintRange-error': { backgroundColor: '#fbdde1' },
});

// Makes the editor in parent with the given text. onRun is called on Ctrl+Enter, onChange(text)
// after each change of the text, onBreakpoints(lines) after each change of the breakpoints.
export function createEditor(parent, text, { onRun, onChange, onBreakpoints, label }) {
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
        EditorView.contentAttributes.of({ 'aria-label': label, 'aria-multiline': 'true' }),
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
