// SPDX-License-Identifier: MIT
// The WebAssembly engine against the native tools, byte for byte, and its sessions against a
// straight run. Run by ctest (web/engine/test/run.sh), which sets the paths in the environment.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { corpus, random } from './corpus.mjs';
import { modulePath, nativeGrade, nativeTrace, sourceDir } from './native.mjs';

const { createSkladar, decode1250, encode1250 } = await import(pathToFileURL(modulePath).href);
const sk = await createSkladar();

const show = (bytes) => JSON.stringify(decode1250(bytes).slice(0, 2000));

function assertSameRun(actual, expected, what) {
  assert.equal(actual.status, expected.status, `${what}: status`);
  assert.ok(
    Buffer.from(actual.stderr).equals(Buffer.from(expected.stderr)),
    `${what}: stderr ${show(actual.stderr)} instead of ${show(expected.stderr)}`,
  );
  if (!Buffer.from(actual.stdout).equals(Buffer.from(expected.stdout))) {
    assert.fail(`${what}: stdout ${show(actual.stdout)} instead of ${show(expected.stdout)}`);
  }
}

// The stack that a trace line shows: "(count) items" after the instruction's columns.
function stackOfLine(line) {
  const text = decode1250(line);
  const at = text.lastIndexOf(' (');
  const [count, ...items] = text
    .slice(at + 2)
    .replace(')', '')
    .split(' ');
  assert.equal(items.length, Number(count));
  return items;
}

function stackOfState(state) {
  return [...state.stack].map((n, i) => (state.marks[i] ? 'mark' : String(n)));
}

const examples = readdirSync(join(sourceDir, 'examples'))
  .filter((f) => f.endsWith('.txt') && statSync(join(sourceDir, 'examples', f)).isFile())
  .map((f) => f.slice(0, -4));
const exampleFiles = {};
for (const f of readdirSync(join(sourceDir, 'examples'))) {
  const path = join(sourceDir, 'examples', f);
  if (statSync(path).isFile()) exampleFiles[f] = new Uint8Array(readFileSync(path));
}

test('every example traces as with the native tool', () => {
  assert.ok(examples.length >= 5);
  for (const name of examples) {
    const args = [`${name}.txt`, `@${name}.stack`];
    assertSameRun(sk.trace({ files: exampleFiles, args }), nativeTrace(exampleFiles, args), name);
    // The same stack as command-line words.
    const words = decode1250(exampleFiles[`${name}.stack`]).trim().split(/\s+/);
    const wordArgs = [`${name}.txt`, ...words];
    assertSameRun(
      sk.trace({ files: exampleFiles, args: wordArgs }),
      nativeTrace(exampleFiles, wordArgs),
      `${name} with words`,
    );
  }
});

test('every example grades as with the native grader', () => {
  for (const input of examples) {
    for (const submission of examples) {
      const ours = sk.grade({
        files: exampleFiles,
        input: `${input}.stack`,
        submission: `${submission}.txt`,
      });
      const native = nativeGrade(exampleFiles, `${input}.stack`, `${submission}.txt`);
      const what = `${submission} on ${input}`;
      assert.equal(ours.score, native.score, `${what}: score`);
      assert.equal(ours.correct, native.status === 0, `${what}: verdict`);
      assert.ok(
        Buffer.from(ours.report).equals(Buffer.from(native.report)),
        `${what}: report ${show(ours.report)} instead of ${show(native.report)}`,
      );
    }
  }
});

test('the command line, the usage and files that cannot be opened', () => {
  const p = new TextEncoder().encode('loop: push(5)');
  const files = { 'p.txt': p, 'dir/s.txt': new TextEncoder().encode('1 mark 2') };
  const argLists = [
    [],
    ['--help'],
    ['--version'],
    ['missing.txt'],
    ['p.txt', '3'],
    ['p.txt', '@missing'],
    ['p.txt', '@'],
    ['p.txt', '@dir/s.txt'],
    ['p.txt', '@dir/s.txt', '1'],
    ['p.txt', 'x7'],
    ['p.txt', '4294967301', 'MARK'],
    ['p.txt', '\u010d'],
  ];
  for (const args of argLists) {
    assertSameRun(sk.trace({ files, args }), nativeTrace(files, args), JSON.stringify(args));
  }
  // The module's own file system holds nothing but the files of the call.
  const none = sk.trace({ files: {}, args: ['/dev/null'] });
  assert.equal(decode1250(none.stderr), 'Ne morem odpreti datoteke s programom "/dev/null".\n');
  assert.equal(sk.trace({ files: {}, args: ['p.txt'] }).stderr.length > 0, true);
});

test('the end-to-end table of the native tool gives the same output', () => {
  const table = JSON.parse(readFileSync(process.env.SKLADAR_E2E_TABLE, 'utf8'));
  const hex = (h) => Uint8Array.from(h.match(/../g) ?? [], (b) => parseInt(b, 16));
  let run = 0;
  const left = [];
  for (const c of table) {
    const name = decode1250(hex(c.name));
    // Standard input and files of gigabytes have no counterpart in the module.
    if (c.stdin || c.files.some((f) => f.size > 1 << 24)) {
      left.push(name);
      continue;
    }
    const files = {};
    for (const f of c.files) {
      // A directory cannot be opened, just like a name that is not there.
      if (f.kind === 'directory') continue;
      const content = hex(f.content);
      const bytes = new Uint8Array(Math.max(f.size, content.length));
      bytes.set(content);
      files[decode1250(hex(f.path))] = bytes;
    }
    const args = c.args.map(hex);
    const expected = { stdout: hex(c.out), stderr: hex(c.err), status: c.status };
    assertSameRun(sk.trace({ files, args }), expected, name);
    run++;
  }
  assert.ok(run >= table.length - 5, `${run} cases run, left: ${left.join(' ')}`);
});

test('the module reads all 256 bytes of the code page as the C++ side does', () => {
  // The UTF-8 that the C++ side makes of each byte; U+FFFD for the five bytes the code page
  // leaves undefined, which the module instead keeps as the characters of the same number.
  const cpp = JSON.parse(readFileSync(process.env.SKLADAR_CODE_PAGE_TABLE, 'utf8'));
  assert.equal(cpp.length, 256);
  const utf8 = new TextDecoder('utf-8', { fatal: true });
  let undefinedBytes = 0;
  for (let b = 0; b < 256; b++) {
    const theirs = utf8.decode(Buffer.from(cpp[b], 'hex'));
    const ours = decode1250(Uint8Array.of(b));
    if (theirs === '\ufffd') {
      undefinedBytes++;
      assert.equal(ours, String.fromCharCode(b), `byte ${b}`);
    } else {
      assert.equal(ours, theirs, `byte ${b}`);
    }
    assert.deepEqual(encode1250(ours), Uint8Array.of(b), `byte ${b} back`);
  }
  assert.equal(undefinedBytes, 5);
  assert.deepEqual(encode1250('\u221e'), Uint8Array.of(0x3f)); // a character the code page lacks
});

const cases = corpus(1313, 400);

test('a random corpus traces as with the native tool', () => {
  for (const c of cases) {
    const files = { 'p.txt': c.program, 's.txt': c.stackFile };
    for (const args of [
      ['p.txt', ...c.words],
      ['p.txt', '@s.txt'],
    ]) {
      assertSameRun(
        sk.trace({ files, args }),
        nativeTrace(files, args),
        `${c.name} ${JSON.stringify(args)} ${show(c.program)}`,
      );
    }
  }
});

test('sessions show what the native tool prints, at every step, forward and back', () => {
  const rnd = random(77);
  let stepped = 0;
  for (const c of cases) {
    const files = { 'p.txt': c.program, 's.txt': c.stackFile };
    for (const form of ['words', 'stackFile']) {
      const args = form === 'words' ? ['p.txt', ...c.words] : ['p.txt', '@s.txt'];
      const native = nativeTrace(files, args);
      const what = `${c.name} (${form}) ${show(c.program)}`;
      const session = sk.openSession(
        form === 'words'
          ? { program: c.program, words: c.words }
          : { program: c.program, stackFile: c.stackFile },
      );
      try {
        if (!session.loaded) {
          assert.ok(Buffer.from(session.messages).equals(Buffer.from(native.stderr)), what);
          assert.equal(native.stdout.length, 0, what);
          assert.equal(session.state().total, 0);
          continue;
        }
        assert.ok(Buffer.from(session.traceBytes()).equals(Buffer.from(native.stdout)), what);
        assert.ok(Buffer.from(session.stderrBytes()).equals(Buffer.from(native.stderr)), what);
        const lines = Buffer.from(native.stdout).toString('latin1').split('\n').slice(0, -1);
        const total = session.state().total;
        assert.equal(total, lines.length, what);
        const got = session.traceLines(0, total).map((l) => Buffer.from(l).toString('latin1'));
        assert.deepEqual(got, lines, what);
        // Lines copied into one reused buffer, or into a new one where it is too short.
        const buffer = new Uint8Array(64);
        for (let n = 0; n < total; n++) {
          const line = session.traceLine(n, buffer);
          assert.equal(Buffer.from(line).toString('latin1'), lines[n], `${what} line ${n}`);
          assert.equal(line.buffer === buffer.buffer, lines[n].length <= buffer.length, what);
        }
        assert.throws(() => session.traceLine(total), RangeError, what);
        assert.throws(() => session.traceLine(-1), RangeError, what);
        const instructions = session.instructions();
        // The state at step n: the stack of line n - 1, the instruction of line n next.
        const check = (state) => {
          const n = state.step;
          if (n > 0)
            assert.deepEqual(
              stackOfState(state),
              stackOfLine(Buffer.from(lines[n - 1], 'latin1')),
              `${what} at ${n}`,
            );
          if (n < total) {
            assert.equal(state.pc, Number(lines[n].slice(5, 8)), `${what} pc at ${n}`);
            assert.equal(state.line, instructions[state.pc].line);
            assert.equal(state.stopped, false);
            assert.equal(state.message.length, 0);
          } else {
            assert.equal(state.stopped, true);
            assert.ok(Buffer.from(state.message).equals(Buffer.from(native.stderr)), what);
            assert.equal(state.reason === '', false);
          }
          if (n > 0) assert.equal(state.lastPc, Number(lines[n - 1].slice(5, 8)), `${what} lastPc`);
          else assert.equal(state.lastPc, -1);
        };
        let state = session.state();
        check(state);
        while (!state.stopped) {
          state = session.step();
          check(state);
          stepped++;
        }
        for (let i = 0; i < 30; i++) check(session.goTo(Math.floor(rnd() * (total + 1))));
        // Breakpoints: forward stops where the next instruction is one of them.
        const bp = Math.floor(rnd() * instructions.length);
        session.goTo(0);
        let last = 0;
        for (;;) {
          state = session.run({ breakpoints: [bp] });
          check(state);
          for (let k = last + 1; k < state.step; k++)
            assert.notEqual(Number(lines[k].slice(5, 8)), bp);
          if (state.stopped) break;
          assert.equal(state.pc, bp);
          last = state.step;
        }
        state = session.run({ breakpoints: [bp], direction: -1 });
        check(state);
        assert.ok(state.step === 0 || state.pc === bp);
      } finally {
        session.close();
      }
    }
  }
  assert.ok(stepped > 10000);
});

test('a session that does not load names the line and the place of the offending token', () => {
  const bytes = (text) => new Uint8Array(Buffer.from(text, 'latin1'));
  const rows = [
    [{ program: 'dup\n\n  push(x)', words: [] }, 3, { line: 3, column: 7, length: 1 }],
    [{ program: 'jnz(\n  nowhere)', words: [] }, 1, { line: 2, column: 2, length: 7 }],
    [{ program: ' '.repeat(10001), words: [] }, -1, null],
    [{ program: 'dup', words: ['x'] }, -1, null],
    [{ program: 'dup', stackFile: bytes('1 marks') }, -1, null],
  ];
  for (const [open, line, at] of rows) {
    const session = sk.openSession({ ...open, program: bytes(open.program) });
    try {
      assert.equal(session.loaded, false, open.program);
      assert.equal(session.errorLine, line, open.program);
      assert.deepEqual(session.errorAt, at, open.program);
    } finally {
      session.close();
    }
  }
});
