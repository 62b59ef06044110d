// SPDX-License-Identifier: MIT
// The page's side of the engine: starts the worker from the page's inlined worker code (a Blob
// URL, since a page opened from disk may not start a worker from a file) and turns requests into
// promises. A worker that dies or whose engine fails is replaced by a new one: requests it held
// fail with a message, and onRestart is called, since the session it held is gone.
export class EngineClient {
  constructor(workerCode, onRestart) {
    this.onRestart = onRestart;
    this.url = URL.createObjectURL(new Blob([workerCode], { type: 'text/javascript' }));
    this.nextId = 1;
    this.pending = new Map();
    this.start();
  }

  start() {
    this.worker = new Worker(this.url);
    this.answered = false;
    this.worker.onmessage = (event) => {
      this.answered = true;
      const { id, result, error, progress } = event.data;
      const p = this.pending.get(id);
      if (!p) return;
      if (progress !== undefined) {
        if (p.onProgress) p.onProgress(progress);
        return;
      }
      this.pending.delete(id);
      if (error === undefined) {
        p.resolve(result);
        return;
      }
      p.reject(new Error(error));
      // The engine may be left in any state after a failure: start afresh.
      this.restart(error);
    };
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.restart(event.message || 'worker error');
    };
  }

  // Ends the worker and every request it held, and starts a fresh one; a worker that never
  // answered is not started again, since a new one would fail the same way.
  restart(reason) {
    this.worker.terminate();
    const held = [...this.pending.values()];
    this.pending.clear();
    for (const p of held) p.reject(new Error(reason));
    if (!this.answered) {
      this.broken = reason;
      return;
    }
    this.start();
    this.onRestart(reason);
  }

  // Sends one request; resolves to the worker's answer. onProgress(fraction), if given, hears how
  // far a long request has come; `transfer` lists ArrayBuffers of `args` that move to the worker
  // instead of being copied.
  call(op, args, onProgress, transfer = []) {
    const id = this.nextId++;
    if (this.broken) return Promise.reject(new Error(this.broken));
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, onProgress });
      this.worker.postMessage({ id, op, args }, transfer);
    });
  }
}
