// The run loop that the trace run and the grading run share.
#ifndef SKLADAR_MACHINE_RUN_H_
#define SKLADAR_MACHINE_RUN_H_

#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "machine/executor.h"
#include "machine/limits.h"

namespace skladar {

// How a run ended.
enum class TRunEnd {
  kEnded,      // execution passed the last instruction
  kFailed,     // an instruction could not be executed; the executor printed why
  kStepLimit,  // the step limit was reached; the loop printed the message
  kStopped,    // the step callback asked to stop after a step that succeeded
};

// Steps `ex` until its program ends, an instruction fails or kMaxSteps steps have been executed.
// After every step, `onStep(steps, pc, ok)` is called with the step count and the address as they
// were before the step and with the step's result; a callback that returns bool stops the run by
// returning false. The end of the program is tested before the step limit, so a program that ends
// after exactly kMaxSteps steps ends normally.
template <typename OnStep>
TRunEnd RunProgram(TExecutor& ex, OnStep&& onStep) {
  while (true) {
    if (ex.AtEnd()) return TRunEnd::kEnded;
    if (ex.steps >= kMaxSteps) {
      std::fprintf(ex.Err(), "Program bi se izvajal ve\xE8 kot %d korakov.\n", kMaxSteps);
      return TRunEnd::kStepLimit;
    }
    int32_t steps = ex.steps;
    int32_t pc = ex.pc;
    bool ok = ex.Step();
    if constexpr (std::is_same_v<decltype(onStep(steps, pc, ok)), bool>) {
      if (!onStep(steps, pc, ok)) return ok ? TRunEnd::kStopped : TRunEnd::kFailed;
    } else {
      onStep(steps, pc, ok);
    }
    if (!ok) return TRunEnd::kFailed;
  }
}

}  // namespace skladar

#endif  // SKLADAR_MACHINE_RUN_H_
