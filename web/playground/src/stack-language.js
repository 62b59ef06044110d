// SPDX-License-Identifier: MIT
// Highlighting for the stack language: keywords in any case, label definitions, the label of a
// jnz, push's number, parentheses and % comments. Only colours (the page's style sheet sets them
// for each theme): what loads is the engine's say.
import { HighlightStyle, StreamLanguage, syntaxHighlighting } from '@codemirror/language';
import { tags } from '@lezer/highlight';

const kKeywords = new Set([
  'exch',
  'dup',
  'pop',
  'copy',
  'index',
  'roll',
  'push',
  'add',
  'sub',
  'mul',
  'lt',
  'le',
  'gt',
  'ge',
  'eq',
  'ne',
  'mark',
  'counttomark',
  'cleartomark',
  'jnz',
]);

const stackLanguage = StreamLanguage.define({
  name: 'skladar',
  startState: () => ({ afterJnz: 0 }),
  token(stream, state) {
    if (stream.eatSpace()) return null;
    if (stream.eat('%')) {
      stream.skipToEnd();
      return 'comment';
    }
    if (stream.eat('(')) {
      if (state.afterJnz === 1) state.afterJnz = 2;
      return 'paren';
    }
    if (stream.eat(')')) {
      state.afterJnz = 0;
      return 'paren';
    }
    if (stream.eat(':')) return 'punctuation';
    if (stream.match(/^-?[0-9]+/)) return 'number';
    if (stream.match(/^[A-Za-z_][A-Za-z0-9_]*/)) {
      const word = stream.current();
      if (state.afterJnz === 2) return 'labelName';
      if (stream.match(/^[ \t\v\f]*:/, false)) return 'labelName';
      if (kKeywords.has(word.toLowerCase())) {
        state.afterJnz = word.toLowerCase() === 'jnz' ? 1 : 0;
        return 'keyword';
      }
      return 'variableName';
    }
    stream.next();
    return 'invalid';
  },
  languageData: { commentTokens: { line: '%' } },
});

const stackHighlight = HighlightStyle.define([
  { tag: tags.keyword, color: 'var(--code-keyword)', fontWeight: 'bold' },
  { tag: tags.labelName, color: 'var(--code-label)' },
  { tag: tags.number, color: 'var(--code-number)' },
  { tag: tags.comment, color: 'var(--code-comment)', fontStyle: 'italic' },
  { tag: tags.paren, color: 'var(--code-paren)' },
  { tag: tags.invalid, color: 'var(--bad)', textDecoration: 'underline wavy' },
]);

// The language and its colours, as one editor extension.
export function stackLanguageSupport() {
  return [stackLanguage, syntaxHighlighting(stackHighlight)];
}
