// SPDX-License-Identifier: MIT
// Runs the native tools on the same input as the page, for comparison: files are written to a
// fresh directory that is the tools' working directory.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const decoder = new TextDecoder('windows-1250');
export const decode1250 = (bytes) => decoder.decode(bytes);

function inDir(files, fn) {
  const dir = mkdtempSync(join(tmpdir(), 'skladar-page-'));
  try {
    for (const [name, bytes] of Object.entries(files)) writeFileSync(join(dir, name), bytes);
    return fn(dir);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// skladar with args; resolves to {stdout, stderr} as Buffers and the exit status.
export function skladar(files, args) {
  const bin = process.env.SKLADAR_BIN;
  return inDir(files, (dir) => {
    const r = spawnSync(bin, args, { cwd: dir, maxBuffer: 1 << 30 });
    if (r.error) throw r.error;
    return { stdout: r.stdout, stderr: r.stderr, status: r.status };
  });
}

// skladar-grade on a test stack and a submission: {score, report} with the report's bytes.
export function skladarGrade(stackBytes, programBytes) {
  const bin = process.env.SKLADAR_GRADE_BIN;
  return inDir({ 'vhod.txt': stackBytes, 'program.txt': programBytes }, (dir) => {
    const r = spawnSync(bin, ['vhod.txt', 'program.txt', 'porocilo.txt'], { cwd: dir });
    if (r.error) throw r.error;
    return {
      score: Number(String(r.stdout).trim()),
      correct: r.status === 0,
      report: readFileSync(join(dir, 'porocilo.txt')),
    };
  });
}

// The trace lines of a native stdout, without their line feeds.
export function lines(stdout) {
  const text = stdout.toString('latin1');
  return text.length === 0 ? [] : text.replace(/\n$/, '').split('\n');
}
