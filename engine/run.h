// SPDX-License-Identifier: MIT
// A run of a loaded program, advanced one trace line at a time: the one run loop of the project.
#ifndef SKLADAR_ENGINE_RUN_H_
#define SKLADAR_ENGINE_RUN_H_

#include <cstdint>

#include "machine/executor.h"
#include "machine/item.h"
#include "machine/limits.h"
#include "machine/stack.h"
#include "text/diagnostic.h"
#include "text/program.h"

namespace skladar {

// Why a run has stopped.
enum class TStop {
  kNone,       // it has not: there is a next step
  kEnded,      // execution passed the last instruction
  kFailed,     // an instruction could not be executed; Message() says why
  kStepLimit,  // kMaxSteps steps were executed; Message() says so
};

// Drives an executor through a program: every Step executes one instruction and makes one trace
// line. The end of the program is tested before the step limit, so a program that ends after
// exactly kMaxSteps steps ends normally.
class TRun {
 public:
  TRun() = default;
  TRun(const TRun&) = delete;
  TRun& operator=(const TRun&) = delete;

  // Starts a run of `prog` on a copy of `initial` with room for `headroom` more items (tests give
  // less to reach a full stack). An empty program has ended at once.
  void Start(const TProgram* prog, const TStack& initial, int32_t headroom = kStackHeadroom);

  // Executes the next instruction unless the run has stopped, and returns whether it did. The run
  // stops after a step that failed, that left the program, or that reached the step limit.
  bool Step();

  // Why the run has stopped, or kNone.
  TStop Stop() const { return stop; }
  // The message of a stop at a failed step or at the step limit, made when asked for, so that the
  // run loop allocates nothing; empty (kNone) otherwise, and possibly after a Restore. The
  // edges print it: a failed step's between the trace lines before it and its own line, the step
  // limit's after the last line.
  TDiagnostic Message() const;
  // The trace lines made so far: the steps tried, the failed one included.
  int32_t Lines() const { return lines; }
  // The address of the instruction that the last Step executed, or -1 before the first.
  int32_t LastPc() const { return lastPc; }
  // The step count before the last Step, as its trace line shows it.
  int32_t LastSteps() const { return lastSteps; }

  const TExecutor& Executor() const { return ex; }

  // Puts the run back into a state that it had after `lines` trace lines, as a checkpoint saved
  // it, with `count` items on its stack. Returns the stack's items, which the caller then fills in,
  // bottom first.
  TStackItem* Restore(int32_t lines, int32_t lastPc, TStop stop, int32_t pc, int32_t steps,
                      bool markUsed, int32_t firstChanged, int32_t count);

 private:
  void Settle();

  TExecutor ex;
  TStop stop = TStop::kEnded;
  int32_t lines = 0;
  int32_t lastPc = -1;
  int32_t lastSteps = 0;
};

}  // namespace skladar

#endif  // SKLADAR_ENGINE_RUN_H_
