// SPDX-License-Identifier: MIT
// Runs the native tools on files in a scratch directory, for comparison with the module.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';

export const skladarBin = process.env.SKLADAR_BIN;
export const gradeBin = process.env.SKLADAR_GRADE_BIN;
export const sourceDir = process.env.SKLADAR_SOURCE_DIR;
export const modulePath = process.env.SKLADAR_MODULE;

// Calls `fn(dir)` with `files` written into a new directory, which goes afterwards.
function inScratch(files, fn) {
  const dir = mkdtempSync(join(tmpdir(), 'skladar-web-'));
  try {
    for (const [name, bytes] of Object.entries(files)) {
      mkdirSync(dirname(join(dir, name)), { recursive: true });
      writeFileSync(join(dir, name), bytes);
    }
    return fn(dir);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const asArg = (a) => (a instanceof Uint8Array ? Buffer.from(a) : a);

/** What the native `skladar` prints for `args` with `files` in its working directory. */
export function nativeTrace(files, args) {
  return inScratch(files, (dir) => {
    const r = spawnSync(skladarBin, args.map(asArg), {
      cwd: dir,
      maxBuffer: 1 << 30,
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    return { stdout: new Uint8Array(r.stdout), stderr: new Uint8Array(r.stderr), status: r.status };
  });
}

/** What the native `skladar-grade` makes of `input` and `submission`: the score and the report. */
export function nativeGrade(files, input, submission) {
  return inScratch(files, (dir) => {
    const r = spawnSync(gradeBin, [input, submission, '.report'], { cwd: dir });
    let report = new Uint8Array();
    try {
      report = new Uint8Array(readFileSync(join(dir, '.report')));
    } catch {
      // no report
    }
    return { score: Number(String(r.stdout).trim()), status: r.status, report };
  });
}
