// The page's side of the engine: starts the worker from the page's inlined worker code (a Blob
// URL, since a page opened from disk may not start a worker from a file) and turns requests into
// promises. A worker that dies is replaced by a new one; requests it held fail with a message.
export class EngineClient {
  constructor(workerCode) {
    this.url = URL.createObjectURL(new Blob([workerCode], { type: 'text/javascript' }));
    this.nextId = 1;
    this.pending = new Map();
    this.start();
  }

  start() {
    this.worker = new Worker(this.url);
    this.worker.onmessage = (event) => {
      const { id, result, error } = event.data;
      const p = this.pending.get(id);
      if (!p) return;
      this.pending.delete(id);
      if (error !== undefined) p.reject(new Error(error));
      else p.resolve(result);
    };
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.restart(event.message || 'worker error');
    };
  }

  // Ends the worker and every request it held, and starts a fresh one.
  restart(reason) {
    this.worker.terminate();
    const held = [...this.pending.values()];
    this.pending.clear();
    for (const p of held) p.reject(new Error(reason));
    this.start();
  }

  // Sends one request; resolves to the worker's answer.
  call(op, args) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.worker.postMessage({ id, op, args });
    });
  }
}
