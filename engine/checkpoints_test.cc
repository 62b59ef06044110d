// SPDX-License-Identifier: MIT
// Checkpoints: which are kept, within their budget, and that restoring one gives its state back.
#include "engine/checkpoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "machine/executor.h"
#include "machine/item.h"
#include "machine/limits.h"
#include "machine/stack.h"
#include "text/diagnostic.h"
#include "text/program.h"

namespace skladar {
namespace {

std::vector<TStackItem> ItemsOf(const TStack& stack) {
  return std::vector<TStackItem>(stack.Items(), stack.Items() + stack.Count());
}

TEST(Checkpoints, StayWithinTheBudgetAndRestoreExactly) {
  TDiagnostic err;
  TProgram prog;
  // Grows the stack by a mark and a number every loop, up to the step limit.
  ASSERT_TRUE(prog.LoadText("l: mark push(7) push(1) jnz(l)", &err));
  TStack initial(StackCapacity(3));
  initial[0] = TStackItem::Number(-5);
  initial[1] = TStackItem::Mark();
  initial[2] = TStackItem::Number(INT32_MIN);
  initial.SetCount(3);

  for (size_t budget : {size_t{1} << 30, size_t{20000}, size_t{0}}) {
    TCheckpoints checkpoints(budget);
    TRun run;
    run.Start(&prog, initial);
    std::vector<std::vector<TStackItem>> stacks = {ItemsOf(run.Executor().stack)};
    checkpoints.Offer(run);
    size_t most = 0;
    while (run.Step()) {
      stacks.push_back(ItemsOf(run.Executor().stack));
      checkpoints.Offer(run);
      most = std::max(most, checkpoints.Bytes());
    }
    ASSERT_EQ(10001u, stacks.size());
    const int32_t spacing = checkpoints.Spacing();
    if (budget > (size_t{1} << 29)) {
      EXPECT_EQ(16, spacing);
    }
    if (budget == 0) {
      EXPECT_EQ(16384, spacing);  // only the start and the end are left
    }
    // Within the budget, but for the start, the end, and the one that made them thin out.
    EXPECT_LE(most, budget + 3 * checkpoints.Before(10000).Bytes()) << budget;

    TRun replay;
    replay.Start(&prog, initial);
    for (int32_t n : {0, 1, 15, 16, 17, spacing - 1, spacing, 4095, 9999, 10000}) {
      if (n > 10000) continue;
      const TCheckpoint& c = checkpoints.Before(n);
      ASSERT_LE(c.Lines(), n);
      EXPECT_TRUE(c.Lines() == 10000 || n - c.Lines() < spacing) << n;
      c.RestoreInto(replay);
      while (replay.Lines() < n) replay.Step();
      EXPECT_TRUE(ItemsOf(replay.Executor().stack) == stacks[static_cast<size_t>(n)]) << n;
      EXPECT_EQ(n, replay.Executor().steps);
    }
    EXPECT_EQ(TStop::kStepLimit, replay.Stop());
  }
}

}  // namespace
}  // namespace skladar
