// SPDX-License-Identifier: MIT
// The worker's side of the page's protocol with its engine. The page sends {id, op, args}; the
// worker answers each with {id, result} or {id, error} (the error's message), and may send
// {id, progress} (a fraction) before a long answer. EngineClient is the page's side.

// An answer whose `buffers` (ArrayBuffers within `value`) move to the page instead of being
// copied: the worker keeps none of them.
export class Transfer {
  constructor(value, buffers) {
    this.value = value;
    this.buffers = buffers;
  }
}

// Answers one request with `handlers[op](context, args, progress)`, which may return a promise
// and may be a Transfer; `post(message, transfer)` sends a message to the page.
export async function answer(handlers, context, request, post) {
  const { id, op, args } = request;
  try {
    if (!Object.hasOwn(handlers, op)) throw new Error(`unknown request ${op}`);
    const progress = (fraction) => post({ id, progress: fraction });
    const result = await handlers[op](await context, args || {}, progress);
    if (result instanceof Transfer) post({ id, result: result.value }, result.buffers);
    else post({ id, result });
  } catch (e) {
    post({ id, error: String((e && e.message) || e) });
  }
}

// A session's state as the page gets it: the numbers, the top `topSize` items of the stack with
// their marks (the count and where the top part starts tell what lies below), and the message
// decoded by `decode`.
export function stateView(s, decode, topSize) {
  const from = Math.max(0, s.stack.length - topSize);
  return {
    step: s.step,
    total: s.total,
    pc: s.pc,
    line: s.line,
    lastPc: s.lastPc,
    lastLine: s.lastLine,
    count: s.stack.length,
    topFrom: from,
    top: Array.from(s.stack.subarray(from)),
    marks: Array.from(s.marks.subarray(from)),
    changedFrom: s.changedFrom,
    stopped: s.stopped,
    reason: s.reason,
    message: decode(s.message),
  };
}
