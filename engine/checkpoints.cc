// SPDX-License-Identifier: MIT
#include "engine/checkpoints.h"

#include <algorithm>
#include <utility>

#include "base/check.h"
#include "machine/executor.h"
#include "machine/item.h"
#include "machine/limits.h"
#include "machine/stack.h"

namespace skladar {

// `count` is declared before `numbers` and `marks`, so it is already set when it sizes them. The
// mark bytes round up: 10 items take 2.
TCheckpoint::TCheckpoint(const TRun& run)
    : lines(run.Lines()),
      lastPc(run.LastPc()),
      pc(run.Executor().pc),
      steps(run.Executor().steps),
      firstChanged(run.Executor().firstChanged),
      count(run.Executor().stack.Count()),
      stop(run.Stop()),
      markUsed(run.Executor().markUsed),
      numbers(static_cast<size_t>(count)),
      marks((static_cast<size_t>(count) + 7) / 8) {
  const TStackItem* items = run.Executor().stack.Items();
  for (size_t i = 0; i < numbers.size(); ++i) {
    numbers[i] = items[i].number;
    // Item 10 is bit 2 of byte 1. The bytes start at zero, so only marks need writing.
    if (items[i].isMark) marks[i / 8] = static_cast<uint8_t>(marks[i / 8] | (1u << (i % 8)));
  }
}

void TCheckpoint::RestoreInto(TRun& run) const {
  // Restore takes the scalar state and returns the item storage, which the loop then fills with
  // `count` items.
  TStackItem* items = run.Restore(lines, lastPc, stop, pc, steps, markUsed, firstChanged, count);
  for (size_t i = 0; i < numbers.size(); ++i) {
    items[i] = (marks[i / 8] >> (i % 8)) & 1u ? TStackItem::Mark() : TStackItem::Number(numbers[i]);
  }
}

size_t TCheckpoint::Bytes() const {
  return sizeof *this + numbers.capacity() * sizeof(int32_t) + marks.capacity();
}

void TCheckpoints::Offer(const TRun& run) {
  if (run.Stop() != TStop::kNone) {
    // The end state is kept apart from `saved`, whatever its line number, and is not charged to
    // the budget.
    last.clear();
    last.emplace_back(run);
    return;
  }
  if (saved.empty()) {
    // The start is not added to `savedBytes` either, so thinning weighs only the states in
    // between.
    saved.emplace_back(run);
    return;
  }
  if (run.Lines() % spacing != 0) return;
  saved.emplace_back(run);
  savedBytes += saved.back().Bytes();
  if (savedBytes > budget) Thin();
}

void TCheckpoints::Thin() {
  while (savedBytes > budget && spacing < kMaxSteps) {
    spacing *= 2;
    std::vector<TCheckpoint> kept;
    kept.push_back(std::move(saved.front()));
    savedBytes = 0;
    for (size_t i = 1; i < saved.size(); ++i) {
      if (saved[i].Lines() % spacing != 0) continue;
      savedBytes += saved[i].Bytes();
      kept.push_back(std::move(saved[i]));
    }
    saved.swap(kept);
  }
}

const TCheckpoint& TCheckpoints::Before(int32_t lines) const {
  if (!last.empty() && last.front().Lines() <= lines) return last.front();
  // Finds the first checkpoint past `lines`; the one before it is the answer. With 0, 16, 32 and
  // 48 saved, 40 gives 32.
  auto after = std::upper_bound(saved.begin(), saved.end(), lines,
                                [](int32_t n, const TCheckpoint& c) { return n < c.Lines(); });
  SKLADAR_CHECK(after != saved.begin());
  return *(after - 1);
}

size_t TCheckpoints::Bytes() const {
  size_t bytes = savedBytes;
  if (!saved.empty()) bytes += saved.front().Bytes();
  if (!last.empty()) bytes += last.front().Bytes();
  return bytes;
}

}  // namespace skladar
