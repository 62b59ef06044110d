// SPDX-License-Identifier: MIT
// Runs the tool's trace, `skladar FILE WORDS...`, without a shell, and gives its output as text.
import { execFile } from 'node:child_process';
import { cp1250 } from './cp1250.js';

// A trace longer than this is cut: an editor tab is no place for more.
export const kMaxTraceBytes = 64 * 1024 * 1024;
const kTimeoutMs = 60 * 1000;

// Resolves to {text, status, note}: the trace (standard output, then standard error) decoded from
// the code page, the exit status (null when the run did not end by itself) and, when the run did
// not end normally, a note saying why. Rejects only when the tool cannot be started.
export function runTrace(tool, file, words) {
  return new Promise((resolve, reject) => {
    execFile(
      tool,
      [file, ...words],
      { encoding: 'buffer', maxBuffer: kMaxTraceBytes, timeout: kTimeoutMs, windowsHide: true },
      (error, stdout, stderr) => {
        if (error && (error.code === 'ENOENT' || error.code === 'EACCES')) {
          reject(error);
          return;
        }
        const text = cp1250.decode(stdout) + cp1250.decode(stderr);
        let status = 0;
        let note = '';
        if (error) {
          status = typeof error.code === 'number' ? error.code : null;
          if (error.code === 'ERR_CHILD_PROCESS_STDIO_MAXBUFFER') {
            note = `the trace passed ${kMaxTraceBytes} bytes and was cut`;
          } else if (error.killed) {
            note = `the run took longer than ${kTimeoutMs / 1000} s and was stopped`;
          } else if (status === null) {
            note = `the run ended on signal ${error.signal}`;
          }
        }
        resolve({ text, status, note });
      },
    );
  });
}
