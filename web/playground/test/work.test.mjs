// SPDX-License-Identifier: MIT
// The page's state in the browser: no step counter, highlight or message of an old run after an
// edit or a failed load, work kept over a reload, and share links that keep every character and
// still open every link made before.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { browserForTests } from './browser.mjs';
import {
  byId,
  clickGutter,
  editorText,
  openPage,
  position,
  run,
  setProgram,
  setStack,
  waitPosition,
} from './page.mjs';

const shared = browserForTests();

// Opens a link in a new tab of the same browser (context), as a student following it would.
async function follow(context, link) {
  const page = await context.newPage();
  await page.goto(link);
  await page.waitForSelector('html[data-ready="true"]');
  return page;
}
const waitEditor = (page, text) =>
  page.waitForFunction(
    (t) =>
      [...document.querySelectorAll('[data-testid="editor"] .cm-line')]
        .map((l) => l.textContent)
        .join('\n') === t,
    text,
  );
// Waits until the browser has saved work with this program (under any key).
const waitSaved = (page, program) =>
  page.waitForFunction((p) => {
    for (let i = 0; i < localStorage.length; i++) {
      const key = localStorage.key(i);
      if (!key.startsWith('skladar.work')) continue;
      try {
        if (JSON.parse(localStorage.getItem(key)).program === p) return true;
      } catch {
        // not the page's own
      }
    }
    return false;
  }, program);
const status = (page) => page.textContent(byId('status'));
const stepLineCount = (page) => page.locator('.cm-sk-next, .cm-sk-last').count();

describe('no state of an old run', () => {
  it('a program that does not load leaves the step counter at nothing', async () => {
    const { page } = await openPage(shared);
    await run(page);
    await page.click(byId('last'));
    await waitPosition(page, 51);
    await setProgram(page, 'push(1) swap');
    await run(page);
    assert.equal(await page.textContent(byId('step-text')), 'od 0');
    assert.equal(await position(page), 0);
    assert.equal(await page.inputValue(byId('slider')), '0');
    assert.ok(await page.isDisabled(byId('next')));
    await page.close();
  });

  it('after any edit the old run says it is old on every step, with no line highlighted', async () => {
    const { page } = await openPage(shared);
    await run(page);
    await page.click(byId('next'));
    await waitPosition(page, 1);
    assert.ok((await stepLineCount(page)) > 0);
    const edits = [
      ['the program', () => setProgram(page, '% nov\npush(1)\npush(2)\npush(3)\n')],
      ['the stack', () => setStack(page, '1 2 3')],
      ['the form of the stack', () => page.check('input[name="stack-mode"][value="file"]')],
    ];
    for (const [what, edit] of edits) {
      await run(page);
      await page.click(byId('next'));
      await waitPosition(page, 1);
      assert.doesNotMatch(await status(page), /stara/, what);
      await edit();
      for (let i = 0; i < 2; i++) {
        assert.match(await status(page), /Sled je stara/, `${what}, step ${i + 1}`);
        assert.equal(await stepLineCount(page), 0, `${what}: no line of the old run`);
        assert.ok(await page.evaluate(() => document.querySelector('.trace.stale') !== null));
        await page.click(byId('next'));
        await waitPosition(page, 2 + i);
      }
    }
    await page.close();
  });

  it('an arrow key after Tab out of the editor does not switch the stack form silently', async () => {
    const { page } = await openPage(shared);
    await run(page);
    await page.click(`${byId('stack')}`);
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('ArrowRight');
    if (await page.isChecked('input[name="stack-mode"][value="file"]'))
      assert.match(await status(page), /Sled je stara/);
    await page.close();
  });

  it('says that an instruction failed, not that it was executed', async () => {
    const { page } = await openPage(shared);
    await setProgram(page, 'push(1)\nadd\n');
    await setStack(page, '');
    await run(page);
    await waitPosition(page, 2);
    const text = await status(page);
    assert.match(text, /Ukaz ni uspel/);
    assert.doesNotMatch(text, /Izveden/);
    await page.close();
  });

  it('shows the line just executed in a colour far from the cursor line', async () => {
    const { page } = await openPage(shared);
    await setProgram(page, 'push(1)\npush(2)\npush(3)\n');
    await run(page);
    await page.click(byId('next'));
    await page.click(byId('next'));
    await waitPosition(page, 2);
    await page.click('.cm-line >> nth=0');
    const rgb = (sel) =>
      page.evaluate((s) => {
        const m = getComputedStyle(document.querySelector(s)).backgroundColor.match(/[\d.]+/g);
        return m.slice(0, 3).map(Number);
      }, sel);
    const last = await rgb('.cm-sk-last');
    const cursor = await rgb('.cm-activeLine');
    const distance = Math.hypot(...last.map((c, i) => c - cursor[i]));
    assert.ok(distance > 40, `${last} and ${cursor} are ${distance.toFixed(0)} apart`);
    await page.close();
  });

  it('a link too long leaves the run messages as they are', async () => {
    const { page } = await openPage(shared);
    await setProgram(page, 'pop\n');
    await setStack(page, '');
    await run(page);
    const messages = await page.textContent(byId('messages'));
    assert.match(messages, /pop/);
    // Text that does not compress: random characters of a wide range, about 1.8 MB as UTF-8.
    await page.evaluate(() => {
      let x = 12345;
      const chars = [];
      for (let i = 0; i < 600000; i++) {
        x = (Math.imul(x, 1103515245) + 12345) >>> 0;
        chars.push(String.fromCharCode(0x4e00 + ((x >>> 16) % 20000)));
      }
      const el = document.querySelector('[data-testid="stack"]');
      el.value = chars.join('');
      el.dispatchEvent(new Event('input'));
    });
    await page.click(byId('share'));
    await page.waitForFunction(() =>
      document.querySelector('[data-testid="notice"]').textContent.includes('predolga'),
    );
    assert.equal(await page.textContent(byId('messages')), messages);
    await page.close();
  });
});

describe('breakpoints', () => {
  it('a breakpoint on a line without an instruction moves, visibly, to the next that has one', async () => {
    const { page } = await openPage(shared);
    await setProgram(page, 'push(1)\n% komentar\n\npush(2)\nadd\n');
    await setStack(page, '');
    await clickGutter(page, 2);
    await run(page);
    await page.waitForFunction(() => {
      const dots = document.querySelectorAll('.cm-sk-breakpoints .cm-gutterElement');
      return [...dots].some((d) => d.querySelector('.cm-sk-breakpoint'));
    });
    const lines = await page.evaluate(() => {
      const out = [];
      const rows = document.querySelectorAll('.cm-sk-breakpoints .cm-gutterElement');
      const nums = [...document.querySelectorAll('.cm-lineNumbers .cm-gutterElement')];
      for (const r of rows) {
        if (!r.querySelector('.cm-sk-breakpoint')) continue;
        const top = r.getBoundingClientRect().top;
        const n = nums.find((x) => Math.abs(x.getBoundingClientRect().top - top) < 2);
        out.push(Number(n.textContent));
      }
      return out;
    });
    assert.deepEqual(lines, [4]);
    assert.match(await page.textContent(byId('breakpoint-note')), /vrstici 4/);
    await page.keyboard.press('F8');
    await waitPosition(page, 1);
    await page.close();
  });
});

describe('work kept in the browser', () => {
  it('restores the program, the stack, its form and the breakpoints on reload', async () => {
    const { page } = await openPage(shared);
    await setProgram(page, 'push(1)\npush(2)\nadd\n');
    await setStack(page, '4 5\n', 'file');
    await clickGutter(page, 2);
    // The save that holds every edit above (the page saves a moment after the last).
    await page.waitForFunction(() => {
      const w = JSON.parse(localStorage.getItem('skladar.work') || 'null');
      return (
        w?.program === 'push(1)\npush(2)\nadd\n' &&
        w.stack === '4 5\n' &&
        w.stackMode === 'file' &&
        JSON.stringify(w.breakpoints) === '[2]'
      );
    });
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]');
    assert.equal(await editorText(page), 'push(1)\npush(2)\nadd\n');
    assert.equal(await page.inputValue(byId('stack')), '4 5\n');
    assert.ok(await page.isChecked('input[name="stack-mode"][value="file"]'));
    assert.equal(await page.locator('.cm-sk-breakpoint').count(), 1);
    await page.close();
  });

  it('keeps an edit made just before a reload, before its save was due', async () => {
    const { page } = await openPage(shared);
    await setProgram(page, 'push(4)\npush(5)\n');
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]');
    assert.equal(await editorText(page), 'push(4)\npush(5)\n');
    await page.close();
  });

  it('a link wins once, drops from the address, and the work it replaced is one click away', async () => {
    const { page } = await openPage(shared);
    await setProgram(page, 'push(7)\n');
    await run(page);
    await page.click(byId('share'));
    await page.waitForFunction(() => document.querySelector('[data-testid="share-link"]').value);
    const link = await page.inputValue(byId('share-link'));
    await setProgram(page, 'push(8)\n');
    await waitSaved(page, 'push(8)\n');
    // The link opened in the same browser replaces the later edits, once.
    await page.goto(link);
    await waitEditor(page, 'push(7)\n');
    assert.equal(await page.evaluate(() => location.hash), '');
    assert.ok(await page.isVisible(byId('restore-work')));
    await setProgram(page, 'push(9)\n');
    await waitSaved(page, 'push(9)\n');
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]');
    assert.equal(await editorText(page), 'push(9)\n', 'a reload keeps the later edit');
    await page.goto(link);
    await waitEditor(page, 'push(7)\n');
    await page.click(byId('restore-work'));
    await waitEditor(page, 'push(9)\n');
    await page.close();
  });

  it('embedded programs keep their own saved work', async () => {
    const a = await openPage(shared);
    await setProgram(a.page, 'push(1)\n');
    await a.page.click(byId('share'));
    await a.page.waitForFunction(() => document.querySelector('[data-testid="share-link"]').value);
    const linkA = `${await a.page.inputValue(byId('share-link'))}&embed`;
    await setProgram(a.page, 'push(2)\n');
    await a.page.click(byId('share'));
    await a.page.waitForFunction(
      (old) => document.querySelector('[data-testid="share-link"]').value !== old,
      linkA.replace(/&embed$/, ''),
    );
    const linkB = `${await a.page.inputValue(byId('share-link'))}&embed`;
    await a.page.close();
    const pa = await follow(a.context, linkA);
    assert.ok(await pa.evaluate(() => document.documentElement.classList.contains('embed')));
    assert.ok(!(await pa.isVisible(byId('check'))), 'no exercise in an embed');
    await setProgram(pa, 'push(1) dup\n');
    await waitSaved(pa, 'push(1) dup\n');
    const pb = await follow(a.context, linkB);
    assert.equal(await editorText(pb), 'push(2)\n');
    await setProgram(pb, 'push(2) dup dup\n');
    await waitSaved(pb, 'push(2) dup dup\n');
    await pa.reload();
    await pa.waitForSelector('html[data-ready="true"]');
    await pb.reload();
    await pb.waitForSelector('html[data-ready="true"]');
    assert.equal(await editorText(pa), 'push(1) dup\n');
    assert.equal(await editorText(pb), 'push(2) dup dup\n');
    await pa.close();
    await pb.close();
  });
});

describe('share links', () => {
  it('carry the text exactly, the step and the breakpoints, compressed and versioned', async () => {
    const { page, context } = await openPage(shared);
    const program = 'push(1) % → ≤ č\npush(2)\nadd\n';
    await setProgram(page, program);
    await setStack(page, '3');
    await clickGutter(page, 2);
    await run(page);
    await page.click(byId('next'));
    await waitPosition(page, 1);
    await page.click(byId('share'));
    await page.waitForFunction(() => document.querySelector('[data-testid="share-link"]').value);
    const link = await page.inputValue(byId('share-link'));
    assert.match(link, /#v=2&z=[A-Za-z0-9_-]+$/);
    const again = await follow(context, link);
    await waitPosition(again, 1);
    assert.equal(await editorText(again), program);
    assert.equal(await again.inputValue(byId('stack')), '3');
    assert.equal(await again.locator('.cm-sk-breakpoint').count(), 1);
    await again.close();
    await page.close();
  });
});
