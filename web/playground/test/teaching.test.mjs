// SPDX-License-Identifier: MIT
// What the page teaches: the instruction reference and hover help, the examples menu, each
// step's change, where a value came from, predict mode, the exercise's two stacks, and the keys
// and columns that make stepping easy.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { browserForTests } from './browser.mjs';
import { decode1250 } from './native.mjs';
import {
  byId,
  editorText,
  goToStep,
  openPage,
  run,
  runsDone,
  setProgram,
  setStack,
  stackCells,
  waitPosition,
} from './page.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const examples = resolve(here, '../../../examples');

const shared = browserForTests();

const cell = (page, text) =>
  page.locator(`${byId('stack-cell')}`, { hasText: new RegExp(`^${text}$`) });

describe('the language on the page', () => {
  it('has a reference of all twenty instructions, and hover help in the editor', async () => {
    const { page } = await openPage(shared);
    await page.click(`${byId('instruction-help')} summary`);
    const names = await page.$$eval(`${byId('instruction-help')} tbody tr td:first-child`, (c) =>
      c.map((x) => x.textContent),
    );
    assert.equal(names.length, 20);
    for (const n of ['exch', 'copy', 'index', 'roll', 'counttomark', 'jnz(l)'])
      assert.ok(names.includes(n), n);
    await setProgram(page, 'push(2) push(3) add\n');
    const word = page.locator('.cm-line span', { hasText: /^add$/ });
    await word.hover();
    const help = page.locator(byId('hover-help'));
    await help.waitFor();
    const text = await help.textContent();
    assert.match(text, /a b → … a\+b/);
    assert.match(text, /ne uspe/);
    await page.close();
  });

  it('opens every program of examples/ and the exercise from the menu', async () => {
    const { page } = await openPage(shared);
    const programs = readdirSync(examples).filter((n) => n.endsWith('.txt'));
    const options = await page.$$eval(`${byId('examples')} option`, (o) => o.map((x) => x.value));
    assert.equal(options.length, programs.length + 2, 'a prompt, the examples, the exercise');
    assert.ok(options.includes('exercise'));
    const label = await page.$$eval(`${byId('examples')} option`, (o) =>
      o.findIndex((x) => x.textContent === 'sum.txt'),
    );
    await page.selectOption(byId('examples'), String(label - 1));
    assert.equal(
      await editorText(page),
      decode1250(readFileSync(join(examples, 'sum.txt'))).replace(/\n$/, '\n'),
    );
    assert.equal(
      await page.inputValue(byId('stack')),
      readFileSync(join(examples, 'sum.stack'), 'latin1'),
    );
    assert.ok(await page.isChecked('input[name="stack-mode"][value="file"]'));
    await page.close();
  });
});

describe('each step', () => {
  it('shows what the step removed and what it added', async () => {
    const { page } = await openPage(shared);
    await setProgram(page, 'push(2) push(3) add\n');
    await setStack(page, '1');
    await run(page);
    await goToStep(page, 3);
    const text = await page.textContent(byId('before-after'));
    assert.match(text, /odstranil: 2 3/);
    assert.match(text, /dodal ali spremenil: 5/);
    assert.equal(await page.getAttribute(byId('before-after'), 'aria-live'), 'polite');
    await page.close();
  });

  it('says which step made a selected value, through exch and roll, and follows operands back', async () => {
    const { page } = await openPage(shared);
    await setProgram(page, 'push(2) push(3) add push(9) exch\npush(3) push(1) roll\n');
    await setStack(page, '1');
    await run(page);
    await goToStep(page, 5); // 1 9 5: exch only moved the sum
    await cell(page, '5').click();
    await page.waitForFunction(() =>
      /korak 3/.test(document.querySelector('[data-testid="origin"]').textContent),
    );
    assert.match(
      await page.textContent(byId('origin')),
      /Vrednost 5 je naredil korak 3 \(add v vrstici 1\)/,
    );
    await page.click(byId('origin-operand'));
    await waitPosition(page, 2);
    await page.waitForFunction(() =>
      /korak 1 /.test(document.querySelector('[data-testid="origin"]').textContent),
    );
    assert.match(await page.textContent(byId('origin')), /Vrednost 2 je naredil korak 1 \(push/);
    // After the roll of 1 9 5: 5 1 9; the 1 was on the initial stack.
    await goToStep(page, 8);
    assert.deepEqual(
      (await stackCells(page)).map((c) => c.text),
      ['9', '1', '5'],
    );
    await cell(page, '1').click();
    await page.waitForFunction(() =>
      /korak 0/.test(document.querySelector('[data-testid="origin"]').textContent),
    );
    await cell(page, '9').click();
    await page.waitForFunction(() =>
      /korak 4 /.test(document.querySelector('[data-testid="origin"]').textContent),
    );
    await page.click(byId('origin-jump'));
    await waitPosition(page, 4);
    await page.close();
  });

  it('in predict mode asks for the top first, says right or wrong, and counts the score', async () => {
    const { page } = await openPage(shared);
    await setProgram(page, 'push(2) push(3) add\n');
    await setStack(page, '');
    await run(page);
    await page.check(byId('predict'));
    await page.click(byId('next'));
    assert.match(await page.textContent(byId('predict-result')), /Najprej napovej/);
    assert.equal(await page.inputValue(byId('position')), '0');
    await page.fill(byId('predict-answer'), '2');
    await page.click(byId('next'));
    await waitPosition(page, 1);
    await page.waitForFunction(() =>
      /Prav/.test(document.querySelector('[data-testid="predict-result"]').textContent),
    );
    await page.fill(byId('predict-answer'), '4');
    await page.press(byId('predict-answer'), 'Enter');
    await waitPosition(page, 2);
    await page.waitForFunction(() =>
      /Narobe/.test(document.querySelector('[data-testid="predict-result"]').textContent),
    );
    assert.match(
      await page.textContent(byId('predict-result')),
      /na vrhu je 3, ne 4\. Točke: 1 od 2/,
    );
    await page.close();
  });

  it('the exercise check shows the expected and the actual stack side by side', async () => {
    const { page } = await openPage(shared);
    await setProgram(page, 'pop\n');
    await setStack(page, '1 2 3 3');
    await page.click(byId('check'));
    await page.waitForFunction(
      () => document.querySelector('[data-testid="expected"]').textContent,
    );
    assert.equal(await page.textContent(byId('expected')), '3 2 1');
    assert.equal(await page.textContent(byId('actual')), '1 2 3');
    await page.close();
  });
});

describe('keys and columns', () => {
  it('Ctrl+Enter runs from the stack field too', async () => {
    const { page } = await openPage(shared);
    const n = await runsDone(page);
    await page.click(byId('stack'));
    await page.keyboard.press('Control+Enter');
    await page.waitForFunction((k) => Number(document.documentElement.dataset.runs) > k, n);
    assert.equal(await page.inputValue(byId('stack')), '100 7 -3 12 20 4', 'no line feed typed');
    await page.close();
  });

  it('keeps the step and address columns in view when the trace scrolls sideways', async () => {
    const { page } = await openPage(shared);
    await setStack(page, Array.from({ length: 200 }, (_, i) => String(i)).join(' '));
    await run(page);
    await page.waitForSelector(byId('trace-row'));
    await page.evaluate(() => (document.querySelector('[data-testid="trace"]').scrollLeft = 600));
    const [fixed, trace] = await Promise.all([
      page
        .locator(`${byId('trace-row')} .fixed`)
        .first()
        .boundingBox(),
      page.locator(byId('trace')).boundingBox(),
    ]);
    assert.ok(Math.abs(fixed.x - trace.x) < 3, `${fixed.x} stays at ${trace.x}`);
    await page.close();
  });
});
