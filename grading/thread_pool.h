// SPDX-License-Identifier: MIT
// A fixed set of worker threads sharing a list of tasks.
#ifndef SKLADAR_GRADING_THREAD_POOL_H_
#define SKLADAR_GRADING_THREAD_POOL_H_

#include <cstddef>
#include <functional>

namespace skladar {

// Calls `task(i)` once for every i from 0 to count - 1 on up to `jobs` threads (the calling thread
// is one of them) and returns when all calls have returned. The tasks are taken in order; `task`
// must be safe to call from several threads at once for different i.
void ParallelFor(size_t count, int jobs, const std::function<void(size_t)>& task);

// The number of threads the machine runs at once (at least 1).
int DefaultJobs();

}  // namespace skladar

#endif  // SKLADAR_GRADING_THREAD_POOL_H_
