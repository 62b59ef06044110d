// SPDX-License-Identifier: MIT
// The engine's JavaScript interface: the tool, Grade and stepping sessions over the WebAssembly
// build. All byte data are Uint8Arrays; texts of the tool are Windows-1250 bytes.

// Windows-1250 bytes 0x80 to 0xFF as Unicode code points, from the code page's one table,
// kCp1250High (text/cp1250_table.inc, which web/build.sh puts before this file). Here the five
// bytes that the code page leaves undefined stand for themselves (0x81 is U+0081), so that
// decoding loses no byte.
const kHigh1250 = kCp1250High.map((code, i) => (code === 0xfffd ? 0x80 + i : code));

/** Decodes Windows-1250 bytes (a Uint8Array) into a string. */
export function decode1250(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 4096) {
    const codes = [];
    const end = Math.min(bytes.length, i + 4096);
    for (let j = i; j < end; j++)
      codes.push(bytes[j] < 0x80 ? bytes[j] : kHigh1250[bytes[j] - 0x80]);
    text += String.fromCharCode(...codes);
  }
  return text;
}

const kEncode1250 = new Map(kHigh1250.map((code, i) => [code, 0x80 + i]));

/** Encodes a string as Windows-1250 bytes; characters outside the code page become "?". */
export function encode1250(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    bytes[i] = c < 0x80 ? c : (kEncode1250.get(c) ?? 0x3f);
  }
  return bytes;
}

const kReasons = ['', 'end', 'failed', 'limit'];

// The fields of the session's state block that Session reads.
const kStateFields = [
  'step',
  'total',
  'pc',
  'line',
  'lastPc',
  'lastLine',
  'changedFrom',
  'stop',
  'count',
  'items',
  'message',
  'messageSize',
];

// The session's state block as the module describes it (SkStateFields: its int32 fields' names
// in order); read(heap32, at) gives the block at word `at` as an object of those names. A module
// whose block lacks a field read here is refused at once.
function stateLayout(mod) {
  const at = mod._SkStateFields();
  const end = mod.HEAPU8.indexOf(0, at);
  const names = new TextDecoder('latin1').decode(mod.HEAPU8.subarray(at, end)).trim().split(' ');
  const missing = kStateFields.filter((n) => !names.includes(n));
  if (missing.length > 0) throw new Error(`the module's state block lacks ${missing.join(', ')}`);
  return {
    names,
    read(heap32, word) {
      const block = {};
      for (let i = 0; i < names.length; i++) block[names[i]] = heap32[word + i];
      return block;
    },
  };
}
const kWork = '/.skladar';
const kReport = `${kWork}/report`;

function concat(chunks) {
  let size = 0;
  for (const c of chunks) size += c.length;
  const all = new Uint8Array(size);
  let at = 0;
  for (const c of chunks) {
    all.set(c, at);
    at += c.length;
  }
  return all;
}

function entries(files) {
  if (files === undefined || files === null) return [];
  return files instanceof Map ? [...files.entries()] : Object.entries(files);
}

/** Resolves to the engine: { trace, grade, openSession, decode1250, encode1250 }. */
export async function createSkladar() {
  const mod = await createSkladarModule({ print: () => {}, printErr: () => {} });
  const FS = mod.FS;
  const textEncoder = new TextEncoder();

  // What the module's file system starts with goes (but for /proc, which cannot), so that only the
  // files of a call can be opened. The standard streams stay open, unused.
  const removeTree = (path) => {
    const stat = FS.lstat(path);
    if (FS.isDir(stat.mode)) {
      for (const name of FS.readdir(path)) {
        if (name !== '.' && name !== '..') removeTree(`${path === '/' ? '' : path}/${name}`);
      }
      if (path !== '/') FS.rmdir(path);
    } else {
      FS.unlink(path);
    }
  };
  FS.chdir('/');
  for (const name of FS.readdir('/')) {
    if (!['.', '..', 'proc'].includes(name)) removeTree(`/${name}`);
  }

  // Output of the C side arrives here in blocks, as views of its memory that are valid only during
  // the call: stream 1 the trace, 2 the messages.
  let sink = null;
  mod.skEmit = (fd, bytes) => {
    if (sink !== null) sink(fd, bytes);
  };
  const collect = (onStdout) => {
    const out = [];
    const err = [];
    sink = (fd, bytes) => {
      if (fd === 2) err.push(bytes.slice());
      else if (onStdout) onStdout(bytes);
      else out.push(bytes.slice());
    };
    return () => {
      sink = null;
      return { stdout: concat(out), stderr: concat(err) };
    };
  };

  // Memory for the C side, freed together.
  const withMemory = (fn) => {
    const blocks = [];
    const alloc = (bytes) => {
      const p = mod._malloc(Math.max(1, bytes.length + 1));
      mod.HEAPU8.set(bytes, p);
      mod.HEAPU8[p + bytes.length] = 0;
      blocks.push(p);
      return p;
    };
    const allocWords = (words) => {
      const p = mod._malloc(Math.max(4, 4 * words.length));
      blocks.push(p);
      const pointers = words.map(alloc);
      mod.HEAP32.set(pointers, p >> 2);
      return p;
    };
    try {
      return fn(alloc, allocWords);
    } finally {
      for (const p of blocks) mod._free(p);
    }
  };
  const layout = stateLayout(mod);
  const asBytes = (value, encode) => (value instanceof Uint8Array ? value : encode(String(value)));
  const utf8 = (text) => textEncoder.encode(text);

  // Puts `files` into the file system for the length of `fn`.
  const withFiles = (files, fn) => {
    const made = [];
    try {
      for (const [name, bytes] of entries(files)) {
        try {
          const parts = name.split('/');
          let dir = name.startsWith('/') ? '' : '.';
          for (const part of parts.slice(0, -1)) {
            if (part === '') continue;
            dir = `${dir}/${part}`;
            if (FS.analyzePath(dir).exists) continue;
            FS.mkdir(dir);
            made.push(dir);
          }
          FS.writeFile(name, bytes);
          made.push(name);
        } catch (e) {
          // A name that cannot be made is a file that cannot be opened.
        }
      }
      return fn();
    } finally {
      for (const path of made.reverse()) {
        try {
          removeTree(path);
        } catch (e) {
          // gone with its directory
        }
      }
    }
  };

  const trace = ({ files, args = [], onStdout } = {}) =>
    withFiles(files, () =>
      withMemory((alloc, allocWords) => {
        const argv = ['skladar', ...args].map((a) => asBytes(a, utf8));
        const finish = collect(onStdout);
        let status = -1;
        try {
          status = mod._SkTool(argv.length, allocWords(argv));
        } finally {
          sink = null;
        }
        return { ...finish(), status };
      }),
    );

  const grade = ({ files, input, submission } = {}) =>
    withFiles(files, () =>
      withMemory((alloc) => {
        FS.mkdir(kWork);
        try {
          const name = (n) => (n === null || n === undefined ? 0 : alloc(asBytes(n, utf8)));
          const score = alloc(new Uint8Array(4));
          const correct =
            mod._SkGrade(name(input), name(submission), alloc(utf8(kReport)), score) === 1;
          const points = mod.HEAP32[score >> 2];
          const report = FS.analyzePath(kReport).exists ? FS.readFile(kReport) : new Uint8Array();
          return { correct, score: points, report: new Uint8Array(report) };
        } finally {
          removeTree(kWork);
        }
      }),
    );

  const openSession = ({ program, words, stackFile } = {}) => {
    const ptr = withMemory((alloc, allocWords) => {
      const prog = program ?? new Uint8Array();
      if (stackFile !== undefined && stackFile !== null) {
        return mod._SkOpen(alloc(prog), prog.length, 0, 0, alloc(stackFile), stackFile.length);
      }
      const list = (words ?? []).map((w) => asBytes(w, encode1250));
      return mod._SkOpen(alloc(prog), prog.length, allocWords(list), list.length, 0, 0);
    });
    return new Session(mod, ptr, collect, layout);
  };

  return { trace, grade, openSession, decode1250, encode1250 };
}

/** A stepping session; see web/engine/README.md. */
class Session {
  constructor(mod, ptr, collect, layout) {
    this.mod = mod;
    this.layout = layout;
    this.ptr = ptr;
    this.collect = collect;
    this.loaded = mod._SkLoaded(ptr) === 1;
    this.errorLine = mod._SkErrorLine(ptr);
    this.errorAt =
      mod._SkErrorAt(ptr, 0) < 0
        ? null
        : {
            line: mod._SkErrorAt(ptr, 0),
            column: mod._SkErrorAt(ptr, 1),
            length: mod._SkErrorAt(ptr, 2),
          };
    this.messages = this.loaded ? new Uint8Array() : this.stderrBytes();
  }

  live() {
    if (this.ptr === 0) throw new Error('the session is closed');
    return this.ptr;
  }

  text(p) {
    const size = this.mod._SkTextSize(this.ptr);
    return this.mod.HEAPU8.slice(p, p + size);
  }

  instructions() {
    const text = new TextDecoder('latin1').decode(this.text(this.mod._SkInstructions(this.live())));
    return text
      .split('\n')
      .filter((l) => l !== '')
      .map((l) => {
        const [address, line, label, ...rest] = l.split(' ');
        return {
          address: Number(address),
          line: Number(line),
          text: rest.join(' '),
          label: label === '-' ? '' : label,
        };
      });
  }

  state() {
    const mod = this.mod;
    const at = mod._SkState(this.live()) >> 2;
    const {
      step,
      total,
      pc,
      line,
      lastPc,
      lastLine,
      changedFrom,
      stop,
      count,
      items,
      message,
      messageSize,
    } = this.layout.read(mod.HEAP32, at);
    const stack = new Int32Array(count);
    const marks = new Uint8Array(count);
    const words = mod.HEAP32;
    const bytes = mod.HEAPU8;
    for (let i = 0; i < count; i++) {
      marks[i] = bytes[items + 8 * i];
      stack[i] = marks[i] ? 0 : words[(items >> 2) + 2 * i + 1];
    }
    const reason = kReasons[stop];
    return {
      step,
      total,
      pc,
      line,
      lastPc,
      lastLine,
      stack,
      marks,
      changedFrom,
      stopped: step === total,
      reason,
      end: reason === 'end',
      failed: reason === 'failed',
      limit: reason === 'limit',
      message: bytes.slice(message, message + messageSize),
    };
  }

  step() {
    this.mod._SkStep(this.live());
    return this.state();
  }

  goTo(n) {
    this.mod._SkGoTo(this.live(), Math.trunc(Number(n)) | 0);
    return this.state();
  }

  run({ breakpoints = [], direction = 1 } = {}) {
    const mod = this.mod;
    const list = [...breakpoints].map((b) => Math.trunc(Number(b)) | 0);
    const p = mod._malloc(Math.max(4, 4 * list.length));
    try {
      mod.HEAP32.set(list, p >> 2);
      mod._SkRun(this.live(), p, list.length, direction < 0 ? -1 : 1);
    } finally {
      mod._free(p);
    }
    return this.state();
  }

  traceLines(first, count) {
    const lines = [];
    const { total } = this.layout.read(this.mod.HEAP32, this.mod._SkState(this.live()) >> 2);
    const end = Math.min(total, first + count);
    for (let n = Math.max(0, first); n < end; n++) lines.push(this.traceLine(n));
    return lines;
  }

  traceLine(n, into) {
    const { total } = this.layout.read(this.mod.HEAP32, this.mod._SkState(this.live()) >> 2);
    const at = Math.trunc(Number(n));
    if (!(at >= 0 && at < total)) throw new RangeError(`no trace line ${n} of ${total}`);
    const p = this.mod._SkLine(this.ptr, at);
    const size = this.mod._SkTextSize(this.ptr) - 1;
    const target = into instanceof Uint8Array && into.length >= size ? into : new Uint8Array(size);
    target.set(this.mod.HEAPU8.subarray(p, p + size));
    return target.subarray(0, size);
  }

  traceBytes() {
    const finish = this.collect();
    let result;
    try {
      this.mod._SkTrace(this.live());
    } finally {
      result = finish();
    }
    return result.stdout;
  }

  stderrBytes() {
    return this.text(this.mod._SkMessages(this.live()));
  }

  close() {
    if (this.ptr !== 0) this.mod._SkClose(this.ptr);
    this.ptr = 0;
  }
}
