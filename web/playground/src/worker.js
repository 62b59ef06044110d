// SPDX-License-Identifier: MIT
// The engine's side of the page: runs in a Web Worker, owns the engine and the one open session,
// and answers the page's requests in the order they come. Texts cross to the page as strings
// (decoded from Windows-1250); bytes that the page downloads cross as Blobs.
import { createSkladar, decode1250 } from 'skladar-engine';

import { cp1250Codec, splitWords } from './text-codec.js';
import { answer, stateView } from './worker-protocol.js';

const kStackTop = 256; // items of the stack's top part sent with each state
const kBlobLines = 64; // trace lines asked for at a time for a download
const kBlobPart = 16 << 20; // bytes of a downloaded trace's part

const engineReady = createSkladar();
const codec = cp1250Codec(decode1250);
let session = null;
let messageBytes = new Uint8Array(0); // what the tool prints on stderr for the last run

const view = (s) => stateView(s, codec.decode, kStackTop);

function openSession(sk, { program, stack, stackMode }) {
  if (session) session.close();
  session = null;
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
  goTo: (sk, { step }) => view(session.goTo(step)),
  run: (sk, { breakpoints, direction }) => view(session.run({ breakpoints, direction })),
  lines: (sk, { first, count }) =>
    session.traceLines(first, count).map((l) => codec.decodeAscii(l)),
  grade: async (sk, { program, stack }) => {
    const files = { 'vhod.txt': codec.encode(stack), 'program.txt': codec.encode(program) };
    const r = await sk.grade({ files, input: 'vhod.txt', submission: 'program.txt' });
    return { correct: r.correct, score: r.score, report: codec.decode(r.report) };
  },
  traceBlob: (sk, args, progress) => traceBlob(progress),
  messagesBlob: () => new Blob([messageBytes], { type: 'text/plain;charset=windows-1250' }),
  encode: (sk, { text }) => codec.encode(text),
  decode: (sk, { bytes }) => codec.decode(bytes),
};

self.onmessage = (event) => answer(handlers, engineReady, event.data, (m) => self.postMessage(m));
