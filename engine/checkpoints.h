// SPDX-License-Identifier: MIT
// Saved states of one run, from which any step can be reached again by replay.
#ifndef SKLADAR_ENGINE_CHECKPOINTS_H_
#define SKLADAR_ENGINE_CHECKPOINTS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/run.h"

namespace skladar {

// The state of a run after some number of trace lines, its stack stored compactly: a number per
// item and a bit per mark.
class TCheckpoint {
 public:
  // Saves the state of `run`.
  explicit TCheckpoint(const TRun& run);

  // Puts `run`, started on the same program and initial stack, back into the saved state.
  void RestoreInto(TRun& run) const;

  int32_t Lines() const { return lines; }
  // The memory the checkpoint holds, in bytes.
  size_t Bytes() const;

 private:
  int32_t lines, lastPc, pc, steps, firstChanged, count;
  TStop stop;
  bool markUsed;
  std::vector<int32_t> numbers;
  std::vector<uint8_t> marks;  // bit i % 8 of byte i / 8: item i is a mark
};

// Checkpoints of one run taken while it runs: the start, every Spacing() lines, and the end. When
// the ones in between outgrow the budget, every other one is dropped and the spacing doubles, so
// their memory stays within the budget and a replay never needs more than Spacing() - 1 steps.
class TCheckpoints {
 public:
  // Checkpoints whose intermediate states take at most about `budgetBytes` bytes.
  explicit TCheckpoints(size_t budgetBytes) : budget(budgetBytes) {}

  // Offers the state of `run`, which is one line further than at the last offer (or at line 0 for
  // the first). Kept when it is the start, the end or falls on the spacing.
  void Offer(const TRun& run);

  // The checkpoint with the most lines at or before `lines`.
  const TCheckpoint& Before(int32_t lines) const;

  int32_t Spacing() const { return spacing; }
  // The memory that all checkpoints hold, in bytes.
  size_t Bytes() const;

 private:
  void Thin();

  size_t budget;
  int32_t spacing = 16;
  std::vector<TCheckpoint> saved;  // by lines; the first is the start
  size_t savedBytes = 0;           // of those after the start
  std::vector<TCheckpoint> last;   // the end, once the run has stopped
};

}  // namespace skladar

#endif  // SKLADAR_ENGINE_CHECKPOINTS_H_
