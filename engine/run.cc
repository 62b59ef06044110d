// SPDX-License-Identifier: MIT
#include "engine/run.h"

namespace skladar {

void TRun::Start(const TProgram* prog, const TStack& initial, int32_t headroom) {
  ex.Start(prog, initial, headroom);
  stop = TStop::kNone;
  lines = 0;
  lastPc = -1;
  lastSteps = 0;
  // Settling before any step lets an empty program end with no trace lines.
  Settle();
}

bool TRun::Step() {
  if (stop != TStop::kNone) return false;
  // Both values are saved before the executor runs, since its step changes them.
  lastSteps = ex.steps;
  lastPc = ex.pc;
  ++lines;
  if (!ex.Step()) {
    // A failed step still returns true because it made a trace line; the next call returns false.
    // Settle is skipped, so kFailed is not overwritten.
    stop = TStop::kFailed;
    return true;
  }
  Settle();
  return true;
}

void TRun::Settle() {
  if (ex.AtEnd()) {
    stop = TStop::kEnded;
  } else if (ex.steps >= kMaxSteps) {
    stop = TStop::kStepLimit;
  }
}

TDiagnostic TRun::Message() const {
  if (stop == TStop::kFailed) return ex.Failure();
  if (stop != TStop::kStepLimit) return TDiagnostic();
  return MakeDiagnostic(TProblem::kStepLimit, -1, "Program bi se izvajal ve\xE8 kot %d korakov.\n",
                        kMaxSteps);
}

TStackItem* TRun::Restore(int32_t lines, int32_t lastPc, TStop stop, int32_t pc, int32_t steps,
                          bool markUsed, int32_t firstChanged, int32_t count) {
  this->lines = lines;
  this->lastPc = lastPc;
  this->lastSteps = lines > 0 ? lines - 1 : 0;
  this->stop = stop;
  ex.pc = pc;
  ex.steps = steps;
  ex.markUsed = markUsed;
  ex.firstChanged = firstChanged;
  ex.moved = TMovedItems();  // a restored state tells nothing about what its last step moved
  ex.stack.SetCount(count);
  return ex.stack.Items();
}

}  // namespace skladar
