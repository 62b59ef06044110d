// SPDX-License-Identifier: MIT
// Starts the system's Chromium headless through playwright-core (which never downloads a browser
// of its own). The browser is found in $CHROMIUM, else as chromium on PATH. Playwright keeps the
// profile in a directory of its own, which it removes once the browser has exited.
import { after, afterEach, before } from 'node:test';

import { chromium } from 'playwright-core';

import { asRoot, chromiumFlags, findChromium } from '../../testing/chromium.mjs';

// Launches the browser with the flags that keep it off the network.
export async function launch() {
  const executablePath = findChromium(process.env.CHROMIUM);
  if (!executablePath) throw new Error('chromium not found: install it or set CHROMIUM');
  return chromium.launch({
    executablePath,
    headless: true,
    chromiumSandbox: !asRoot,
    args: chromiumFlags,
  });
}

// The browser that the tests of a file share, started before the first test and closed after the
// last, and the contexts its tests open, each a browser of its own as far as the page can tell (its
// own storage, its own tabs). `options` are the contexts' options, as for browser.newContext.
//
// No two tests share a context: a page closed at the end of a test may save its work a moment
// later (the page saves on pagehide), and in a shared context that write could land after the next
// test's page had saved its own, in the same localStorage key. A context is closed, with its
// pages, once the test that opened it has ended.
export function browserForTests(options = {}) {
  const open = new Set();
  const shared = {
    browser: null,
    // A new, empty context with the file's options and `extra` over them.
    async newContext(extra = {}) {
      const context = await shared.browser.newContext({ ...options, ...extra });
      open.add(context);
      return context;
    },
  };
  before(async () => {
    shared.browser = await launch();
  });
  afterEach(async () => {
    const contexts = [...open];
    open.clear();
    await Promise.all(contexts.map((c) => c.close()));
  });
  after(async () => {
    await shared.browser?.close();
  });
  return shared;
}
