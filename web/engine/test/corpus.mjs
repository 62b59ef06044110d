// SPDX-License-Identifier: MIT
// A seeded random corpus of programs and stacks: every instruction, labels, loops, bad input.
const kPlain = [
  'exch',
  'dup',
  'pop',
  'copy',
  'index',
  'roll',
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
];

/** A generator of numbers in [0, 1) from `seed`, always the same sequence. */
export function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const latin = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));

/** `count` cases {name, program, words, stackFile}: program and stack file as bytes. */
export function corpus(seed, count) {
  const rnd = random(seed);
  const pick = (lo, hi) => lo + Math.floor(rnd() * (hi - lo + 1));
  const cases = [];
  for (let c = 0; c < count; c++) {
    const size = pick(1, 12);
    const defined = new Set();
    let text = c % 10 === 0 ? 'Spin: dup pop push(1) jnz(Spin)\n' : '';
    for (let i = 0; i < size; i++) {
      if (pick(0, 3) === 0) {
        text += `${pick(0, 1) ? 'L' : 'l'}${i}: `;
        defined.add(i);
      }
      const kind = pick(0, kPlain.length + 3);
      if (kind < kPlain.length)
        text += pick(0, 5) === 0 ? kPlain[kind].toUpperCase() : kPlain[kind];
      else if (kind < kPlain.length + 2) text += `push(${pick(-3, 6)})`;
      else text += `jnz(L${pick(0, size - 1)})`;
      text += ['\n', ' ', '\r\n', ' % comment\n'][pick(0, 3)];
    }
    for (let i = 0; i < size; i++) if (!defined.has(i)) text += `\nL${i}:`;
    // Now and then a program that does not load.
    if (pick(0, 15) === 0)
      text += ['\n#', ' push(x)', ' jnz(nowhere)', ' L0:', ' push(99999999999)'][pick(0, 4)];
    const words = [];
    for (let i = pick(0, 8); i > 0; i--) {
      words.push(pick(0, 6) === 0 ? ['mark', 'MARK', 'Mark'][pick(0, 2)] : String(pick(-2, 9)));
    }
    if (pick(0, 20) === 0) words.push(['x7', '+5', '7x', '4294967301', ' 3'][pick(0, 4)]);
    let stack = words.join(['\n', ' ', '\t'][pick(0, 2)]);
    if (pick(0, 20) === 0) stack += [' marks', ' -', ' 2147483648', ' \xe8'][pick(0, 3)];
    cases.push({ name: `case ${c}`, program: latin(text), words, stackFile: latin(stack) });
  }
  return cases;
}
