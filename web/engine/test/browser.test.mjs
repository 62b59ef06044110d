// SPDX-License-Identifier: MIT
// The module in a browser: imported by a page from a Blob URL, and inside a module Web Worker
// started from a Blob URL, under headless Chromium. The page fetches the module's text from a
// small server here; nothing else is served, so the module can find no file of its own.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { test } from 'node:test';

import { startChromium } from '../../testing/chromium.mjs';
import { modulePath } from './native.mjs';

const chromium = process.env.SKLADAR_CHROMIUM || '/usr/bin/chromium';
// Without Chromium the test is skipped, unless the tests must all run (CI).
const required = process.env.SKLADAR_REQUIRE_WEB === 'ON' || Boolean(process.env.CI);
const skip =
  !existsSync(chromium) && !required
    ? `needs Chromium at ${chromium} (Debian package chromium)`
    : false;

const page = `<!doctype html><meta charset="utf-8"><script type="module">
const report = (what) => fetch("/report", { method: "POST", body: what });
try {
  const text = await (await fetch("/skladar.mjs")).text();
  const work = text + \`
const sk = await createSkladar();
const enc = (s) => new TextEncoder().encode(s);
const r = sk.trace({ files: { "p.txt": enc("loop: push(5)") }, args: ["p.txt", "1"] });
const s = sk.openSession({ program: enc("a: push(1) jnz(a)"), words: ["3"] });
s.goTo(9999);
const st = s.state();
postMessage("worker " + decode1250(r.stdout) + st.step + " " + Array.from(st.stack).join(","));\`;
  const worker = new Worker(URL.createObjectURL(new Blob([work], { type: "text/javascript" })),
                            { type: "module" });
  worker.onmessage = async (e) => {
    const m = await import(URL.createObjectURL(new Blob([text], { type: "text/javascript" })));
    const sk = await m.createSkladar();
    const bad = sk.openSession({ program: new TextEncoder().encode("push(x)"), words: [] });
    await report(e.data + "|page " + m.decode1250(bad.messages));
  };
  worker.onerror = (e) => report("error in the worker: " + e.message);
} catch (e) {
  report("error in the page: " + e);
}
</script>`;

test('the module runs in a page and in a Web Worker from a Blob URL', { skip }, async () => {
  const module = readFileSync(modulePath);
  let done;
  const reported = new Promise((resolve) => {
    done = resolve;
  });
  const server = createServer((req, res) => {
    if (req.url === '/report') {
      let body = '';
      req.on('data', (c) => {
        body += c;
      });
      req.on('end', () => {
        res.end();
        done(body);
      });
      return;
    }
    const [type, body] =
      req.url === '/skladar.mjs'
        ? ['text/javascript', module]
        : req.url === '/'
          ? ['text/html', page]
          : [null, null];
    res.writeHead(type ? 200 : 404, type ? { 'content-type': type } : {});
    res.end(body ?? '');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const browser = startChromium(chromium, `http://127.0.0.1:${server.address().port}/`);
  let timer;
  try {
    const timeout = new Promise((resolve) => {
      timer = setTimeout(() => resolve('no report in 60 s'), 60000);
    });
    const ended = browser.exited.then((how) => `${chromium} ended before reporting: ${how}`);
    const result = await Promise.race([reported, ended, timeout]);
    assert.equal(
      result,
      'worker    0   0 loop:           push(5)                    (2) 1 5\n9999 3,1' +
        '|page Nepričakovan "x" v vrstici 1 (pričakoval bi celo število).\n',
    );
  } finally {
    clearTimeout(timer);
    await browser.stop();
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
  }
});
