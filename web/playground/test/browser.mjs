// SPDX-License-Identifier: MIT
// Starts the system's Chromium headless through playwright-core (which never downloads a browser
// of its own). The browser is found in $CHROMIUM, else as chromium on PATH. Playwright keeps the
// profile in a directory of its own, which it removes once the browser has exited.
import { after, before } from 'node:test';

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

// The browser and the one context that the tests of a file share: started before the first test
// and closed after the last. `options` are the context's, as for browser.newContext.
export function browserForTests(options = {}) {
  const shared = { browser: null, context: null };
  before(async () => {
    shared.browser = await launch();
    shared.context = await shared.browser.newContext(options);
  });
  after(async () => {
    await shared.browser?.close();
  });
  return shared;
}
