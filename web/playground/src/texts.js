// SPDX-License-Identifier: MIT
// The page's own texts in Slovenian (the default) and English; the tool's messages are the
// tool's and never pass through here. Each status is a key with its values; statusText() makes
// the line the page shows.

const kSl = {
  title: 'Skladar – program in sklad v brskalniku',
  lead: 'Napiši program v jeziku sklada, poženi ga in ga preglej korak za korakom.',
  skip: 'Preskoči na sled',
  program: 'Program',
  editorLabel: 'Program v jeziku sklada',
  editorHint:
    'Ctrl+Enter požene program (tudi iz polja s skladom). Prekinitveno točko postaviš s klikom levo od številke vrstice ali s tipko F9 v vrstici kazalca.',
  stackTitle: 'Začetni sklad',
  stackAs: 'Sklad podam kot',
  stackHint1: 'Števila in besede mark, dno prvo, vrh zadnji – tako kot za',
  stackHint2: 'ali v datoteki za',
  traceHead: ['labela', 'ukaz', '(n) sklad, od dna do vrha'],
  words: 'besede ukazne vrstice',
  file: 'besedilo datoteke s skladom',
  run: 'Poženi',
  share: 'Deli povezavo',
  downloadTrace: 'Prenesi sled',
  downloadMessages: 'Prenesi sporočila',
  shareLabel: 'Povezava do programa in sklada',
  messages: 'Sporočila',
  steps: 'Koraki',
  stepGroup: 'Premikanje po korakih',
  first: 'Na začetek',
  prev: 'Korak nazaj',
  next: 'Korak naprej',
  last: 'Na konec',
  slider: 'Korak',
  position: 'korak',
  of: (n) => `od ${n}`,
  prevBreak: '◂ prejšnja točka',
  nextBreak: 'naslednja točka ▸',
  trace: 'Sled',
  traceLabel: 'Sled izvajanja, ena vrstica za vsak korak',
  stack: 'Sklad',
  exercise: 'Naloga: obrni sklad',
  check: 'Preveri rešitev',
  keys: 'Tipke',
  exerciseText:
    'Na vrhu sklada je število n. Program naj ga odstrani in obrne vrstni red n elementov pod njim, globlje elemente pa pusti, kot so. Pravilna rešitev dobi 10 točk, 7, če izvede ukaz mark. Testni sklad je besedilo polja »Začetni sklad«, prebrano kot datoteka s skladom.',
  k1: 'Ctrl+Enter v urejevalniku ali v polju s skladom: poženi program; F9: prekinitvena točka v vrstici kazalca; Tab zapusti urejevalnik.',
  k2: 'Zunaj polj za vnos: ← in → korak nazaj in naprej, Home in End na začetek in konec.',
  k3: 'F8 in Shift+F8: do naslednje in do prejšnje prekinitvene točke.',
  exerciseName: 'Naloga: obrni sklad',
  examples: 'Primeri',
  examplesPick: 'Odpri primer …',
  reference: 'Ukazi jezika',
  refEffect: 'sklad prej → potem',
  refFails: 'ne uspe, ko',
  refExample: 'primer',
  predict: 'Napovej vsak korak',
  predictLabel: 'Kaj bo na vrhu sklada po naslednjem koraku?',
  predictAsk: 'Najprej napovej vrh sklada, nato pritisni »Korak naprej«.',
  predictRight: (v) => `Prav: na vrhu je ${v}.`,
  predictWrong: (v, g) => `Narobe: na vrhu je ${v}, ne ${g}.`,
  predictScore: (r, n) => `Točke: ${r} od ${n}.`,
  settings: 'Nastavitve',
  lang: 'Jezik',
  theme: 'Videz',
  themeSystem: 'kot sistem',
  themeLight: 'svetlo',
  themeDark: 'temno',
  large: 'Velike črke',
  restore: 'Vrni prejšnje delo',
  restoreNote: 'Povezava je zamenjala tvoje shranjeno delo.',
  beforeAfter: 'Zadnji korak',
  removed: 'odstranil',
  added: 'dodal ali spremenil',
  nothing: 'nič',
  noStep: 'Pred prvim korakom.',
  originNone: 'Izberi celico sklada, da vidiš, od kod je prišla.',
  originInitial: (v) => `Vrednost ${v} je bila na začetnem skladu (korak 0).`,
  originStep: (v, s, op, line) => `Vrednost ${v} je naredil korak ${s} (${op} v vrstici ${line}).`,
  originGo: (s) => `Pojdi na korak ${s}`,
  originOperand: (k, s) => `${k}. operand (korak ${s})`,
  originWorking: 'Iščem …',
  linkTooLong: 'Program in sklad sta predolga za povezavo.',
  pageError: (m) => `Napaka v delovanju strani: ${m}`,
  expected: 'Pričakovani sklad',
  actual: 'Tvoj sklad',
  good: (s) => `Pravilno: ${s}/10 točk.`,
  bad: (s) => `Ni pravilno: ${s}/10 točk.`,
  notRunStack: 'Program se ni zagnal, zato sklada ni.',
  stackLater: 'Sklad bo prikazan po zagonu.',
  bpMoved: (a, b) => `Prekinitvena točka iz vrstice ${a} je na vrstici ${b}, prvi z ukazom.`,
  items: (n) => {
    const r = n % 100;
    if (r === 1) return 'element';
    if (r === 2) return 'elementa';
    if (r === 3 || r === 4) return 'elementi';
    return 'elementov';
  },
  topUp: 'vrh zgoraj',
  top: 'vrh',
  place: (i) => `${i}. mesto`,
  markWord: 'značka',
  changedWord: 'spremenjeno',
  stackList: (n, w) => `Sklad, ${n} ${w}, vrh zgoraj`,
  empty: 'Sklad je prazen.',
  below: (n, w) => `… in še ${n} ${w} spodaj`,
  bottom: 'dno sklada',
  status: {
    notRun: () => 'Program še ni bil pognan.',
    running: () => 'Izvajam …',
    changed: () => 'Program se je spremenil: poženi ga znova za novo sled.',
    stale: () => 'Sled je stara: program ali sklad sta se spremenila; poženi znova.',
    notLoaded: () => 'Program se ni zagnal; razlog je med sporočili.',
    restarted: () => 'Pogon je bil znova zagnan; za novo sled program poženi znova.',
    preparing: (s) => `Pripravljam datoteko ${s.name}: ${s.percent} %`,
  },
  step: (st) => {
    const parts = [`Korak ${st.step} od ${st.total}.`];
    const failed = st.stopped && st.reason === 'failed';
    if (st.lastLine > 0 && !failed) parts.push(`Izveden ukaz v vrstici ${st.lastLine}.`);
    if (st.stopped) {
      if (st.reason === 'end') parts.push('Program se je končal.');
      if (failed) parts.push(`Ukaz ni uspel: ${st.message.trim()}`);
      if (st.reason === 'limit') parts.push(`Ustavljeno: ${st.message.trim()}`);
    } else if (st.line > 0) {
      parts.push(`Naslednji ukaz v vrstici ${st.line}.`);
    }
    return parts.join(' ');
  },
};

const kEn = {
  ...kSl,
  title: 'Skladar – program and stack in the browser',
  lead: 'Write a program in the stack language, run it and go through it step by step.',
  skip: 'Skip to the trace',
  program: 'Program',
  editorLabel: 'Program in the stack language',
  editorHint:
    'Ctrl+Enter runs the program (from the stack field too). Set a breakpoint with a click left of a line number or with F9 on the cursor line.',
  stackTitle: 'Initial stack',
  stackAs: 'The stack is given as',
  stackHint1: 'Numbers and the word mark, the bottom first, the top last – as for',
  stackHint2: 'or in a file for',
  traceHead: ['label', 'instruction', '(n) stack, bottom to top'],
  words: 'command-line words',
  file: 'a stack file’s text',
  run: 'Run',
  share: 'Share link',
  downloadTrace: 'Download trace',
  downloadMessages: 'Download messages',
  shareLabel: 'Link to the program and stack',
  messages: 'Messages',
  steps: 'Steps',
  stepGroup: 'Moving through the steps',
  first: 'To the start',
  prev: 'Step back',
  next: 'Step forward',
  last: 'To the end',
  slider: 'Step',
  position: 'step',
  of: (n) => `of ${n}`,
  prevBreak: '◂ previous breakpoint',
  nextBreak: 'next breakpoint ▸',
  trace: 'Trace',
  traceLabel: 'Trace of the run, one row for each step',
  stack: 'Stack',
  exercise: 'Exercise: reverse the stack',
  check: 'Check the solution',
  keys: 'Keys',
  exerciseText:
    'The number n is on top of the stack. The program removes it and reverses the order of the n items below it, leaving deeper items as they are. A correct solution scores 10 points, 7 if it executes mark. The test stack is the text of the “Initial stack” field, read as a stack file.',
  k1: 'Ctrl+Enter in the editor or the stack field: run the program; F9: a breakpoint on the cursor line; Tab leaves the editor.',
  k2: 'Outside the input fields: ← and → step back and forward, Home and End to the start and the end.',
  k3: 'F8 and Shift+F8: to the next and the previous breakpoint.',
  exerciseName: 'Exercise: reverse the stack',
  examples: 'Examples',
  examplesPick: 'Open an example …',
  reference: 'Instructions',
  refEffect: 'stack before → after',
  refFails: 'fails on',
  refExample: 'example',
  predict: 'Predict each step',
  predictLabel: 'What will be on top of the stack after the next step?',
  predictAsk: 'First predict the top of the stack, then press “Step forward”.',
  predictRight: (v) => `Right: the top is ${v}.`,
  predictWrong: (v, g) => `Wrong: the top is ${v}, not ${g}.`,
  predictScore: (r, n) => `Score: ${r} of ${n}.`,
  settings: 'Settings',
  lang: 'Language',
  theme: 'Theme',
  themeSystem: 'as the system',
  themeLight: 'light',
  themeDark: 'dark',
  large: 'Large text',
  restore: 'Bring back my earlier work',
  restoreNote: 'The link replaced your saved work.',
  beforeAfter: 'Last step',
  removed: 'removed',
  added: 'added or changed',
  nothing: 'nothing',
  noStep: 'Before the first step.',
  originNone: 'Select a cell of the stack to see where it came from.',
  originInitial: (v) => `The value ${v} was on the initial stack (step 0).`,
  originStep: (v, s, op, line) => `The value ${v} was made by step ${s} (${op} on line ${line}).`,
  originGo: (s) => `Go to step ${s}`,
  originOperand: (k, s) => `operand ${k} (step ${s})`,
  originWorking: 'Looking …',
  linkTooLong: 'The program and the stack are too long for a link.',
  pageError: (m) => `The page failed: ${m}`,
  expected: 'Expected stack',
  actual: 'Your stack',
  good: (s) => `Correct: ${s}/10 points.`,
  bad: (s) => `Not correct: ${s}/10 points.`,
  notRunStack: 'The program did not start, so there is no stack.',
  stackLater: 'The stack is shown after a run.',
  bpMoved: (a, b) => `The breakpoint of line ${a} is on line ${b}, the first with an instruction.`,
  items: (n) => (n === 1 ? 'item' : 'items'),
  topUp: 'top at the top',
  top: 'top',
  place: (i) => `place ${i}`,
  markWord: 'mark',
  changedWord: 'changed',
  stackList: (n, w) => `Stack, ${n} ${w}, top at the top`,
  empty: 'The stack is empty.',
  below: (n, w) => `… and ${n} more ${w} below`,
  bottom: 'bottom of the stack',
  status: {
    notRun: () => 'The program has not run yet.',
    running: () => 'Running …',
    changed: () => 'The program has changed: run it again for a new trace.',
    stale: () => 'The trace is old: the program or the stack has changed; run again.',
    notLoaded: () => 'The program did not start; the messages say why.',
    restarted: () => 'The engine was restarted; run the program again for a new trace.',
    preparing: (s) => `Preparing the file ${s.name}: ${s.percent} %`,
  },
  step: (st) => {
    const parts = [`Step ${st.step} of ${st.total}.`];
    const failed = st.stopped && st.reason === 'failed';
    if (st.lastLine > 0 && !failed) parts.push(`Executed the instruction on line ${st.lastLine}.`);
    if (st.stopped) {
      if (st.reason === 'end') parts.push('The program has ended.');
      if (failed) parts.push(`The instruction failed: ${st.message.trim()}`);
      if (st.reason === 'limit') parts.push(`Stopped: ${st.message.trim()}`);
    } else if (st.line > 0) {
      parts.push(`Next instruction on line ${st.line}.`);
    }
    return parts.join(' ');
  },
};

// The texts of a language: "sl" or "en".
export const textsOf = (lang) => (lang === 'en' ? kEn : kSl);

// The status line for a step in Slovenian.
export const describe = (st) => kSl.step(st);

// The text of a status of the page's state; view is the state at the step shown.
export function statusText(status, view, lang = 'sl') {
  const t = textsOf(lang);
  if (status.key === 'step') return t.step(view);
  return t.status[status.key](status);
}
