// SPDX-License-Identifier: MIT
// The headless Chromium of the web tests: the one list of flags every test's browser starts with,
// where the browser is found, and a browser started and stopped with a profile of its own.
// The flags keep it off the network: no component updates, sync, metrics, crash uploads,
// first-run or default-app fetches, no QUIC, and every host name but the tests' own loopback
// server resolves to nothing.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, readdirSync, readFileSync } from 'node:fs';
import { rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

// Chromium's sandbox cannot start as root; as any other user it stays on.
export const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;

export const chromiumFlags = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-default-apps',
  '--disable-domain-reliability',
  '--disable-client-side-phishing-detection',
  '--disable-breakpad',
  '--metrics-recording-only',
  '--disable-features=Translate,OptimizationHints,MediaRouter,DialMediaRouteProvider,' +
    'AutofillServerCommunication,CertificateTransparencyComponentUpdater',
  '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
  ...(asRoot ? ['--no-sandbox'] : []),
];

// The browser: `override` (a variable the caller reads) if given, else chromium or
// chromium-browser on PATH; null when there is none.
export function findChromium(override) {
  if (override) return override;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = join(dir, name);
      try {
        accessSync(p, constants.X_OK);
        return p;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// Chromium started on `url` with a profile of its own in a new directory, as the leader of a
// process group that holds every process it starts. `exited` resolves with the browser's exit
// code (or the error that kept it from starting); `stop()` ends the whole group, waits until none
// of its processes is left, and only then removes the profile.
export function startChromium(executable, url) {
  const profile = mkdtempSync(join(tmpdir(), 'skladar-chromium-'));
  const child = spawn(
    executable,
    ['--headless=new', ...chromiumFlags, `--user-data-dir=${profile}`, url],
    { stdio: 'ignore', detached: true },
  );
  const exited = new Promise((resolve) => {
    child.on('error', (e) => resolve(e));
    child.on('exit', (code, signal) => resolve(signal ?? code));
  });
  const stop = async () => {
    if (child.pid !== undefined) {
      signalGroup(child.pid, 'SIGTERM');
      await exited;
      // The browser's helpers can outlive it by a moment and still write to the profile.
      if (!(await groupGone(child.pid, 5000))) {
        signalGroup(child.pid, 'SIGKILL');
        await groupGone(child.pid, 5000);
      }
    }
    await rm(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  };
  return { exited, stop };
}

function signalGroup(pgid, signal) {
  try {
    process.kill(-pgid, signal);
  } catch {
    // the group is gone already
  }
}

// Whether any process other than a zombie is in process group `pgid`.
function groupAlive(pgid) {
  for (const pid of readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${pid}/stat`, 'latin1');
    } catch {
      continue; // ended while we looked
    }
    // pid (comm) state ppid pgrp ...; comm may hold spaces and parentheses.
    const [state, , pgrp] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (Number(pgrp) === pgid && state !== 'Z') return true;
  }
  return false;
}

// Waits up to `ms` for group `pgid` to be gone; tells whether it is.
async function groupGone(pgid, ms) {
  const until = Date.now() + ms;
  for (;;) {
    if (!groupAlive(pgid)) return true;
    if (Date.now() >= until) return false;
    await sleep(20);
  }
}
