// SPDX-License-Identifier: MIT
// Drives the playground page through its data-testid hooks, as a user would.
import { pathToFileURL } from 'node:url';
import { resolve } from 'node:path';

export const pageUrl = pathToFileURL(
  resolve(process.env.PLAYGROUND_HTML || 'build-web/playground.html'),
).href;

export const byId = (id) => `[data-testid="${id}"]`;

// Opens the page (with an optional fragment) in a new tab of a new, empty context of `shared` (see
// browserForTests), so that it starts without the work or the settings of any earlier page, and
// records requests and errors in `seen`. With `context`, the tab is opened in that context instead,
// with whatever its earlier pages saved. A reload or a later address in the tab keeps what this page
// saved.
export async function openPage(
  shared,
  fragment = '',
  viewport = { width: 1280, height: 900 },
  { context = null } = {},
) {
  const ctx = context ?? (await shared.newContext());
  const page = await ctx.newPage();
  const seen = { requests: [], errors: [] };
  page.on('request', (r) => seen.requests.push(r.url()));
  page.on('pageerror', (e) => seen.errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') seen.errors.push(m.text());
  });
  await page.setViewportSize(viewport);
  await page.goto(pageUrl + fragment);
  await page.waitForSelector('html[data-ready="true"]');
  return { page, seen, context: ctx };
}

// Replaces the editor's text by typing it (short texts) or inserting it as a paste would.
export async function setProgram(page, text, { type = false } = {}) {
  await page.click(`${byId('editor')} .cm-content`);
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  if (type) await page.keyboard.type(text);
  else await page.keyboard.insertText(text);
}

// Pastes text into the editor through a clipboard event, as Ctrl+V with that text would.
export async function pasteProgram(page, text) {
  await page.click(`${byId('editor')} .cm-content`);
  await page.keyboard.press('Control+A');
  await page.evaluate((t) => {
    const data = new DataTransfer();
    data.setData('text/plain', t);
    const target = document.querySelector('[data-testid="editor"] .cm-content');
    target.dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }),
    );
  }, text);
}

// The editor's text, from its rendered lines (the texts used here are short enough to be shown
// whole).
export async function editorText(page) {
  return page.$$eval(`${byId('editor')} .cm-line`, (ls) => ls.map((l) => l.textContent).join('\n'));
}

export async function setStack(page, text, mode = 'words') {
  await page.check(`input[name="stack-mode"][value="${mode}"]`);
  await page.fill(byId('stack'), text);
}

// Clicks run and waits until the run's result is shown.
export async function run(page) {
  const before = await runsDone(page);
  await page.click(byId('run'));
  await page.waitForFunction((n) => Number(document.documentElement.dataset.runs) > n, before);
}

// How many runs the page has finished (shown or failed to start).
export async function runsDone(page) {
  return page.evaluate(() => Number(document.documentElement.dataset.runs));
}

export async function position(page) {
  return Number(await page.inputValue(byId('position')));
}

export async function waitPosition(page, step) {
  await page.waitForFunction(
    (s) =>
      document.querySelector('[data-testid="position"]').value === String(s) &&
      !document.documentElement.dataset.busy,
    step,
  );
}

// Goes to `step` through the step field, as a student typing it, and waits until it is shown.
export async function goToStep(page, step) {
  await page.fill(byId('position'), String(step));
  await page.press(byId('position'), 'Enter');
  await waitPosition(page, step);
}

// The texts of the trace rows rendered, by line index, once every row in view has its line (the
// lines come from the engine a moment after the run has opened) and at least `count` rows are
// shown.
export async function rows(page, count = 0) {
  await page.waitForFunction(
    (n) =>
      !document.querySelector('[data-testid="trace"][aria-busy="true"]') &&
      document.querySelectorAll('[data-testid="trace-row"]').length >= n,
    count,
  );
  return page.evaluate(() => {
    const out = {};
    for (const r of document.querySelectorAll('[data-testid="trace-row"]')) {
      out[Number(r.getAttribute('aria-rowindex')) - 1] = r.textContent;
    }
    return out;
  });
}

// Waits until line `index` is rendered and returns its text.
export async function row(page, index) {
  const sel = `[data-testid="trace-row"][aria-rowindex="${index + 1}"]`;
  await page.waitForSelector(sel);
  return page.textContent(sel);
}

export async function stackCells(page) {
  return page.$$eval(`${byId('stack-view')} ${byId('stack-cell')}`, (cells) =>
    cells.map((c) => ({
      text: c.textContent,
      mark: c.classList.contains('mark'),
      changed: c.classList.contains('changed'),
    })),
  );
}

// Sets a breakpoint with a click in the breakpoint gutter beside a 1-based line.
export async function clickGutter(page, lineNo) {
  const numberBox = await page
    .locator('.cm-lineNumbers .cm-gutterElement', { hasText: new RegExp(`^${lineNo}$`) })
    .boundingBox();
  const gutterBox = await page.locator('.cm-sk-breakpoints').boundingBox();
  await page.mouse.click(gutterBox.x + gutterBox.width / 2, numberBox.y + numberBox.height / 2);
}
