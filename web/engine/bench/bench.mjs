// SPDX-License-Identifier: MIT
// The WebAssembly engine against the native tool on the benchmark workloads, in one run:
//   node web/engine/bench/bench.mjs [--tiny] [--skladar build/skladar]
//                                   [--module build-web/engine/skladar.mjs]
// Prints the trace throughput of both and their ratio, and the time of jumps in a session on the
// worst case under Node.js. Times are the best (or the mean, for jumps) of several runs.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { performance } from 'node:perf_hooks';
import { pathToFileURL } from 'node:url';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const tiny = process.argv.includes('--tiny');
const skladar = resolve(option('--skladar', 'build/skladar'));
const modulePath = resolve(option('--module', 'build-web/engine/skladar.mjs'));
const items = tiny ? 200 : 20000;
const block = tiny ? 200 : 20000;
const reps = 3;

const { createSkladar } = await import(pathToFileURL(modulePath).href);
const sk = await createSkladar();
const bytes = (text) => new TextEncoder().encode(text);

// Varied items as the native benchmarks have them: about 3 in 100 marks, numbers of one to ten
// digits, short ones more often, a quarter negative. Seeded, so always the same.
function stackText(count) {
  let a = 1;
  const next = () => {
    a = (Math.imul(a, 1103515245) + 12345) >>> 0;
    return a >>> 8;
  };
  const words = [];
  for (let i = 0; i < count; i++) {
    if (next() % 100 < 3) {
      words.push('mark');
      continue;
    }
    const digits = 1 + Math.min(next() % 12, next() % 12, 9);
    let n = (next() % 9) + 1;
    for (let d = 1; d < digits; d++) n = (n * 10 + (next() % 10)) % 2147483647;
    words.push(String(next() % 4 === 0 ? -n : n));
    if (i % 16 === 15) words.push('\n');
  }
  return words.join(' ').replace(/ \n /g, '\n');
}

const work = mkdtempSync(join(tmpdir(), 'skladar-web-bench-'));
const best = async (fn) => {
  let t = Infinity;
  for (let i = 0; i < reps; i++) {
    const start = performance.now();
    await fn();
    t = Math.min(t, performance.now() - start);
  }
  return t;
};

// The native tool writing into a pipe that this process reads to the end, like the module's
// trace going to a function here; and the same to /dev/null.
const nativePipe = (args) =>
  new Promise((done, fail) => {
    const child = spawn(skladar, args, { cwd: work, stdio: ['ignore', 'pipe', 'ignore'] });
    let size = 0;
    child.stdout.on('data', (chunk) => {
      size += chunk.length;
    });
    child.on('error', fail);
    child.on('close', () => done(size));
  });
const nativeNull = (args) => spawnSync(skladar, args, { cwd: work, stdio: 'ignore' });

try {
  const stack = stackText(items);
  writeFileSync(join(work, 'trace.stack'), stack);
  const programs = {
    top: 'loop: push(1) jnz(loop)\n',
    rolls: `loop: push(${items}) push(1) roll push(1) jnz(loop)\n`,
  };
  console.log(
    `Skladar's engine in WebAssembly: ${new Date().toISOString().slice(0, 16)} UTC, ` +
      `${cpus().length} cores, load average ${loadavg()[0].toFixed(2)}, Node.js ` +
      `${process.versions.node}, ${tiny ? 'tiny sizes' : 'full sizes'}`,
  );
  console.log(`\n1. Trace throughput: a stack of ${items} items, 10000 steps (best of ${reps})`);
  const row = (a, b, c) => console.log(`  ${a.padEnd(40)} ${b.padEnd(24)} ${c}`);
  row('', 'only the top changes', 'a roll of all items every 5th step');
  const results = {};
  for (const [name, text] of Object.entries(programs)) {
    writeFileSync(join(work, `${name}.txt`), text);
    const args = [`${name}.txt`, '@trace.stack'];
    const files = { [`${name}.txt`]: bytes(text), 'trace.stack': bytes(stack) };
    let size = 0;
    const wasm = await best(() => {
      size = 0;
      sk.trace({
        files,
        args,
        onStdout: (b) => {
          size += b.length;
        },
      });
    });
    let nativeSize = 0;
    const pipe = await best(async () => {
      nativeSize = await nativePipe(args);
    });
    const toNull = await best(() => nativeNull(args));
    if (size !== nativeSize)
      throw new Error(`${name}: ${size} bytes from the module, ${nativeSize} native`);
    results[name] = { size, wasm, pipe, toNull };
  }
  const ms = (t) => `${t.toFixed(1)} ms`;
  const gbps = (r, t) => `${ms(t)} (${(r.size / t / 1e6).toFixed(2)} GB/s)`;
  row(
    'trace size',
    `${(results.top.size / 1e6).toFixed(1)} MB`,
    `${(results.rolls.size / 1e6).toFixed(1)} MB`,
  );
  row(
    'module: trace() to a function here',
    gbps(results.top, results.top.wasm),
    gbps(results.rolls, results.rolls.wasm),
  );
  row(
    'native skladar into a pipe read here',
    gbps(results.top, results.top.pipe),
    gbps(results.rolls, results.rolls.pipe),
  );
  row(
    'native skladar > /dev/null',
    gbps(results.top, results.top.toNull),
    gbps(results.rolls, results.rolls.toNull),
  );
  row(
    'ratio module / native into a pipe',
    (results.top.wasm / results.top.pipe).toFixed(2),
    (results.rolls.wasm / results.rolls.pipe).toFixed(2),
  );
  row(
    'ratio module / native > /dev/null',
    (results.top.wasm / results.top.toNull).toFixed(2),
    (results.rolls.wasm / results.rolls.toNull).toFixed(2),
  );

  // The worst case of a session: the pairs "block 2" that roll after roll leaves on top.
  const pairs = [];
  for (let i = 0; i < block / 2 + 10000; i++) pairs.push(`${block} 2`);
  pairs.push('0');
  let rollText = 'pop\nloop:\n' + 'roll\n'.repeat(1000) + 'push(1) jnz(loop)\n';
  const openTime = await best(() => {
    sk.openSession({ program: bytes(rollText), stackFile: bytes(pairs.join('\n')) }).close();
  });
  const session = sk.openSession({ program: bytes(rollText), stackFile: bytes(pairs.join('\n')) });
  const total = session.state().total;
  const time = (targets) => {
    let sum = 0;
    let max = 0;
    for (const t of targets) {
      const start = performance.now();
      session.goTo(t);
      const took = performance.now() - start;
      sum += took;
      max = Math.max(max, took);
    }
    return `mean ${ms(sum / targets.length)}, max ${ms(max)}`;
  };
  // Without the state: the jump alone. state() copies the stack out, which is timed apart.
  let x = 12345;
  const random = [];
  for (let i = 0; i < 200; i++) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    random.push((x >>> 8) % (total + 1));
  }
  const spacing = 1024;
  const farthest = [];
  for (let i = 0; i < 100; i++)
    farthest.push(((i * 3) % Math.floor(total / spacing)) * spacing + spacing - 1);
  const stateStart = performance.now();
  for (let i = 0; i < 50; i++) session.state();
  const stateTime = (performance.now() - stateStart) / 50;
  console.log(
    `\n2. Going to a step under Node.js: ${total} steps, nearly all of them a roll of ` +
      `${block} items, on a stack of ${pairs.length * 2 - 1} items`,
  );
  console.log(`  ${'opening (the run with its checkpoints)'.padEnd(44)} ${ms(openTime)}`);
  console.log(`  ${'goTo, 200 steps spread over the run'.padEnd(44)} ${time(random)}`);
  console.log(`  ${'goTo, 100 farthest replays'.padEnd(44)} ${time(farthest)}`);
  console.log(`  ${'state() with the whole stack'.padEnd(44)} ${ms(stateTime)}`);
  session.close();
} finally {
  rmSync(work, { recursive: true, force: true });
}
