// SPDX-License-Identifier: MIT
// The reference of the stack language's instructions, in the page's two languages: the stack
// effect (before → after, the top on the right), what makes the instruction fail, one example.

// [name, effect, fails sl, fails en, example]
const kTable = [
  ['push(n)', '… → … n', 'poln sklad', 'a full stack', 'push(5): 1 → 1 5'],
  ['pop', '… a → …', 'prazen sklad', 'an empty stack', '1 2 → 1'],
  ['dup', '… a → … a a', 'prazen ali poln sklad', 'an empty or full stack', '1 2 → 1 2 2'],
  ['exch', '… a b → … b a', 'manj kot dva elementa', 'fewer than two items', '1 2 3 → 1 3 2'],
  [
    'copy',
    '… x1 … xk k → … x1 … xk x1 … xk',
    'značka na vrhu, k < 0 ali k večji od elementov pod njim, premalo prostora',
    'a mark on top, k < 0 or more than the items below it, no room',
    '1 2 2 → 1 2 1 2',
  ],
  [
    'index',
    '… xk … x0 k → … xk … x0 xk',
    'značka na vrhu, k < 0 ali premalo elementov pod njim',
    'a mark on top, k < 0 or too few items below it',
    '7 8 9 1 → 7 8 9 8',
  ],
  [
    'roll',
    '… x1 … xk k j → blok k elementov, zavrten za j proti vrhu',
    'manj kot dva elementa, značka med k in j, k < 0 ali več kot elementov',
    'fewer than two items, a mark as k or j, k < 0 or too large',
    'a b c 3 1 → c a b',
  ],
  ['add', '… a b → … a+b', 'manj kot dve števili', 'fewer than two numbers', '2 3 → 5'],
  ['sub', '… a b → … a−b', 'manj kot dve števili', 'fewer than two numbers', '7 3 → 4'],
  ['mul', '… a b → … a·b', 'manj kot dve števili', 'fewer than two numbers', '4 3 → 12'],
  ['lt', '… a b → … (a<b ? 1 : 0)', 'manj kot dve števili', 'fewer than two numbers', '2 3 → 1'],
  ['le', '… a b → … (a≤b ? 1 : 0)', 'manj kot dve števili', 'fewer than two numbers', '3 3 → 1'],
  ['gt', '… a b → … (a>b ? 1 : 0)', 'manj kot dve števili', 'fewer than two numbers', '2 3 → 0'],
  ['ge', '… a b → … (a≥b ? 1 : 0)', 'manj kot dve števili', 'fewer than two numbers', '3 3 → 1'],
  ['eq', '… a b → … (a=b ? 1 : 0)', 'manj kot dva elementa', 'fewer than two items', '4 4 → 1'],
  ['ne', '… a b → … (a≠b ? 1 : 0)', 'manj kot dva elementa', 'fewer than two items', '4 4 → 0'],
  ['mark', '… → … mark', 'poln sklad', 'a full stack', '1 → 1 mark'],
  [
    'counttomark',
    '… mark x1 … xj → … mark x1 … xj j',
    'ni značke, poln sklad',
    'no mark, a full stack',
    'mark 7 8 → mark 7 8 2',
  ],
  ['cleartomark', '… mark x1 … xj → …', 'ni značke', 'no mark', '1 mark 7 8 → 1'],
  [
    'jnz(l)',
    '… a → … ; skok na l, če a ≠ 0 ali značka',
    'prazen sklad',
    'an empty stack',
    'push(1) jnz(konec)',
  ],
];

// The instructions: {name, key, effect, fails, example}; key is the keyword in lower case.
export function instructions(lang) {
  return kTable.map(([name, effect, failsSl, failsEn, example]) => ({
    name,
    key: name.replace(/\(.*$/, ''),
    effect:
      lang === 'en'
        ? effect
            .replace(
              'blok k elementov, zavrten za j proti vrhu',
              'the block of k items turned j places towards the top',
            )
            .replace('skok na l, če a ≠ 0 ali značka', 'jump to l if a ≠ 0 or a mark')
        : effect,
    fails: lang === 'en' ? failsEn : failsSl,
    example,
  }));
}

// The reference entry of a keyword (any case), or null.
export function instructionHelp(word, lang) {
  const key = word.toLowerCase();
  return instructions(lang).find((i) => i.key === key) || null;
}
