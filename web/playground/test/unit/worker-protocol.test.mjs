// SPDX-License-Identifier: MIT
// The page's protocol with its worker, both sides: EngineClient on the page and answer() in the
// worker, joined by a stand-in for Web Worker that runs answer() with the handlers of each test.
import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';

import { EngineClient } from '../../src/engine-client.js';
import { answer, stateView } from '../../src/worker-protocol.js';

let handlers = {};
let context = Promise.resolve('engine');
let workers = [];
let failing = null; // the error of a worker whose script does not run

class FakeWorker {
  constructor() {
    this.terminated = false;
    workers.push(this);
  }
  postMessage(request) {
    if (failing) {
      queueMicrotask(() => this.onerror({ message: failing, preventDefault() {} }));
      return;
    }
    answer(handlers, context, structuredClone(request), (m) => {
      if (!this.terminated) queueMicrotask(() => this.onmessage({ data: structuredClone(m) }));
    });
  }
  terminate() {
    this.terminated = true;
  }
}
globalThis.Worker = FakeWorker;

afterEach(() => {
  handlers = {};
  context = Promise.resolve('engine');
  workers = [];
  failing = null;
});

test('each answer goes to its own request, also when they come out of order', async () => {
  let release;
  const late = new Promise((resolve) => {
    release = resolve;
  });
  handlers = {
    slow: async () => {
      await late;
      return 'slow';
    },
    echo: (engine, args) => ({ engine, args }),
  };
  const client = new EngineClient('', () => assert.fail('no restart'));
  const slow = client.call('slow', {});
  const echo = await client.call('echo', { n: 1 });
  assert.deepEqual(echo, { engine: 'engine', args: { n: 1 } });
  release();
  assert.equal(await slow, 'slow');
  assert.deepEqual(await client.call('echo'), { engine: 'engine', args: {} });
});

test('progress reaches the caller before the answer', async () => {
  handlers = {
    long: (engine, args, progress) => {
      progress(0.5);
      progress(1);
      return 'done';
    },
  };
  const heard = [];
  const client = new EngineClient('', () => {});
  assert.equal(await client.call('long', {}, (f) => heard.push(f)), 'done');
  assert.deepEqual(heard, [0.5, 1]);
});

test('a failed request rejects with its message, and the page gets a fresh worker', async () => {
  handlers = {
    ok: () => 1,
    bad: () => {
      throw new Error('the session is closed');
    },
  };
  const restarts = [];
  const client = new EngineClient('', (reason) => restarts.push(reason));
  assert.equal(await client.call('ok'), 1);
  await assert.rejects(client.call('bad'), /the session is closed/);
  assert.deepEqual(restarts, ['the session is closed']);
  assert.equal(workers.length, 2);
  assert.ok(workers[0].terminated);
  assert.equal(await client.call('ok'), 1);
  await assert.rejects(client.call('nothing'), /unknown request nothing/);
});

test('a worker that fails before it ever answers is not started again', async () => {
  failing = 'SyntaxError in the worker';
  const client = new EngineClient('', () => assert.fail('no restart'));
  await assert.rejects(client.call('ok'), /SyntaxError in the worker/);
  await assert.rejects(client.call('ok'), /SyntaxError in the worker/);
  assert.equal(workers.length, 1);
});

test('a state crosses with the top of its stack and its message decoded', () => {
  const state = {
    step: 3,
    total: 9,
    pc: 2,
    line: 4,
    lastPc: 1,
    lastLine: 3,
    stack: Int32Array.of(10, 0, 30, 40),
    marks: Uint8Array.of(0, 1, 0, 0),
    changedFrom: 2,
    stopped: false,
    reason: '',
    message: Uint8Array.of(0x6f, 0x6b),
  };
  const view = stateView(state, (bytes) => String.fromCharCode(...bytes), 3);
  assert.deepEqual(view, {
    step: 3,
    total: 9,
    pc: 2,
    line: 4,
    lastPc: 1,
    lastLine: 3,
    count: 4,
    topFrom: 1,
    top: [0, 30, 40],
    marks: [1, 0, 0],
    changedFrom: 2,
    stopped: false,
    reason: '',
    message: 'ok',
  });
  assert.deepEqual(stateView(state, () => '', 10).top, [10, 0, 30, 40]);
});
