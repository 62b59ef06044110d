// SPDX-License-Identifier: MIT
#include "grading/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

namespace skladar {
namespace {

// While the first result is held up, the others are not all produced and kept: no task runs more
// than the window ahead of the next result to hand on.
TEST(ParallelInOrder, AResultHeldUpKeepsTheOthersWithinTheWindow) {
  constexpr size_t kCount = 400, kWindow = 6;
  for (int jobs : {1, 4, 16}) {
    std::atomic<size_t> emitted{0};
    std::atomic<size_t> ahead{0};  // the most that a task started ahead of the results handed on
    std::vector<size_t> order;
    bool ok = ParallelInOrder<size_t>(
        kCount, jobs, kWindow,
        [&](size_t i, size_t& out) {
          size_t lead = i - emitted.load();
          for (size_t seen = ahead.load();
               lead > seen && !ahead.compare_exchange_weak(seen, lead);) {
          }
          out = i;
          return true;
        },
        [&](size_t&& i) {
          // The first result takes long to hand on, as a slow first submission would.
          if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
          order.push_back(i);
          ++emitted;
        });
    EXPECT_TRUE(ok);
    ASSERT_EQ(order.size(), kCount) << jobs;
    for (size_t i = 0; i < kCount; ++i) EXPECT_EQ(order[i], i) << jobs;
    EXPECT_LE(ahead.load(), kWindow) << jobs;
  }
}

// A task that fails (as when memory runs out) stops the rest: nothing more is handed on, the
// threads all return, and the result says so.
TEST(ParallelInOrder, AFailedTaskStopsTheRest) {
  for (int jobs : {1, 4}) {
    std::atomic<size_t> produced{0};
    std::vector<size_t> order;
    bool ok = ParallelInOrder<size_t>(
        1000, jobs, 8,
        [&](size_t i, size_t& out) {
          ++produced;
          out = i;
          return i != 10;
        },
        [&](size_t&& i) { order.push_back(i); });
    EXPECT_FALSE(ok);
    EXPECT_LE(order.size(), 10u) << jobs;
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
    EXPECT_LT(produced.load(), 10u + 8u + static_cast<size_t>(jobs)) << jobs;
  }
}

}  // namespace
}  // namespace skladar
