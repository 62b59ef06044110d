// SPDX-License-Identifier: MIT
// A fixed set of worker threads sharing a list of tasks.
#ifndef SKLADAR_GRADING_THREAD_POOL_H_
#define SKLADAR_GRADING_THREAD_POOL_H_

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace skladar {

// Calls `task(i)` once for every i from 0 to count - 1 on up to `jobs` threads (the calling thread
// is one of them) and returns when all calls have returned. The tasks are taken in order; `task`
// must be safe to call from several threads at once for different i, and must not throw.
void ParallelFor(size_t count, int jobs, const std::function<void(size_t)>& task);

// Calls `produce(i, result)` for every i from 0 to count - 1 on up to `jobs` threads and hands
// each result to `emit` once those of all i before it have been handed on: in the order of i, one
// call at a time. No task starts more than `window` places ahead of the next result to hand on,
// so at most `window` results wait at any time. When `produce` returns false, no further task
// starts and nothing more is handed on; the result is then false. Neither function may throw.
template <typename T, typename Produce, typename Emit>
bool ParallelInOrder(size_t count, int jobs, size_t window, Produce&& produce, Emit&& emit) {
  if (window < 1) window = 1;
  std::vector<std::optional<T>> ready(window);  // result i waits in ready[i % window]
  std::mutex mutex;
  std::condition_variable room;
  size_t next = 0;  // the next result to hand on
  bool emitting = false;
  bool failed = false;
  ParallelFor(count, jobs, [&](size_t i) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      room.wait(lock, [&] { return failed || i < next + window; });
      if (failed) return;
    }
    std::optional<T> result(std::in_place);
    bool ok = produce(i, *result);
    std::unique_lock<std::mutex> lock(mutex);
    if (!ok) {
      failed = true;
      room.notify_all();
      return;
    }
    ready[i % window] = std::move(result);
    if (emitting) return;  // the thread that is handing results on takes this one too
    emitting = true;
    while (!failed && next < count && ready[next % window].has_value()) {
      T out = std::move(*ready[next % window]);
      ready[next % window].reset();
      ++next;
      room.notify_all();
      lock.unlock();
      emit(std::move(out));
      lock.lock();
    }
    emitting = false;
  });
  return !failed;
}

// The number of threads the machine runs at once (at least 1).
int DefaultJobs();

}  // namespace skladar

#endif  // SKLADAR_GRADING_THREAD_POOL_H_
