// SPDX-License-Identifier: MIT
// Benchmark of the playground page (figures, not a test) on the worst workload: a stack of 20000
// items whose every step of five rolls the whole block, over the step limit of 10000 steps.
//   node web/playground/bench/bench.mjs [build-web/playground.html]
// Prints the time from "run" to the first rows shown, the time to go to a step (median and worst
// over random steps, until its row and the stack are shown), the frame rate while scrolling, and
// the memory of the page's renderer (which runs its worker too): its private footprint as
// Chromium reckons it, before the run and after the jumps and the scrolling, the peak of its
// private memory in between, and its resident set, which also counts the pages of Chromium's own
// code and data that every one of its processes shares.
import { readFileSync, readdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { launch } from '../test/browser.mjs';

const page_ = resolve(process.argv[2] || 'build-web/playground.html');
const program = 'loop: push(20000) push(1) roll push(1) jnz(loop)\n';
const stack = Array.from({ length: 20000 }, (_, i) => String((i * 7919) % 100003)).join(' ');

// Resident memory (kB) of every process below this one, and of the largest renderer among them
// (the page's, which runs its worker too): {all, renderers, pid, anonymous}.
function memory() {
  const procs = new Map();
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      const field = (name) => Number(new RegExp(`${name}:\\s+(\\d+)`).exec(status)?.[1] || 0);
      const cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      procs.set(Number(pid), {
        ppid,
        rss: field('VmRSS'),
        anonymous: field('RssAnon'),
        renderer: /--type=renderer\b/.test(cmd),
      });
    } catch {
      // gone meanwhile
    }
  }
  const mine = new Set([process.pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, p] of procs)
      if (!mine.has(pid) && mine.has(p.ppid)) (mine.add(pid), (grew = true));
  }
  mine.delete(process.pid);
  const out = { all: 0, renderers: 0, pid: 0, anonymous: 0 };
  for (const pid of mine) {
    const p = procs.get(pid);
    out.all += p.rss;
    if (p.renderer && p.rss > out.renderers)
      Object.assign(out, { renderers: p.rss, pid, anonymous: p.anonymous });
  }
  return out;
}

// The private memory footprint (bytes) of the renderer `pid` as Chromium itself reckons it (the
// figure of its task manager): from a memory dump of its tracing, which collects no garbage first.
async function footprint(cdp, pid) {
  const events = [];
  const collect = (e) => events.push(...e.value);
  cdp.on('Tracing.dataCollected', collect);
  const complete = new Promise((done) => cdp.once('Tracing.tracingComplete', done));
  await cdp.send('Tracing.start', {
    traceConfig: {
      includedCategories: ['disabled-by-default-memory-infra'],
      memoryDumpConfig: { triggers: [] },
    },
    transferMode: 'ReportEvents',
  });
  await cdp.send('Tracing.requestMemoryDump', { deterministic: false, levelOfDetail: 'light' });
  await cdp.send('Tracing.end');
  await complete;
  cdp.off('Tracing.dataCollected', collect);
  const dump = events.find((e) => e.ph === 'v' && e.pid === pid && e.args?.dumps?.process_totals);
  return parseInt(dump?.args.dumps.process_totals.private_footprint_bytes || '0', 16);
}

const browser = await launch();
const cdp = await browser.newBrowserCDPSession();
const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
await page.goto(pathToFileURL(page_).href);
await page.waitForSelector('html[data-ready="true"]');
await page.click('[data-testid="editor"] .cm-content');
await page.keyboard.press('Control+A');
await page.keyboard.insertText(program);
await page.check('input[name="stack-mode"][value="file"]');
await page.fill('[data-testid="stack"]', stack);
const before = memory();
const footprintBefore = await footprint(cdp, before.pid);
// The renderer's anonymous (private) resident memory, sampled every 20 ms from the run on: its
// peak shows the garbage that stands between two collections.
let peak = 0;
const sampler = setInterval(() => (peak = Math.max(peak, memory().anonymous)), 20);

const firstRows = await page.evaluate(
  () =>
    new Promise((done) => {
      const t0 = performance.now();
      const seen = () => document.querySelector('[data-testid="trace-row"][aria-rowindex="1"]');
      const watch = new MutationObserver(() => {
        if (seen()) (watch.disconnect(), done(performance.now() - t0));
      });
      watch.observe(document.getElementById('trace'), {
        childList: true,
        subtree: true,
        attributes: true,
      });
      document.querySelector('[data-testid="run"]').click();
    }),
);

// Goes to step n through the field; the time until the state's row and the stack are shown.
async function goTo(n) {
  return page.evaluate(
    (step) =>
      new Promise((done) => {
        const t0 = performance.now();
        const field = document.querySelector('[data-testid="position"]');
        const check = () => {
          const row = document.querySelector(`[data-testid="trace-row"][aria-rowindex="${step}"]`);
          if (row && row.classList.contains('current') && !document.documentElement.dataset.busy) {
            done(performance.now() - t0);
          } else {
            requestAnimationFrame(check);
          }
        };
        field.value = String(step);
        field.dispatchEvent(new Event('change'));
        requestAnimationFrame(check);
      }),
    n,
  );
}
let seed = 12345;
const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
const times = [];
for (let i = 0; i < 30; i++) times.push(await goTo(1 + Math.floor(random() * 10000)));
times.sort((a, b) => a - b);

// Scrolls the table by `rowsPerFrame` rows a frame for two seconds and counts the frames drawn
// and those that showed a row in view still without its line.
const scrolling = (rowsPerFrame) =>
  page.evaluate(
    (rowsPerFrame) =>
      new Promise((done) => {
        const table = document.getElementById('trace');
        const t0 = performance.now();
        let frames = 0;
        let worst = 0;
        let blank = 0; // frames that showed a row still without its line
        let last = t0;
        const tick = (now) => {
          frames++;
          worst = Math.max(worst, now - last);
          // A row in view (below the header, which covers the first) still without its line.
          const top = Math.floor(table.scrollTop / 20) + 1;
          const bottom = Math.floor((table.scrollTop + table.clientHeight - 1) / 20);
          for (const row of table.querySelectorAll('.trace-row:not([data-testid])')) {
            const i = Number(row.dataset.index);
            if (i >= top && i <= bottom) {
              blank++;
              break;
            }
          }
          last = now;
          table.scrollTop =
            (table.scrollTop + rowsPerFrame * 20) % (table.scrollHeight - table.clientHeight);
          if (now - t0 < 2000) requestAnimationFrame(tick);
          else done({ fps: (frames * 1000) / (now - t0), worst, blank, frames });
        };
        requestAnimationFrame(tick);
      }),
    rowsPerFrame,
  );
const slow = await scrolling(3);
const fast = await scrolling(45);

await page.waitForTimeout(500);
clearInterval(sampler);
const after = memory();
const footprintAfter = await footprint(cdp, after.pid);
await browser.close();

const ms = (x) => `${x.toFixed(1)} ms`;
console.log(
  `Playground: 20000-item stack, roll of all items every 5th step, 10000 steps (${new Date().toISOString()})`,
);
console.log(`  run to first rows shown            ${ms(firstRows)}`);
console.log(`  go to a step (30 random), median   ${ms(times[Math.floor(times.length / 2)])}`);
console.log(`  go to a step, worst                ${ms(times[times.length - 1])}`);
const scrolled = (r) =>
  `${r.fps.toFixed(0)} frames/s, longest frame ${ms(r.worst)}, ${r.blank} of ${r.frames} frames with a row in view still empty`;
console.log(`  scrolling, 3 rows a frame          ${scrolled(slow)}`);
console.log(`  scrolling, a screen a frame        ${scrolled(fast)}`);
const mb = (kb) => `${(kb / 1024).toFixed(0)} MB`;
console.log(
  `  memory, the renderer's private footprint  ${mb(footprintAfter / 1024)} (before the run ${mb(footprintBefore / 1024)})`,
);
console.log(`  memory, the renderer's private peak       ${mb(peak)}`);
console.log(
  `  memory, the renderer's resident set       ${mb(after.renderers)} (before the run ${mb(before.renderers)})`,
);
console.log(`  memory, all browser processes      ${mb(after.all)}`);
