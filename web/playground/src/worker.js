// The engine's side of the page: runs in a Web Worker, owns the engine and the one open session,
// and answers the page's requests in the order they come. Texts cross to the page as strings
// (decoded from Windows-1250); bytes that the page downloads cross as Blobs.
import { createSkladar, decode1250 } from 'skladar-engine';

import { cp1250Codec, splitWords } from './text-codec.js';

const kStackTop = 256;  // items of the stack's top part sent with each state
const kBlobPart = 4096;  // trace lines per part of a downloaded trace

const engineReady = createSkladar();
const codec = cp1250Codec(decode1250);
let session = null;
let messageBytes = new Uint8Array(0);  // what the tool prints on stderr for the last run

function view(s) {
  const from = Math.max(0, s.stack.length - kStackTop);
  return {
    step: s.step,
    total: s.total,
    pc: s.pc,
    line: s.line,
    lastPc: s.lastPc,
    lastLine: s.lastLine,
    count: s.stack.length,
    topFrom: from,
    top: Array.from(s.stack.subarray(from)),
    marks: Array.from(s.marks.subarray(from)),
    changedFrom: s.changedFrom,
    stopped: s.stopped,
    reason: s.reason,
    message: codec.decode(s.message),
  };
}

function openSession(sk, { program, stack, stackMode }) {
  if (session) session.close();
  session = null;
  const programBytes = codec.encode(program);
  const opened =
    stackMode === 'file'
      ? sk.openSession({ program: programBytes, stackFile: codec.encode(stack) })
      : sk.openSession({ program: programBytes, words: splitWords(stack) });
  if (!opened.loaded) {
    messageBytes = opened.messages;
    const result = { loaded: false, messages: codec.decode(opened.messages), errorLine: opened.errorLine };
    opened.close();
    return result;
  }
  session = opened;
  messageBytes = opened.stderrBytes();
  const end = opened.goTo(opened.state().total);
  return {
    loaded: true,
    messages: codec.decode(messageBytes),
    errorLine: -1,
    instructions: opened.instructions(),
    endReason: end.reason,
    endMessage: codec.decode(end.message),
    state: view(opened.goTo(0)),
  };
}

function traceBlob() {
  const parts = [];
  if (session) {
    const total = session.state().total;
    for (let first = 0; first < total; first += kBlobPart) {
      const lines = session.traceLines(first, Math.min(kBlobPart, total - first));
      let size = 0;
      for (const l of lines) size += l.length + 1;
      const part = new Uint8Array(size);
      let at = 0;
      for (const l of lines) {
        part.set(l, at);
        part[at + l.length] = 0x0a;
        at += l.length + 1;
      }
      parts.push(part);
    }
  }
  return new Blob(parts, { type: 'text/plain;charset=windows-1250' });
}

const handlers = {
  open: (sk, args) => openSession(sk, args),
  goTo: (sk, { step }) => view(session.goTo(step)),
  run: (sk, { breakpoints, direction }) => view(session.run({ breakpoints, direction })),
  lines: (sk, { first, count }) => session.traceLines(first, count).map((l) => codec.decodeAscii(l)),
  grade: async (sk, { program, stack }) => {
    const files = { 'vhod.txt': codec.encode(stack), 'program.txt': codec.encode(program) };
    const r = await sk.grade({ files, input: 'vhod.txt', submission: 'program.txt' });
    return { correct: r.correct, score: r.score, report: codec.decode(r.report) };
  },
  traceBlob: () => traceBlob(),
  messagesBlob: () => new Blob([messageBytes], { type: 'text/plain;charset=windows-1250' }),
  encode: (sk, { text }) => codec.encode(text),
  decode: (sk, { bytes }) => codec.decode(bytes),
};

self.onmessage = async (event) => {
  const { id, op, args } = event.data;
  try {
    const sk = await engineReady;
    const result = await handlers[op](sk, args || {});
    self.postMessage({ id, result });
  } catch (e) {
    self.postMessage({ id, error: String((e && e.message) || e) });
  }
};
