// SPDX-License-Identifier: MIT
// For every student and course page: the language and theme switches, large text, the embed
// mode, the phone layout, axe-core with no violation on each state, and screenshots of both
// widths in both languages and both themes.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { describe, it } from 'node:test';

import { browserForTests } from './browser.mjs';
import { byId, openPage, run, setProgram, setStack, waitPosition } from './page.mjs';

const axeSource = readFileSync(
  createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
  'utf8',
);
const shots = resolve(process.env.SCREENSHOT_DIR || 'build-web/screenshots');
const desktop = { width: 1280, height: 900 };
const phone = { width: 360, height: 780 };
const kFailing = 'push(2) push(3) add\npop\nadd\n';

const shared = browserForTests();

// Every axe-core violation on the page, of any impact, as "rule: target" lines.
async function violations(page) {
  if (!(await page.evaluate(() => 'axe' in window)))
    await page.addScriptTag({ content: axeSource });
  const found = await page.evaluate(async () => {
    const r = await window.axe.run(document, { resultTypes: ['violations'] });
    return r.violations.flatMap((v) => v.nodes.map((n) => `${v.id} (${v.impact}): ${n.target}`));
  });
  return found;
}

async function failingRun(page) {
  await setProgram(page, kFailing);
  await setStack(page, 'mark 5');
  await run(page);
  await waitPosition(page, 5);
}

describe('axe-core finds no violation', () => {
  const states = [
    ['a new page', desktop, '', async () => {}],
    [
      'after a run',
      desktop,
      '',
      async (page) => {
        await run(page);
        await page.click(byId('next'));
        await waitPosition(page, 1);
        await page.click(`${byId('stack-cell')} >> nth=0`);
        await page.waitForFunction(() => document.querySelector('[data-testid="origin"] button'));
      },
    ],
    ['a failing run', desktop, '', failingRun],
    ['phone width', phone, '', async (page) => run(page)],
    [
      'dark mode',
      desktop,
      '',
      async (page) => {
        await page.selectOption(byId('theme'), 'dark');
        await run(page);
        await page.click(byId('next'));
        await waitPosition(page, 1);
      },
    ],
    [
      'dark mode, a failing run',
      desktop,
      '',
      async (page) => {
        await page.selectOption(byId('theme'), 'dark');
        await failingRun(page);
      },
    ],
    ['embed mode', { width: 700, height: 600 }, '#embed', async (page) => run(page)],
    [
      'English, large text',
      desktop,
      '',
      async (page) => {
        await page.selectOption(byId('lang'), 'en');
        await page.check(byId('large'));
        await run(page);
      },
    ],
  ];
  for (const [name, viewport, fragment, prepare] of states) {
    it(name, async () => {
      const { page } = await openPage(shared, fragment, viewport);
      await prepare(page);
      assert.deepEqual(await violations(page), []);
      if (fragment === '#embed')
        await page.screenshot({ path: join(shots, 'embed.png'), fullPage: true });
      await page.close();
    });
  }
});

describe('languages, themes and sizes', () => {
  it("switches the page to English and back, remembered, the tool's messages unchanged", async () => {
    const { page } = await openPage(shared);
    await page.selectOption(byId('lang'), 'en');
    assert.equal(await page.textContent(byId('run')), 'Run');
    assert.equal(await page.getAttribute('html', 'lang'), 'en');
    await failingRun(page);
    assert.match(await page.textContent(byId('status')), /^Step 5 of 5\. The instruction failed: /);
    assert.match(await page.textContent(byId('messages')), /aritmetični/);
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]');
    assert.equal(await page.textContent(byId('run')), 'Run');
    await page.selectOption(byId('lang'), 'sl');
    assert.equal(await page.textContent(byId('run')), 'Poženi');
    await page.close();
  });

  it('follows the system in dark mode, takes the switch over it, and has large text', async () => {
    const dark = await shared.newContext({ colorScheme: 'dark' });
    const { page } = await openPage(shared, '', desktop, { context: dark });
    const bg = () =>
      page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor);
    assert.equal(await bg(), 'rgb(23, 25, 28)');
    await page.selectOption(byId('theme'), 'light');
    assert.equal(await bg(), 'rgb(246, 246, 244)');
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]');
    assert.equal(await bg(), 'rgb(246, 246, 244)', 'remembered');
    const size = () => page.evaluate(() => parseFloat(getComputedStyle(document.body).fontSize));
    const normal = await size();
    await page.check(byId('large'));
    assert.ok((await size()) >= normal * 1.2);
    await page.close();
  });

  it('in embed mode shows the editor, the stack, the steps and the picture only', async () => {
    const { page } = await openPage(shared, '#embed', { width: 700, height: 600 });
    for (const id of ['editor', 'stack', 'run', 'next', 'stack-view'])
      assert.ok(await page.isVisible(byId(id)), id);
    for (const id of ['check', 'trace', 'lang', 'instruction-help'])
      assert.ok(!(await page.isVisible(byId(id))), id);
    await page.close();
  });

  it('keeps the step bar in reach on a phone', async () => {
    const { page } = await openPage(shared, '', phone);
    await run(page);
    await page.evaluate(() => window.scrollTo(0, 0));
    const box = await page.locator(byId('next')).boundingBox();
    assert.ok(box.y + box.height <= phone.height, `the next button at ${box.y} is in view`);
    await page.close();
  });

  it('takes screenshots at desktop and phone width, in both languages and both themes', async () => {
    for (const [width, viewport] of [
      ['desktop', desktop],
      ['phone', phone],
    ]) {
      for (const lang of ['sl', 'en']) {
        for (const theme of ['light', 'dark']) {
          const { page } = await openPage(shared, '', viewport);
          await page.selectOption(byId('lang'), lang);
          await page.selectOption(byId('theme'), theme);
          await run(page);
          for (let i = 0; i < 9; i++) await page.click(byId('next'));
          await waitPosition(page, 9);
          await page.click(`${byId('stack-cell')} >> nth=1`);
          await page.waitForFunction(() => document.querySelector('[data-testid="origin"] button'));
          const overflow = await page.evaluate(
            () => document.documentElement.scrollWidth - window.innerWidth,
          );
          assert.ok(overflow <= 0, `${width} ${lang} ${theme}: ${overflow} px too wide`);
          await page.screenshot({
            path: join(shots, `${width}-${lang}-${theme}.png`),
            fullPage: true,
          });
          await page.close();
        }
      }
    }
  });
});
