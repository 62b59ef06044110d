// A small stand-in for the engine module, for developing the page before the engine is built.
// It follows the engine's JavaScript interface; it is never part of the shipped page.

const kEnc = { 'č': 0xe8, 'š': 0x9a, 'ž': 0x9e, 'Č': 0xc8, 'Š': 0x8a, 'Ž': 0x8e };
function bytes(s) {
  const out = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) out[i] = kEnc[s[i]] ?? (s.charCodeAt(i) & 0xff);
  return out;
}
function latin(b) {
  let s = '';
  for (const c of b) s += String.fromCharCode(c);
  return s;
}
function cat(list) {
  let n = 0;
  for (const a of list) n += a.length;
  const out = new Uint8Array(n);
  let o = 0;
  for (const a of list) { out.set(a, o); o += a.length; }
  return out;
}
const kMaxSteps = 10000;
const kOps = ['exch', 'dup', 'pop', 'copy', 'index', 'roll', 'push', 'add', 'sub', 'mul', 'lt', 'le',
  'gt', 'ge', 'eq', 'ne', 'mark', 'counttomark', 'cleartomark', 'jnz'];
const MARK = null;

class Fail extends Error {
  constructor(msg, line) { super(msg); this.line = line; }
}

function readInt(src, pos, what, line) {
  let v = 0, digits = 0, neg = false;
  if (src[pos.i] === 0x2d) { neg = true; pos.i++; }
  for (;;) {
    const c = pos.i < src.length ? src[pos.i] : -1;
    if (c < 0) {
      if (digits) return v;
      throw new Fail(`Napaka pri branju ${what} v ${line}. vrstici.  Pricakoval bi stevilo, nasel sem EOF.\n`, line);
    }
    if (c < 0x30 || c > 0x39) {
      if (digits) return v;
      throw new Fail(`Napaka pri branju ${what} v ${line}. vrstici.  Pricakoval bi stevilo, nasel sem znak 0x${c.toString(16).padStart(2, '0')}.\n`, line);
    }
    const d = c - 0x30;
    if (v > 214748364 || (v === 214748364 && d > 7))
      throw new Fail(`Napaka pri branju ${what} v ${line}. vrstici.  Stevilo je preveliko (overflow).\n`, line);
    if (v < -214748364 || (v === -214748364 && d > 8))
      throw new Fail(`Napaka pri branju ${what} v ${line}. vrstici.  Stevilo je premajhno (underflow).\n`, line);
    v = neg ? v * 10 - d : v * 10 + d;
    digits++;
    pos.i++;
  }
}

function tokenize(src) {
  const toks = [];
  const pos = { i: 0 };
  let line = 1;
  const isL = (c) => (c >= 65 && c <= 90) || (c >= 97 && c <= 122) || c === 95;
  for (;;) {
    const c = pos.i < src.length ? src[pos.i] : -1;
    if (c < 0) { toks.push({ k: 'eof', line, s: '<EOF>' }); return toks; }
    if (c === 13) { pos.i++; if (src[pos.i] === 10) pos.i++; line++; continue; }
    if (c === 10) { pos.i++; line++; continue; }
    if (c === 9 || c === 11 || c === 12 || c === 32) { pos.i++; continue; }
    if (c === 37) { while (pos.i < src.length && src[pos.i] !== 10 && src[pos.i] !== 13) pos.i++; continue; }
    if (c === 40 || c === 41 || c === 58) {
      pos.i++;
      toks.push({ k: String.fromCharCode(c), line, s: String.fromCharCode(c) });
      continue;
    }
    if (c === 45 || (c >= 48 && c <= 57)) {
      const n = readInt(src, pos, 'celostevilske konstante', line);
      toks.push({ k: 'num', line, n, s: String(n) });
      continue;
    }
    if (isL(c)) {
      let s = '';
      while (pos.i < src.length && (isL(src[pos.i]) || (src[pos.i] >= 48 && src[pos.i] <= 57))) {
        if (s.length === 20)
          throw new Fail(`Napaka pri branju ${line}. vrstice: ime "${s}" je daljše od 20 znakov.\n`, line);
        s += String.fromCharCode(src[pos.i++]);
      }
      toks.push({ k: 'name', line, s });
      continue;
    }
    throw new Fail(`Napaka pri branju ${line}. vrstice: nepričakovan znak "${String.fromCharCode(c)}" (0x${c.toString(16).padStart(2, '0')}).\n`, line);
  }
}

function load(src) {
  if (src.length > 10000)
    throw new Fail(`Program je dolg ${src.length} bytov, največja dovoljena dolžina pa je 10000 bytov.\n`, 0);
  const toks = tokenize(src);
  const code = [], labels = new Map(), labelAt = new Map();
  let t = 0;
  for (;;) {
    const tok = toks[t++];
    if (tok.k === 'eof') break;
    if (tok.k !== 'name')
      throw new Fail(`Nepričakovan "${tok.s}" v vrstici ${tok.line} (pričakoval bi ukaz ali ime labele).\n`, tok.line);
    let tok2 = toks[t];
    if (tok2.k === ':') {
      t++;
      const key = tok.s.toLowerCase();
      if (labels.has(key)) throw new Fail(`Podvojena labela "${tok.s}" v vrstici ${tok.line}.\n`, tok.line);
      labels.set(key, code.length);
      labelAt.set(code.length, key);
      continue;
    }
    const op = kOps.indexOf(tok.s.toLowerCase());
    if (op < 0) throw new Fail(`Neznano ime ukaza: "${tok.s}" v vrstici ${tok.line}.\n`, tok.line);
    const inst = { op: kOps[op], line: tok.line, text: kOps[op] };
    if (inst.op === 'push' || inst.op === 'jnz') {
      t++;
      if (tok2.k !== '(') throw new Fail(`Nepričakovan "${tok2.s}" v vrstici ${tok2.line} (pričakoval bi "(").\n`, tok2.line);
      tok2 = toks[t++];
      if (inst.op === 'jnz') {
        if (tok2.k !== 'name') throw new Fail(`Nepričakovan "${tok2.s}" v vrstici ${tok2.line} (pričakoval bi ime labele).\n`, tok2.line);
        inst.label = tok2.s;
      } else {
        if (tok2.k !== 'num') throw new Fail(`Nepričakovan "${tok2.s}" v vrstici ${tok2.line} (pričakoval bi celo število).\n`, tok2.line);
        inst.number = tok2.n;
      }
      inst.text = `${inst.op}(${tok2.s})`;
      tok2 = toks[t++];
      if (tok2.k !== ')') throw new Fail(`Nepričakovan "${tok2.s}" v vrstici ${tok2.line} (pričakoval bi ")").\n`, tok2.line);
    }
    code.push(inst);
  }
  for (const inst of code) {
    if (inst.op !== 'jnz') continue;
    const key = inst.label.toLowerCase();
    if (!labels.has(key))
      throw new Fail(`Napaka v vrstici ${inst.line}: stavek se sklicuje na neznano labelo "${inst.label}".\n`, inst.line);
    inst.target = labels.get(key);
  }
  return { code, labelAt };
}

function wordsStack(words) {
  const v = [];
  for (const w of words) {
    if (w.toLowerCase() === 'mark') { v.push(MARK); continue; }
    const m = /^[ \t\n\v\f\r]*([+-]?)([0-9]+)/.exec(w);
    if (!m) throw new Fail(`Napaka v opisu sklada: "${w}" ni niti celo število niti "mark".`, 0);
    let x = 0;
    for (const d of m[2]) x = (Math.imul(x, 10) + (d.charCodeAt(0) - 48)) | 0;
    v.push(m[1] === '-' ? (-x | 0) : x);
  }
  return v;
}

function fileStack(src) {
  const v = [];
  const pos = { i: 0 };
  const ws = (c) => c === 32 || (c >= 9 && c <= 13);
  for (;;) {
    while (pos.i < src.length && ws(src[pos.i])) pos.i++;
    if (pos.i >= src.length) return v;
    const c = src[pos.i];
    if (c === 0x6d || c === 0x4d) {
      let w = '';
      while (pos.i < src.length && !ws(src[pos.i]) && src[pos.i] !== 0) {
        if (w.length === 20) { pos.i++; break; }
        w += String.fromCharCode(src[pos.i++]);
      }
      if (w.toLowerCase() !== 'mark')
        throw new Fail(`Napaka v vhodni datoteki: pričakoval bi "mark" ali število, ne pa "${w}".\n`, 0);
      v.push(MARK);
    } else {
      v.push(readInt(src, pos, 'števila', -1));
    }
  }
}

const binMsg = (l) => `Vrstica ${l}: artimetični in primerjalni ukazi zahtevajo na skladu vsaj dva elementa.\n`;
const binNum = (l) => `Vrstica ${l}: aritmetični in primerjalni ukazi (razen eq in ne) zahtevajo na vrhu sklada dve števili, ne značk.\n`;

// Executes one instruction on m ({pc, st, cap}); returns a message or '' on success.
function exec(prog, m) {
  const inst = prog.code[m.pc];
  const st = m.st, n = st.length, l = inst.line, cap = m.cap;
  const isNum = (x) => x !== MARK;
  let next = m.pc + 1;
  switch (inst.op) {
    case 'exch': if (n < 2) return `Vrstica ${l}: ukaz exch zahteva na skladu vsaj dva elementa.\n`;
      [st[n - 1], st[n - 2]] = [st[n - 2], st[n - 1]]; break;
    case 'dup': if (n < 1) return `Vrstica ${l}: ukaz dup zahteva na skladu vsaj en element.\n`;
      if (n + 1 > cap) return `Vrstica ${l}: sklad je prepoln, da bi lahko izvedel ukaz dup.\n`;
      st.push(st[n - 1]); break;
    case 'pop': if (n < 1) return `Vrstica ${l}: ukaz pop zahteva na skladu vsaj en element.\n`;
      st.pop(); break;
    case 'copy': {
      if (n < 1) return `Vrstica ${l}: ukaz copy zahteva na skladu vsaj en element.\n`;
      if (!isNum(st[n - 1])) return `Vrstica ${l}: ukaz copy zahteva na vrhu sklada število, ne značke.\n`;
      const k = st[n - 1];
      if (k < 0 || k > n - 1) return `Vrstica ${l}: neveljaven argument pri ukazu copy.\n`;
      if (n + k - 1 > cap) return `Vrstica ${l}: na skladu je premalo prostora, da bi lahko izvedel ukaz copy.\n`;
      st.pop();
      st.push(...st.slice(n - 1 - k, n - 1));
      break;
    }
    case 'index': {
      if (n < 1) return `Vrstica ${l}: ukaz index zahteva na skladu vsaj en element.\n`;
      if (!isNum(st[n - 1])) return `Vrstica ${l}: ukaz index zahteva na vrhu sklada število, ne značke.\n`;
      const k = st[n - 1];
      if (k < 0 || k > n - 2) return `Vrstica ${l}: neveljaven argument pri ukazu index.\n`;
      st[n - 1] = st[n - 2 - k];
      break;
    }
    case 'roll': {
      if (n < 2) return `Vrstica ${l}: ukaz roll zahteva na skladu vsaj dva elementa.\n`;
      if (!isNum(st[n - 1]) || !isNum(st[n - 2])) return `Vrstica ${l}: ukaz roll zahteva na vrhu sklada dve števili, ne značk.\n`;
      const k = st[n - 2];
      let j = st[n - 1];
      if (k < 0 || k > n - 2) return `Vrstica ${l}: neveljaven argument pri ukazu roll.\n`;
      st.length = n - 2;
      if (k === 0) break;
      j = ((j % k) + k) % k;
      const m2 = n - 2;
      const block = st.slice(m2 - k);
      for (let i = 0; i < k; i++) st[m2 - k + ((i + j) % k)] = block[i];
      break;
    }
    case 'push': if (n + 1 > cap) return `Vrstica ${l}: sklad je prepoln, da bi lahko izvedel ukaz push.\n`;
      st.push(inst.number); break;
    case 'jnz': {
      if (n < 1) return `Vrstica ${l}: ukaz jnz zahteva na skladu vsaj en element.\n`;
      const t = st.pop();
      if (t === MARK || t !== 0) next = inst.target;
      break;
    }
    case 'mark': if (n + 1 > cap) return `Vrstica ${l}: sklad je prepoln, da bi lahko izvedel ukaz mark.\n`;
      st.push(MARK); m.markUsed = true; break;
    case 'counttomark': case 'cleartomark': {
      if (inst.op === 'counttomark' && n + 1 > cap) return `Vrstica ${l}: sklad je prepoln, da bi lahko izvedel ukaz counttomark.\n`;
      const at = st.lastIndexOf(MARK);
      if (at < 0) return `Vrstica ${l}: ne morem izvesti ukaza ${inst.op}, ker na skladu ni nobene značke.\n`;
      if (inst.op === 'counttomark') st.push(n - 1 - at); else st.length = at;
      break;
    }
    default: {
      if (n < 2) return binMsg(l);
      const a = st[n - 2], b = st[n - 1];
      if (inst.op !== 'eq' && inst.op !== 'ne' && (!isNum(a) || !isNum(b))) return binNum(l);
      const r = { add: () => (a + b) | 0, sub: () => (a - b) | 0, mul: () => Math.imul(a, b), lt: () => +(a < b),
        le: () => +(a <= b), gt: () => +(a > b), ge: () => +(a >= b), eq: () => +(a === b), ne: () => +(a !== b) }[inst.op]();
      st.length = n - 2;
      st.push(r);
    }
  }
  m.pc = next;
  return '';
}

function traceLine(prog, step, pc, st) {
  const lab = prog.labelAt.has(pc) ? prog.labelAt.get(pc) + ':' : ' ';
  let s = `${String(step).padStart(4)} ${String(pc).padStart(3)} ${lab.padEnd(15)} ${prog.code[pc].text.padEnd(25)}  (${st.length})`;
  for (const x of st) s += x === MARK ? ' mark' : ` ${x}`;
  return s + '\n';
}

// Runs the whole program: the trace lines, the message and the states at each step.
function runAll(prog, initial) {
  const m = { pc: 0, st: initial.slice(), cap: initial.length + 10000, markUsed: false };
  const lines = [], states = [{ pc: 0, st: m.st.slice(), changedFrom: m.st.length }];
  let message = '', reason = 'end';
  for (;;) {
    if (m.pc >= prog.code.length) break;
    if (lines.length === kMaxSteps) { message = `Program bi se izvajal več kot ${kMaxSteps} korakov.\n`; reason = 'limit'; break; }
    const pc = m.pc, before = m.st.slice();
    const msg = exec(prog, m);
    lines.push(traceLine(prog, lines.length, pc, m.st));
    if (msg) { message = msg; reason = 'failed'; states.push({ pc, st: m.st.slice(), last: pc, changedFrom: m.st.length, failed: true }); break; }
    let cf = 0;
    while (cf < before.length && cf < m.st.length && before[cf] === m.st[cf]) cf++;
    states.push({ pc: m.pc, st: m.st.slice(), last: pc, changedFrom: cf });
  }
  return { lines, states, message, reason, markUsed: m.markUsed };
}

class Session {
  constructor(program, stackOf) {
    this.loaded = false;
    this.messages = new Uint8Array(0);
    this.errorLine = -1;
    try {
      this.prog = load(program);
    } catch (e) {
      if (!(e instanceof Fail)) throw e;
      this.messages = bytes(e.message);
      this.errorLine = e.line > 0 ? e.line : -1;
      return;
    }
    try {
      this.initial = stackOf();
    } catch (e) {
      if (!(e instanceof Fail)) throw e;
      this.messages = bytes(e.message);
      return;
    }
    this.loaded = true;
    this.run_ = runAll(this.prog, this.initial);
    this.pos = 0;
  }
  instructions() {
    return this.prog.code.map((inst, a) => ({ address: a, line: inst.line, text: inst.text, label: this.prog.labelAt.get(a) ?? '' }));
  }
  step() {
    if (this.pos < this.run_.lines.length) this.pos++;
    return this.state();
  }
  run({ breakpoints = [], direction = 1 } = {}) {
    const set = new Set(breakpoints);
    const r = this.run_, total = r.lines.length;
    for (;;) {
      const next = this.pos + direction;
      if (next < 0 || next > total) break;
      this.pos = next;
      if (this.pos === total || this.pos === 0) break;
      if (set.has(r.states[this.pos].pc)) break;
    }
    return this.state();
  }
  goTo(n) {
    this.pos = Math.max(0, Math.min(n, this.run_.lines.length));
    return this.state();
  }
  state() {
    const r = this.run_, total = r.lines.length, s = r.states[this.pos];
    const stopped = this.pos === total;
    const line = (a) => (a >= 0 && a < this.prog.code.length ? this.prog.code[a].line : -1);
    const pc = stopped && r.reason === 'end' ? -1 : s.pc;
    const st = new Int32Array(s.st.length), marks = new Uint8Array(s.st.length);
    s.st.forEach((x, i) => { if (x === MARK) marks[i] = 1; else st[i] = x; });
    return {
      step: this.pos, total, pc, line: line(pc), lastPc: s.last ?? -1, lastLine: line(s.last ?? -1),
      stack: st, marks, changedFrom: s.changedFrom, stopped, reason: stopped ? r.reason : '',
      end: stopped && r.reason === 'end', failed: stopped && r.reason === 'failed',
      limit: stopped && r.reason === 'limit',
      message: stopped ? bytes(r.message) : new Uint8Array(0),
    };
  }
  traceLines(first, count) {
    return this.run_.lines.slice(first, first + count).map((l) => bytes(l.slice(0, -1)));
  }
  traceBytes() { return bytes(this.run_.lines.join('')); }
  stderrBytes() { return bytes(this.run_.message); }
  close() {}
}

export async function createSkladar() {
  return {
    async trace({ files, args }) {
      const prog = files[args[0]];
      const s = args.length === 2 && args[1].startsWith('@')
        ? new Session(prog, () => fileStack(files[args[1].slice(1)]))
        : new Session(prog, () => wordsStack(args.slice(1)));
      return s.loaded ? { stdout: s.traceBytes(), stderr: s.stderrBytes() } : { stdout: new Uint8Array(0), stderr: s.messages };
    },
    async grade({ files, input, submission }) {
      let initial;
      try { initial = fileStack(files[input]); } catch (e) { return { correct: false, score: 0, report: bytes(e.message) }; }
      const c = initial.length;
      if (c < 1) return { correct: false, score: 0, report: bytes(`Vhodna datoteka ("${input}") določa prazen sklad!\n`) };
      const n = initial[c - 1];
      if (n === MARK) return { correct: false, score: 0, report: bytes(`Vhodna datoteka ("${input}") določa sklad, ki ima na vrhu značko namesto števila!\n`) };
      if (n < 0 || n > c - 1) return { correct: false, score: 0, report: bytes(`Vhodna datoteka ("${input}") določa sklad z ${c} elementi in n = ${n}!\n`) };
      let prog;
      try { prog = load(files[submission]); } catch (e) { return { correct: false, score: 0, report: bytes(e.message) }; }
      const r = runAll(prog, initial);
      if (r.message) return { correct: false, score: 0, report: bytes(r.message) };
      const fin = r.states[r.states.length - 1].st, d = c - n - 1;
      let ok = fin.length === c - 1;
      for (let i = 0; ok && i < d; i++) ok = fin[i] === initial[i];
      for (let j = 0; ok && j < n; j++) ok = fin[d + j] === initial[c - 2 - j];
      if (!ok) return { correct: false, score: 0, report: bytes('Vsebina sklada po koncu izvajanja programa ni prava.\n') };
      return r.markUsed
        ? { correct: true, score: 7, report: bytes('Tvoja resitev je pravilna, vendar je izvedla tudi ukaz mark (7/10 točk).\n') }
        : { correct: true, score: 10, report: bytes('Tvoja rešitev je pravilna in ne uporablja ukaza mark (10/10 točk).\n') };
    },
    openSession({ program, words, stackFile }) {
      return new Session(program, words ? () => wordsStack(words) : () => fileStack(stackFile));
    },
  };
}
export function decode1250(b) {
  const back = new Map(Object.entries(kEnc).map(([k, v]) => [v, k]));
  let s = '';
  for (const c of b) s += back.get(c) ?? String.fromCharCode(c);
  return s;
}
export { latin };
