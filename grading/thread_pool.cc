// SPDX-License-Identifier: MIT
#include "grading/thread_pool.h"

#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace skladar {

// Shares out the indexes through one atomic counter, from which each thread, the calling one
// included, takes the next until `count` is reached.
void ParallelFor(size_t count, int jobs, const std::function<void(size_t)>& task) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) task(i);
  };
  size_t threads = jobs < 1 ? 1 : static_cast<size_t>(jobs);
  if (threads > count) threads = count;
  std::vector<std::thread> pool;
  try {
    pool.reserve(threads);
    for (size_t k = 1; k < threads; ++k) pool.emplace_back(work);
  } catch (const std::exception&) {
    // Fewer threads (or the calling thread alone) do the same work.
  }
  work();
  // The workers use `next` and `task` by reference, so they must end before this returns.
  for (std::thread& t : pool) t.join();
}

int DefaultJobs() {
  // The standard library may return 0 when the number is not known.
  unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

}  // namespace skladar
