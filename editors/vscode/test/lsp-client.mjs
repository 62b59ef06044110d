// SPDX-License-Identifier: MIT
// A small JSON-RPC client of the Language Server Protocol for tests: it spawns the server, frames
// messages with Content-Length and waits, with a time limit, for answers and notifications.
import { spawn } from 'node:child_process';

const kWaitMs = 10000;

export class LspClient {
  constructor(command, args = []) {
    this.process = spawn(command, args, { stdio: ['pipe', 'pipe', 'inherit'] });
    this.buffer = Buffer.alloc(0);
    this.nextId = 1;
    this.pending = new Map();
    this.notifications = [];
    this.waiters = [];
    this.exited = new Promise((resolve) => this.process.on('exit', (code) => resolve(code)));
    this.process.stdout.on('data', (chunk) => this.receive(chunk));
  }

  receive(chunk) {
    this.buffer = Buffer.concat([this.buffer, chunk]);
    for (;;) {
      const end = this.buffer.indexOf('\r\n\r\n');
      if (end < 0) return;
      const header = this.buffer.subarray(0, end).toString('latin1');
      const length = Number(/Content-Length: *(\d+)/i.exec(header)?.[1]);
      if (!Number.isInteger(length)) throw new Error(`a frame without Content-Length: ${header}`);
      if (this.buffer.length < end + 4 + length) return;
      const body = this.buffer.subarray(end + 4, end + 4 + length).toString('utf8');
      this.buffer = this.buffer.subarray(end + 4 + length);
      this.dispatch(JSON.parse(body));
    }
  }

  dispatch(message) {
    if (message.id !== undefined && !message.method) {
      const pending = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (pending) pending(message);
      return;
    }
    this.notifications.push(message);
    this.waiters = this.waiters.filter((w) => !w());
  }

  send(message) {
    const body = Buffer.from(JSON.stringify({ jsonrpc: '2.0', ...message }), 'utf8');
    this.process.stdin.write(`Content-Length: ${body.length}\r\n\r\n`);
    this.process.stdin.write(body);
  }

  // The whole response message ({result} or {error}) to a request.
  request(method, params) {
    const id = this.nextId++;
    return withTimeout(
      new Promise((resolve) => {
        this.pending.set(id, resolve);
        this.send({ id, method, params });
      }),
      `an answer to ${method}`,
    );
  }

  notify(method, params) {
    this.send({ method, params });
  }

  // The first notification of the method not yet taken, matching the predicate.
  nextNotification(method, predicate = () => true) {
    return withTimeout(
      new Promise((resolve) => {
        const take = () => {
          const i = this.notifications.findIndex((n) => n.method === method && predicate(n.params));
          if (i < 0) return false;
          resolve(this.notifications.splice(i, 1)[0].params);
          return true;
        };
        if (!take()) this.waiters.push(take);
      }),
      `a notification ${method}`,
    );
  }

  kill() {
    this.process.kill();
  }
}

function withTimeout(promise, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no ${what} within ${kWaitMs} ms`)), kWaitMs);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}
