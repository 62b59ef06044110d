// SPDX-License-Identifier: MIT
// The engine's side of the page: runs in a Web Worker, owns the engine and the one open session,
// and answers the page's requests in the order they come. Texts cross to the page as strings
// (decoded from Windows-1250); bytes that the page downloads cross as Blobs.
import { createSkladar, decode1250 } from 'skladar-engine';

import { kComputed, opName, originOf } from './origin.js';
import { cp1250Codec, splitWords } from './text-codec.js';
import { Transfer, answer, stateView } from './worker-protocol.js';

const kStackTop = 256; // items of the stack's top part sent with each state
const kChangeShown = 32; // items of a step's change sent, of what it removed and of what it added
const kBlobLines = 64; // trace lines asked for at a time for a download
const kBlobPart = 16 << 20; // bytes of a downloaded trace's part
const kSpareBytes = 8 << 20; // bytes of buffers given back kept for reuse
const kSpareMin = 4096; // bytes of the shortest line worth a buffer of its own

const engineReady = createSkladar();
const codec = cp1250Codec(decode1250);
let session = null;
let ops = []; // the instruction names of the session's program, by address
let messageBytes = new Uint8Array(0); // what the tool prints on stderr for the last run
let traceTotal = 0; // the trace lines of the open session's run

const view = (s) => stateView(s, codec.decode, kStackTop);

// The items from `from` up, the top kChangeShown of them: {count, items, marks}.
function itemsFrom(s, from) {
  const first = Math.max(from, s.stack.length - kChangeShown);
  return {
    count: Math.max(0, s.stack.length - from),
    items: Array.from(s.stack.subarray(first)),
    marks: Array.from(s.marks.subarray(first)),
  };
}

// The state at step n with what its step changed: `removed`, the items of the stack before the
// step from changedFrom up, and `added`, those after it.
function viewWithChange(n) {
  if (n <= 0) return { ...view(session.goTo(0)), removed: null, added: null };
  const before = session.goTo(n - 1);
  const st = session.step();
  return {
    ...view(st),
    removed: itemsFrom(before, st.changedFrom),
    added: itemsFrom(st, st.changedFrom),
  };
}

// Buffers that the page gave back once it no longer needed the lines in them, reused for the
// next lines so that scrolling and jumping through long lines leave no garbage behind.
const spare = [];
let spareBytes = 0;

function giveBack(buffers) {
  for (const b of buffers || []) {
    if (!(b instanceof ArrayBuffer) || b.byteLength < kSpareMin) continue;
    if (spareBytes + b.byteLength > kSpareBytes) continue;
    spare.push(b);
    spareBytes += b.byteLength;
  }
}

// Whether `bytes` (a Uint8Array) are all ASCII, looked at four bytes at a time where they are
// aligned: a line of a deep stack has 120000 of them.
function isAscii(bytes) {
  const head = Math.min(bytes.length, (4 - (bytes.byteOffset % 4)) % 4);
  const words = (bytes.length - head) >> 2;
  const body = new Uint32Array(bytes.buffer, bytes.byteOffset + head, words);
  let any = 0;
  for (let i = 0; i < words; i++) any |= body[i];
  for (let i = 0; i < head; i++) any |= bytes[i];
  for (let i = head + 4 * words; i < bytes.length; i++) any |= bytes[i];
  return (any & 0x80808080) === 0;
}

// Trace line n for the page: its bytes when it is ASCII (almost always), which move to the page
// without a copy and without a string in the worker, else its decoded text. A long line goes into
// the largest spare buffer when it has room, or into a new one with room to spare, so that the
// buffer fits the next lines too when it comes back.
function traceLine(n) {
  let k = -1;
  for (let i = 0; i < spare.length; i++)
    if (k < 0 || spare[i].byteLength > spare[k].byteLength) k = i;
  const into = k >= 0 ? new Uint8Array(spare[k]) : undefined;
  let bytes = session.traceLine(n, into);
  const ascii = isAscii(bytes);
  if (into && bytes.buffer === into.buffer) {
    if (bytes.length < kSpareMin || !ascii) return ascii ? bytes.slice() : codec.decode(bytes);
    spareBytes -= into.byteLength;
    spare.splice(k, 1);
  } else if (bytes.length >= kSpareMin && ascii) {
    const roomy = new Uint8Array(bytes.length + (bytes.length >> 3));
    roomy.set(bytes);
    bytes = roomy.subarray(0, bytes.length);
  }
  return ascii ? bytes : codec.decode(bytes);
}

const buffersOf = (lines) => lines.filter((l) => typeof l !== 'string').map((l) => l.buffer);

// The state at step n with its change and `row`, the trace line of its step (none at step 0):
// the line the page shows first after a jump comes with the jump.
function viewWithRow(n) {
  const v = viewWithChange(n);
  if (v.step === 0) return v;
  const row = traceLine(v.step - 1);
  return new Transfer({ ...v, row }, buffersOf([row]));
}

function openSession(sk, { program, stack, stackMode }) {
  if (session) session.close();
  session = null;
  traceTotal = 0;
  const programBytes = codec.encode(program);
  const words = stackMode === 'file' ? null : splitWords(stack);
  if (words && words.length === 1 && words[0].startsWith('@'))
    return fileWord(sk, programBytes, words[0]);
  const opened = words
    ? sk.openSession({ program: programBytes, words })
    : sk.openSession({ program: programBytes, stackFile: codec.encode(stack) });
  if (!opened.loaded) {
    messageBytes = opened.messages;
    const result = {
      loaded: false,
      messages: codec.decode(opened.messages),
      errorLine: opened.errorLine,
    };
    opened.close();
    return result;
  }
  session = opened;
  ops = opened.instructions().map((i) => opName(i.text));
  messageBytes = opened.stderrBytes();
  const end = opened.goTo(opened.state().total);
  traceTotal = end.total;
  return {
    loaded: true,
    messages: codec.decode(messageBytes),
    errorLine: -1,
    instructions: opened.instructions(),
    endReason: end.reason,
    endMessage: codec.decode(end.message),
    state: viewWithChange(0),
  };
}

// The whole trace as a Blob of parts of about kBlobPart bytes each, so that a trace of a gigabyte
// never stands in the worker's memory at once; progress(fraction) is told after each part.
// One stack word that begins with "@" names a stack file for the tool; the page has none to give
// it, so the run is the tool's own with the program alone: its load message, or the message that
// the stack file cannot be opened.
async function fileWord(sk, programBytes, word) {
  const probe = sk.openSession({ program: programBytes, words: [] });
  const errorLine = probe.errorLine;
  probe.close();
  const r = await sk.trace({ files: { 'program.txt': programBytes }, args: ['program.txt', word] });
  messageBytes = r.stderr;
  return { loaded: false, messages: codec.decode(r.stderr), errorLine };
}

// Runs to the next (direction 1) or previous (-1) arrival at a breakpoint line: a state whose next
// instruction is on one of `lines` and came there from another line or by a jump, so that a line
// of several instructions stops once each time it is reached. Returns the step.
function runToLine(breakpoints, direction, lines) {
  const onLines = new Set(lines);
  for (;;) {
    const st = session.run({ breakpoints, direction });
    if (st.step === 0 || st.stopped) return st.step;
    if (!onLines.has(st.line)) return st.step;
    const arrived = st.lastLine !== st.line || st.lastPc + 1 !== st.pc;
    if (arrived) return st.step;
  }
}

function traceBlob(progress) {
  const parts = [];
  if (session) {
    const total = session.state().total;
    let pending = [];
    let size = 0;
    const flush = () => {
      const part = new Uint8Array(size);
      let at = 0;
      for (const l of pending) {
        part.set(l, at);
        part[at + l.length] = 0x0a;
        at += l.length + 1;
      }
      parts.push(new Blob([part]));
      pending = [];
      size = 0;
    };
    for (let first = 0; first < total; first += kBlobLines) {
      for (const l of session.traceLines(first, Math.min(kBlobLines, total - first))) {
        pending.push(l);
        size += l.length + 1;
        if (size >= kBlobPart) flush();
      }
      progress(Math.min(1, (first + kBlobLines) / total));
    }
    if (size > 0) flush();
  }
  return new Blob(parts, { type: 'text/plain;charset=windows-1250' });
}

const handlers = {
  open: (sk, args) => openSession(sk, args),
  goTo: (sk, { step }) => viewWithRow(Math.max(0, Math.min(session.state().total, step))),
  run: (sk, { breakpoints, direction, lines }) =>
    viewWithRow(runToLine(breakpoints, direction, lines)),
  origin: (sk, { step, index }) => {
    const at = session.state().step;
    try {
      const o = originOf(session, ops, step, index);
      if (!o || o.step === 0) return o && { ...o, op: '', line: -1, operands: [] };
      const made = session.goTo(o.step);
      const op = ops[made.lastPc];
      const operands = kComputed.has(op)
        ? [
            { step: o.step - 1, index: o.index },
            { step: o.step - 1, index: o.index + 1 },
          ]
        : [];
      return { ...o, op, line: made.lastLine, operands };
    } finally {
      session.goTo(at);
    }
  },
  // The lines first..first+count-1 (within the trace); `recycled` are buffers of lines sent
  // before that the page gives back.
  lines: (sk, { first, count, recycled }) => {
    giveBack(recycled);
    const lines = [];
    for (let n = Math.max(0, first); n < Math.min(traceTotal, first + count); n++)
      lines.push(traceLine(n));
    return new Transfer(lines, buffersOf(lines));
  },
  grade: async (sk, { program, stack }) => {
    const files = { 'vhod.txt': codec.encode(stack), 'program.txt': codec.encode(program) };
    const r = await sk.grade({ files, input: 'vhod.txt', submission: 'program.txt' });
    return { correct: r.correct, score: r.score, report: codec.decode(r.report) };
  },
  // The exercise's expected final stack beside the program's, both as the tool prints items.
  compare: (sk, { program, stack }) => {
    const items = (s) => Array.from(s.stack, (v, i) => (s.marks[i] ? 'mark' : String(v))).join(' ');
    const input = sk.openSession({ program: new Uint8Array(0), stackFile: codec.encode(stack) });
    const run = sk.openSession({ program: codec.encode(program), stackFile: codec.encode(stack) });
    try {
      let expected = null;
      if (input.loaded) {
        const st = input.state();
        const n = st.stack.length ? st.stack[st.stack.length - 1] : -1;
        const isMark = st.stack.length && st.marks[st.stack.length - 1];
        if (!isMark && n >= 0 && n <= st.stack.length - 1) {
          const rest = {
            stack: Array.from(st.stack).slice(0, -1),
            marks: Array.from(st.marks).slice(0, -1),
          };
          const cut = rest.stack.length - n;
          expected = items({
            stack: [...rest.stack.slice(0, cut), ...rest.stack.slice(cut).reverse()],
            marks: [...rest.marks.slice(0, cut), ...rest.marks.slice(cut).reverse()],
          });
        }
      }
      let actual = null;
      if (run.loaded) {
        const end = run.goTo(run.state().total);
        if (end.reason === 'end') actual = items(end);
      }
      return { expected, actual };
    } finally {
      input.close();
      run.close();
    }
  },
  traceBlob: (sk, args, progress) => traceBlob(progress),
  messagesBlob: () => new Blob([messageBytes], { type: 'text/plain;charset=windows-1250' }),
  encode: (sk, { text }) => codec.encode(text),
  decode: (sk, { bytes }) => codec.decode(bytes),
};

self.onmessage = (event) =>
  answer(handlers, engineReady, event.data, (m, transfer) => self.postMessage(m, transfer || []));
