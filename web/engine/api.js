// SPDX-License-Identifier: MIT
// The engine's JavaScript interface: the tool, Grade and stepping sessions over the WebAssembly
// build. All byte data are Uint8Arrays; texts of the tool are Windows-1250 bytes.

// Windows-1250 bytes 0x80 to 0xFF as Unicode code points; the five bytes that the code page
// leaves undefined stand for themselves.
const kHigh1250 = [
  0x20ac, 0x0081, 0x201a, 0x0083, 0x201e, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015a, 0x0164, 0x017d, 0x0179,
  0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122, 0x0161, 0x203a, 0x015b, 0x0165, 0x017e, 0x017a,
  0x00a0, 0x02c7, 0x02d8, 0x0141, 0x00a4, 0x0104, 0x00a6, 0x00a7, 0x00a8, 0x00a9, 0x015e, 0x00ab, 0x00ac, 0x00ad, 0x00ae, 0x017b,
  0x00b0, 0x00b1, 0x02db, 0x0142, 0x00b4, 0x00b5, 0x00b6, 0x00b7, 0x00b8, 0x0105, 0x015f, 0x00bb, 0x013d, 0x02dd, 0x013e, 0x017c,
  0x0154, 0x00c1, 0x00c2, 0x0102, 0x00c4, 0x0139, 0x0106, 0x00c7, 0x010c, 0x00c9, 0x0118, 0x00cb, 0x011a, 0x00cd, 0x00ce, 0x010e,
  0x0110, 0x0143, 0x0147, 0x00d3, 0x00d4, 0x0150, 0x00d6, 0x00d7, 0x0158, 0x016e, 0x00da, 0x0170, 0x00dc, 0x00dd, 0x0162, 0x00df,
  0x0155, 0x00e1, 0x00e2, 0x0103, 0x00e4, 0x013a, 0x0107, 0x00e7, 0x010d, 0x00e9, 0x0119, 0x00eb, 0x011b, 0x00ed, 0x00ee, 0x010f,
  0x0111, 0x0144, 0x0148, 0x00f3, 0x00f4, 0x0151, 0x00f6, 0x00f7, 0x0159, 0x016f, 0x00fa, 0x0171, 0x00fc, 0x00fd, 0x0163, 0x02d9,
];

/** Decodes Windows-1250 bytes (a Uint8Array) into a string. */
export function decode1250(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 4096) {
    const codes = [];
    const end = Math.min(bytes.length, i + 4096);
    for (let j = i; j < end; j++) codes.push(bytes[j] < 0x80 ? bytes[j] : kHigh1250[bytes[j] - 0x80]);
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
    bytes[i] = c < 0x80 ? c : kEncode1250.get(c) ?? 0x3f;
  }
  return bytes;
}

const kReasons = ["", "end", "failed", "limit"];
const kWork = "/.skladar";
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
        if (name !== "." && name !== "..") removeTree(`${path === "/" ? "" : path}/${name}`);
      }
      if (path !== "/") FS.rmdir(path);
    } else {
      FS.unlink(path);
    }
  };
  FS.chdir("/");
  for (const name of FS.readdir("/")) {
    if (![".", "..", "proc"].includes(name)) removeTree(`/${name}`);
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
  const asBytes = (value, encode) => (value instanceof Uint8Array ? value : encode(String(value)));
  const utf8 = (text) => textEncoder.encode(text);

  // Puts `files` into the file system for the length of `fn`.
  const withFiles = (files, fn) => {
    const made = [];
    try {
      for (const [name, bytes] of entries(files)) {
        try {
          const parts = name.split("/");
          let dir = name.startsWith("/") ? "" : ".";
          for (const part of parts.slice(0, -1)) {
            if (part === "") continue;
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
        const argv = ["skladar", ...args].map((a) => asBytes(a, utf8));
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
    return new Session(mod, ptr, collect);
  };

  return { trace, grade, openSession, decode1250, encode1250 };
}

/** A stepping session; see web/engine/README.md. */
class Session {
  constructor(mod, ptr, collect) {
    this.mod = mod;
    this.ptr = ptr;
    this.collect = collect;
    this.loaded = mod._SkLoaded(ptr) === 1;
    this.errorLine = mod._SkErrorLine(ptr);
    this.errorAt =
      mod._SkErrorAt(ptr, 0) < 0
        ? null
        : { line: mod._SkErrorAt(ptr, 0), column: mod._SkErrorAt(ptr, 1), length: mod._SkErrorAt(ptr, 2) };
    this.messages = this.loaded ? new Uint8Array() : this.stderrBytes();
  }

  live() {
    if (this.ptr === 0) throw new Error("the session is closed");
    return this.ptr;
  }

  text(p) {
    const size = this.mod._SkTextSize(this.ptr);
    return this.mod.HEAPU8.slice(p, p + size);
  }

  instructions() {
    const text = new TextDecoder("latin1").decode(this.text(this.mod._SkInstructions(this.live())));
    return text
      .split("\n")
      .filter((l) => l !== "")
      .map((l) => {
        const [address, line, label, ...rest] = l.split(" ");
        return {
          address: Number(address),
          line: Number(line),
          text: rest.join(" "),
          label: label === "-" ? "" : label,
        };
      });
  }

  state() {
    const mod = this.mod;
    const at = mod._SkState(this.live()) >> 2;
    const [step, total, pc, line, lastPc, lastLine, changedFrom, stop, count, items, msg, msgSize] =
      mod.HEAP32.subarray(at, at + 12);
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
      end: reason === "end",
      failed: reason === "failed",
      limit: reason === "limit",
      message: bytes.slice(msg, msg + msgSize),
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
    const total = this.mod.HEAP32[(this.mod._SkState(this.live()) >> 2) + 1];
    const end = Math.min(total, first + count);
    for (let n = Math.max(0, first); n < end; n++) {
      const line = this.text(this.mod._SkLine(this.ptr, n));
      lines.push(line.subarray(0, line.length - 1));
    }
    return lines;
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
