// SPDX-License-Identifier: MIT
// End-to-end tests of the built playground page in headless Chromium, opened through file://,
// compared with the native skladar and skladar-grade on the same input.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { browserForTests } from './browser.mjs';
import { decode1250, lines, skladar, skladarGrade } from './native.mjs';
import {
  byId,
  clickGutter,
  editorText,
  goToStep,
  openPage,
  pageUrl,
  pasteProgram,
  row,
  rows,
  run,
  runsDone,
  setProgram,
  setStack,
  stackCells,
  waitPosition,
} from './page.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const examples = resolve(here, '../../../examples');
const shots = resolve(process.env.SCREENSHOT_DIR || 'build-web/screenshots');
const latin1 = (s) => Buffer.from(s, 'latin1');
const cp1250 = (s) => {
  // The texts used here hold only ASCII and č š ž.
  const map = { č: 0xe8, š: 0x9a, ž: 0x9e, Č: 0xc8, Š: 0x8a, Ž: 0x8e };
  return Buffer.from([...s].map((c) => map[c] ?? c.charCodeAt(0)));
};

// Items of a trace line's stack, bottom first.
const itemsOf = (line) =>
  line
    .slice(line.indexOf(' (') + 2)
    .split(' ')
    .slice(1);
const addressOf = (line) => Number(line.slice(5, 8));

// Typed into the editor, so without indentation (the editor keeps a line's indentation on Enter).
const kFailing = `% seštej, nato pa poskusi še enkrat
push(2) push(3) add
zanka: pop
add
`;

const shared = browserForTests({ acceptDownloads: true });
before(() => {
  mkdirSync(shots, { recursive: true });
});

describe('a run', () => {
  it('shows the trace, the messages and the stack as skladar prints them', async () => {
    const { page, seen } = await openPage(shared);
    await setProgram(page, kFailing, { type: true });
    assert.equal(await editorText(page), kFailing);
    await setStack(page, 'mark 5');
    await run(page);
    const native = skladar({ 'p.txt': cp1250(kFailing) }, ['p.txt', 'mark', '5']);
    const want = lines(native.stdout);
    assert.equal(want.length, 5);
    assert.deepEqual(await rows(page, want.length), Object.fromEntries(want.map((l, i) => [i, l])));
    assert.equal(await page.textContent(byId('messages')), decode1250(native.stderr));
    assert.match(await page.textContent(byId('messages')), /aritmetični/);
    assert.equal(
      await page.textContent(byId('trace-message')),
      decode1250(native.stderr).replace(/\n$/, ''),
    );
    // A failing run opens at its failing step, which leaves the stack as it was.
    await waitPosition(page, want.length);
    assert.deepEqual(
      (await stackCells(page)).map((c) => c.text),
      itemsOf(want[want.length - 1]).reverse(),
    );
    await page.click(byId('first'));
    await waitPosition(page, 0);
    assert.deepEqual(await stackCells(page), [
      { text: '5', mark: false, changed: false },
      { text: 'mark', mark: true, changed: false },
    ]);
    assert.deepEqual(seen.errors, []);
    assert.deepEqual(
      seen.requests.filter((u) => u !== pageUrl && !u.startsWith('blob:')),
      [],
      'no request but the page itself and its worker',
    );
    await page.close();
  });

  it('steps with the buttons, the field and the slider, and shows each step', async () => {
    const { page } = await openPage(shared);
    const program = readFileSync(join(examples, 'sum.txt'));
    await setProgram(page, decode1250(program));
    await setStack(page, readFileSync(join(examples, 'sum.stack'), 'latin1'), 'file');
    await run(page);
    const want = lines(
      skladar({ 'p.txt': program, 's.txt': readFileSync(join(examples, 'sum.stack')) }, [
        'p.txt',
        '@s.txt',
      ]).stdout,
    );
    const total = want.length;
    assert.equal(await page.textContent(byId('step-text')), `od ${total}`);
    const expectStep = async (p) => {
      await waitPosition(page, p);
      if (p === 0) return;
      const items = itemsOf(want[p - 1]);
      const cells = await stackCells(page);
      assert.deepEqual(
        cells.map((c) => c.text),
        items.slice().reverse().slice(0, 64),
      );
      assert.equal(
        await page.getAttribute('[data-testid="trace-row"].current', 'aria-rowindex'),
        String(p),
      );
      assert.equal(await row(page, p - 1), want[p - 1]);
    };
    await page.click(byId('next'));
    await expectStep(1);
    // push(0) changed only the new top cell.
    const changed = (await stackCells(page)).map((c) => c.changed);
    assert.deepEqual(changed, [true, false, false, false, false, false, false]);
    await page.click(byId('next'));
    await expectStep(2);
    await page.click(byId('prev'));
    await expectStep(1);
    await page.click(byId('last'));
    await expectStep(total);
    assert.ok(await page.isDisabled(byId('next')));
    await page.click(byId('first'));
    await expectStep(0);
    await page.fill(byId('position'), '17');
    await page.press(byId('position'), 'Enter');
    await expectStep(17);
    await page.fill(byId('slider'), '9');
    await expectStep(9);
    // The highlighted editor line is that of the next instruction (trace line 9's).
    const nextLine = await page.evaluate(() => {
      const el = document.querySelector('.cm-sk-next');
      return [...el.parentNode.children].indexOf(el) + 1;
    });
    const inst = want[9].slice(25, 50).trim();
    const source = decode1250(program).split('\n')[nextLine - 1];
    assert.ok(source.includes(inst), `line ${nextLine} "${source}" holds ${inst}`);
    // A click on a row goes to the state after that line.
    await page.click('[data-testid="trace-row"][aria-rowindex="12"]');
    await expectStep(12);
    await page.close();
  });

  it('runs to the next and previous breakpoint set in the gutter', async () => {
    const { page } = await openPage(shared);
    const program = readFileSync(join(examples, 'sum.txt'));
    const text = decode1250(program);
    await setProgram(page, text);
    await setStack(page, '100 7 -3 12 20 4');
    await run(page);
    const want = lines(
      skladar({ 'p.txt': program }, ['p.txt', '100', '7', '-3', '12', '20', '4']).stdout,
    );
    const lineNo = text.split('\n').findIndex((l) => l.startsWith('round:')) + 1;
    await clickGutter(page, lineNo);
    await page.waitForSelector('.cm-sk-breakpoint');
    assert.equal(await page.locator('.cm-sk-breakpoint').count(), 1);
    // The line "round:  push(3) push(1) roll" holds addresses 7, 8 and 9; it is reached only by
    // the jump to round, at 7, and a breakpoint stops once per arrival, not at 8 and 9 as well.
    const stops = [];
    for (let p = 1; p < want.length; p++) if (addressOf(want[p]) === 7) stops.push(p);
    assert.ok(stops.length >= 3);
    await page.click(byId('next-breakpoint'));
    await waitPosition(page, stops[0]);
    await page.click(byId('next-breakpoint'));
    await waitPosition(page, stops[1]);
    await page.keyboard.press('F8');
    await waitPosition(page, stops[2]);
    await page.click(byId('prev-breakpoint'));
    await waitPosition(page, stops[1]);
    await page.keyboard.press('Shift+F8');
    await waitPosition(page, stops[0]);
    await page.keyboard.press('Shift+F8');
    await waitPosition(page, 0);
    await page.close();
  });
});

describe('sharing and downloads', () => {
  it('reopens a link of the first version (#p=...&s=...) exactly, as every old link was made', async () => {
    const { page } = await openPage(shared);
    const program = 'push(7) % še ena\nDUP Mark\n';
    await setProgram(page, program);
    await setStack(page, '1\n2  mark\t-4\n', 'file');
    await run(page);
    const b64 = (t) => Buffer.from(t).toString('base64url');
    const fragment = `#p=${b64(cp1250(program))}&s=${b64('1\n2  mark\t-4\n')}&m=f`;
    const before = await rows(page, 3);
    const { page: again } = await openPage(shared, fragment);
    await again.waitForFunction(() => Number(document.documentElement.dataset.runs) >= 1);
    assert.equal(await editorText(again), program);
    assert.equal(await again.inputValue(byId('stack')), '1\n2  mark\t-4\n');
    assert.ok(await again.isChecked('input[name="stack-mode"][value="file"]'));
    await again.waitForSelector(byId('trace-row'));
    assert.deepEqual(await rows(again, 3), before);
    await again.close();
    await page.close();
  });

  it('downloads the trace and the messages as the bytes skladar prints', async () => {
    const { page } = await openPage(shared);
    await setProgram(page, kFailing);
    await setStack(page, 'mark 5');
    await run(page);
    const native = skladar({ 'p.txt': cp1250(kFailing) }, ['p.txt', 'mark', '5']);
    const fetchDownload = async (id) => {
      const [download] = await Promise.all([page.waitForEvent('download'), page.click(byId(id))]);
      return readFileSync(await download.path());
    };
    assert.deepEqual(await fetchDownload('download-trace'), native.stdout);
    assert.deepEqual(await fetchDownload('download-messages'), native.stderr);
    assert.ok(native.stderr.includes(0xe8), 'the message holds č as 0xE8');
    await page.close();
  });

  it('downloads a trace of tens of megabytes, made of several parts, byte for byte', async () => {
    const { page } = await openPage(shared);
    const program = 'loop: push(3000) push(1) roll push(1) jnz(loop)\n';
    const stack = Array.from({ length: 3000 }, (_, i) => String(i * 104729 - 99999999)).join(' ');
    await setProgram(page, program);
    await setStack(page, stack, 'file');
    await run(page);
    const native = skladar({ 'p.txt': latin1(program), 's.txt': latin1(stack) }, [
      'p.txt',
      '@s.txt',
    ]);
    assert.ok(native.stdout.length > 40 << 20, `${native.stdout.length} bytes`);
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.click(byId('download-trace')),
    ]);
    const got = readFileSync(await download.path());
    assert.equal(got.length, native.stdout.length);
    assert.ok(got.equals(native.stdout));
    await page.close();
  });
});

describe('the reversal exercise', () => {
  const cases = [
    { name: 'correct', program: 'reverse.txt', stack: '1 2 3 3' },
    { name: 'correct with mark', program: 'reverse_mark.txt', stack: '7 1 2 3 3' },
    { name: 'not correct', text: 'pop pop\n', stack: '5 0' },
    { name: 'bad test stack', text: 'pop\n', stack: 'mark' },
    { name: 'load error', text: 'pop(\n', stack: '5 0' },
  ];
  for (const c of cases) {
    it(`gives Grade's verdict, score and report: ${c.name}`, async () => {
      const { page } = await openPage(shared);
      const program = c.program ? readFileSync(join(examples, c.program)) : cp1250(c.text);
      await setProgram(page, decode1250(program));
      await setStack(page, c.stack);
      await page.click(byId('check'));
      await page.waitForFunction(
        () => document.querySelector('[data-testid="verdict"]').textContent,
      );
      const native = skladarGrade(latin1(c.stack), program);
      assert.equal(
        await page.textContent(byId('verdict')),
        native.correct
          ? `Pravilno: ${native.score}/10 točk.`
          : `Ni pravilno: ${native.score}/10 točk.`,
      );
      assert.equal(await page.textContent(byId('report')), decode1250(native.report));
      await page.close();
    });
  }
});

describe('bad input', () => {
  async function expectWorks(page) {
    await setProgram(page, 'push(1) dup add\n');
    await setStack(page, '2');
    await run(page);
    const want = lines(skladar({ 'p.txt': latin1('push(1) dup add\n') }, ['p.txt', '2']).stdout);
    assert.deepEqual(await rows(page, want.length), Object.fromEntries(want.map((l, i) => [i, l])));
    assert.equal(await page.textContent(byId('messages')), '');
  }

  it('a 10 MB paste gets the length message, and the page still works', async () => {
    const { page, seen } = await openPage(shared);
    const big = 'push(1)\n'.repeat((10 * 1024 * 1024) / 8);
    await pasteProgram(page, big);
    await run(page);
    const native = skladar({ 'p.txt': latin1(big) }, ['p.txt']);
    assert.equal(await page.textContent(byId('messages')), decode1250(native.stderr));
    assert.match(decode1250(native.stderr), /10485760 bytov/);
    assert.deepEqual(await rows(page), {});
    // The link is compressed: ten megabytes of one line repeated make a short one, and sharing
    // leaves the run's messages as they were.
    await page.click(byId('share'));
    await page.waitForFunction(() => document.querySelector('[data-testid="share-link"]').value);
    assert.ok((await page.inputValue(byId('share-link'))).length < 100000);
    assert.equal(await page.textContent(byId('messages')), decode1250(native.stderr));
    await expectWorks(page);
    assert.deepEqual(seen.errors, []);
    await page.close();
  });

  const cases = [
    { name: 'a NUL byte in the program', program: 'push(1)\0pop\n', stack: '' },
    { name: 'a NUL byte in a stack file', program: 'pop\n', stack: '1 2\x003', mode: 'file' },
    { name: 'a word that is not a number', program: 'pop\n', stack: '1 x7' },
    { name: 'a bad stack file', program: 'pop\n', stack: '1 marks', mode: 'file' },
    { name: 'a lone word beginning with @ (a stack file)', program: 'pop\n', stack: '@sklad.txt' },
    { name: 'a bad program and a lone @ word', program: 'pop(\n', stack: ' @sklad.txt', line: 1 },
    { name: 'a label used but not defined', program: 'jnz(nikjer)\n', stack: '1', line: 1 },
    { name: 'an unknown instruction', program: 'push(1)\nnapiši\n', stack: '', line: 2 },
  ];
  for (const c of cases) {
    it(`${c.name} gets the tool's message, and the page still works`, async () => {
      const { page, seen } = await openPage(shared);
      await pasteProgram(page, c.program);
      await setStack(page, c.stack, c.mode || 'words');
      await run(page);
      const words = c.stack.split(/[ \t\n]+/).filter(Boolean);
      const native =
        c.mode === 'file'
          ? skladar({ 'p.txt': cp1250(c.program), 's.txt': cp1250(c.stack) }, ['p.txt', '@s.txt'])
          : skladar({ 'p.txt': cp1250(c.program) }, ['p.txt', ...words]);
      assert.ok(native.stderr.length > 0);
      assert.equal(await page.textContent(byId('messages')), decode1250(native.stderr));
      const want = lines(native.stdout).slice(0, 50);
      assert.deepEqual(Object.values(await rows(page, want.length)), want);
      if (c.line) {
        // The load error is marked on its line of the editor.
        await page.waitForSelector('.cm-lintRange-error');
        const marked = await page.$$eval('.cm-line', (ls) =>
          ls.map((l, i) => (l.querySelector('.cm-lintRange-error') ? i + 1 : 0)).filter(Boolean),
        );
        assert.deepEqual(marked, [c.line]);
        await page.screenshot({ path: join(shots, 'desktop-load-error.png') });
      }
      await expectWorks(page);
      assert.deepEqual(seen.errors, []);
      await page.close();
    });
  }

  it('a stack of 100000 words shows the top part and how many lie below', async () => {
    const { page } = await openPage(shared);
    const words = Array.from({ length: 100000 }, (_, i) => String(i * 7 - 3000));
    await setProgram(page, 'pop mark\n');
    await setStack(page, words.join(' '));
    await run(page);
    const want = lines(skladar({ 'p.txt': latin1('pop mark\n') }, ['p.txt', ...words]).stdout);
    assert.equal(await row(page, 0), want[0]);
    assert.equal(await row(page, 1), want[1]);
    await page.click(byId('last'));
    await waitPosition(page, 2);
    const cells = await stackCells(page);
    assert.equal(cells.length, 64);
    assert.deepEqual(cells[0], { text: 'mark', mark: true, changed: true });
    assert.deepEqual(
      cells.slice(1).map((c) => c.text),
      words.slice(-64, -1).reverse(),
    );
    assert.equal(
      await page.textContent(`${byId('stack-view')} .stack-below`),
      '… in še 99936 elementov spodaj',
    );
    await page.screenshot({ path: join(shots, 'deep-stack.png') });
    await expectWorks(page);
    await page.close();
  });
});

describe('keyboard, labels and phone width', () => {
  it('can be used with the keyboard alone', async () => {
    const { page } = await openPage(shared);
    await page.keyboard.press('Tab'); // the skip link
    await page.keyboard.press('Tab'); // the editor
    assert.ok(await page.evaluate(() => document.activeElement.classList.contains('cm-content')));
    await page.keyboard.press('Control+A');
    await page.keyboard.type('push(1)\npush(2)\nadd\n');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('F9'); // a breakpoint on line 2
    const before = await runsDone(page);
    await page.keyboard.press('Control+Enter');
    await page.waitForFunction((n) => Number(document.documentElement.dataset.runs) > n, before);
    await page.keyboard.press('F8');
    await waitPosition(page, 1);
    for (let i = 0; i < 60; i++) {
      if (await page.evaluate(() => document.activeElement?.dataset.testid === 'trace')) break;
      await page.keyboard.press('Tab');
    }
    assert.equal(await page.evaluate(() => document.activeElement.dataset.testid), 'trace');
    await page.keyboard.press('ArrowRight');
    await waitPosition(page, 2);
    await page.keyboard.press('Home');
    await waitPosition(page, 0);
    await page.keyboard.press('End');
    await waitPosition(page, 3);
    await page.close();
  });

  it('gives every control a name for screen readers', async () => {
    const { page } = await openPage(shared);
    await run(page);
    const unnamed = await page.evaluate(() => {
      const nameOf = (el) =>
        el.getAttribute('aria-label') ||
        (el.getAttribute('aria-labelledby') &&
          document.getElementById(el.getAttribute('aria-labelledby'))?.textContent) ||
        (el.id && document.querySelector(`label[for="${el.id}"]`)?.textContent) ||
        el.closest('label')?.textContent ||
        (el.tagName === 'BUTTON' && el.textContent.trim());
      const controls = document.querySelectorAll(
        'button, input, textarea, select, [contenteditable="true"], [role="table"], [role="log"]',
      );
      return [...controls].filter((el) => !nameOf(el)).map((el) => el.outerHTML.slice(0, 80));
    });
    assert.deepEqual(unnamed, []);
    assert.equal(await page.getAttribute('html', 'lang'), 'sl');
    await page.close();
  });

  it('fits a phone width of 360 px, and screenshots of both widths look right', async () => {
    for (const [name, viewport] of [
      ['desktop', { width: 1280, height: 900 }],
      ['phone', { width: 360, height: 780 }],
    ]) {
      const { page } = await openPage(shared, '', viewport);
      await run(page);
      await clickGutter(page, 8);
      for (let i = 0; i < 9; i++) await page.click(byId('next'));
      await waitPosition(page, 9);
      const overflow = await page.evaluate(
        () => document.documentElement.scrollWidth - window.innerWidth,
      );
      assert.ok(overflow <= 0, `${name}: the page is ${overflow} px wider than the window`);
      await page.screenshot({ path: join(shots, `${name}.png`), fullPage: true });
      await setProgram(page, kFailing);
      await setStack(page, 'mark 5');
      await run(page);
      // A failing run opens at its failing step, the last.
      await waitPosition(page, 5);
      await page.screenshot({ path: join(shots, `${name}-failed.png`), fullPage: true });
      await page.close();
    }
  });
});

describe('a deep stack over the step limit', () => {
  it('shows the rows of a 20000-item stack rolled over 10000 steps, at any step', async () => {
    const { page } = await openPage(shared);
    const program = 'loop: push(20000) push(1) roll push(1) jnz(loop)\n';
    const stack = Array.from({ length: 20000 }, (_, i) => String((i * 7919) % 100003)).join(' ');
    await setProgram(page, program);
    await setStack(page, stack, 'file');
    await run(page);
    // The native trace is a gigabyte: take the lines wanted from a pipe.
    const dir = mkdtempSync(join(tmpdir(), 'skladar-deep-'));
    writeFileSync(join(dir, 'p.txt'), program);
    writeFileSync(join(dir, 's.txt'), stack);
    const nativeLines = (first, last) => {
      const r = spawnSync(
        'sh',
        ['-c', `"$BIN" p.txt @s.txt 2>/dev/null | sed -n '${first + 1},${last + 1}p;${last + 1}q'`],
        {
          cwd: dir,
          env: { ...process.env, BIN: process.env.SKLADAR_BIN },
          maxBuffer: 1 << 28,
        },
      );
      return r.stdout
        .toString('latin1')
        .split('\n')
        .slice(0, last - first + 1);
    };
    const nativeLine = (n) => nativeLines(n, n)[0];
    assert.equal(await page.textContent(byId('step-text')), 'od 10000');
    assert.equal(await row(page, 0), nativeLine(0));
    await goToStep(page, 7321);
    assert.equal(await row(page, 7320), nativeLine(7320));
    // Jumps far apart fill the table's cache of lines past its bound, so that the lines it drops
    // come back as the buffers of the next ones; then the table scrolls sideways to the middle.
    for (const n of [9000, 3000, 9500, 5000]) await goToStep(page, n);
    await page.$eval(byId('trace'), (t) => (t.scrollLeft = t.scrollWidth / 2));
    await page.waitForFunction(() => {
      // The line is laid out around the columns in view, and is still the whole line.
      const table = document.querySelector('[data-testid="trace"]');
      const cell = table.querySelector('[data-testid="trace-row"].current > span');
      const [fixed, before, laid] = cell.childNodes;
      if (!before || !before.classList?.contains('skipped')) return false;
      const column = table.scrollLeft / (fixed.getBoundingClientRect().width / 9);
      const from = fixed.textContent.length + before.textContent.length;
      return (
        laid.nodeType === Node.TEXT_NODE && from <= column && column + 100 <= from + laid.length
      );
    });
    const shown = await rows(page);
    const indexes = Object.keys(shown).map(Number);
    assert.ok(indexes.includes(4999) && indexes.length >= 20, String(indexes));
    const first = Math.min(...indexes);
    const native = nativeLines(first, Math.max(...indexes));
    for (const i of indexes) assert.equal(shown[i], native[i - first], `line ${i}`);
    await page.click(byId('last'));
    await waitPosition(page, 10000);
    assert.match(await page.textContent(byId('trace-message')), /več kot 10000 korakov/);
    rmSync(dir, { recursive: true, force: true });
    await page.close();
  });
});

describe('the notices under "O programu"', () => {
  it('name each library in the page, at the version it was built from, with its licence', async () => {
    // The page's libraries come from web/node_modules, or from SKLADAR_WEB_NODE_PATH's folders
    // (Debian's), as web/build.sh took them; their own dependencies that both sets bundle too.
    const web = resolve(here, '../..');
    const folders = (process.env.SKLADAR_WEB_NODE_PATH || '').split(':').filter((d) => d);
    if (folders.length === 0) folders.push(resolve(web, 'node_modules'));
    const direct = Object.keys(JSON.parse(readFileSync(resolve(web, 'package.json'))).dependencies);
    const libraries = [...direct, '@lezer/common', 'crelt', 'style-mod', 'w3c-keyname'];
    const versionOf = (name) => {
      for (const d of folders) {
        try {
          return JSON.parse(readFileSync(resolve(d, name, 'package.json'))).version;
        } catch {
          // not in this folder
        }
      }
      throw new Error(`${name} is in none of ${folders.join(', ')}`);
    };
    const { page, seen } = await openPage(shared);
    await page.click('#about summary');
    const notices = await page.$$eval('#about h3', (hs) =>
      hs.map((h) => ({ heading: h.textContent, text: h.nextElementSibling.textContent })),
    );
    const headings = notices.map((n) => n.heading);
    for (const name of ['Skladar', "Emscripten's runtime"])
      assert.ok(headings.includes(`${name} (MIT)`), `${name} in ${headings}`);
    for (const name of libraries)
      assert.ok(headings.includes(`${name} ${versionOf(name)} (MIT)`), `${name} in ${headings}`);
    for (const n of notices) assert.match(n.text, /Copyright|public domain/, n.heading);
    // One notice a module, and only modules that the page's libraries are made of.
    assert.equal(new Set(headings).size, headings.length);
    const fromPackages = headings
      .filter((h) => /^\S+ \d+\.\d+\S* \(/.test(h))
      .map((h) => h.split(' ')[0]);
    for (const name of fromPackages)
      assert.match(name, /^(@codemirror\/|@lezer\/|@marijn\/|crelt$|style-mod$|w3c-keyname$)/);
    assert.deepEqual(seen.errors, []);
    await page.close();
  });
});
