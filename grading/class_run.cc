// SPDX-License-Identifier: MIT
#include "grading/class_run.h"

#include <string>

#include "machine/executor.h"
#include "text/instruction.h"

namespace skladar {

// Runs a program without a trace and gathers its end, step count, final items, used codes and
// message. A limit equal to kMaxSteps goes to the overload that drives a TRun; another limit is
// stepped here on a TExecutor. Both set a bit of `used` only for an instruction that succeeded,
// and the 32-bit mask needs codes below 32.
TRunOutcome RunOnStack(const TProgram& prog, const TStack& initial, int32_t maxSteps) {
  if (maxSteps == kMaxSteps) return RunOnStack(prog, initial);
  // An exercise's own limit: the same loop as a run's, with the end of the program tested first.
  TExecutor ex;
  ex.Start(&prog, initial);
  TRunOutcome out;
  const TInstruction* code = prog.code.data();
  std::string message;
  for (;;) {
    if (ex.AtEnd()) {
      out.end = TStop::kEnded;
      break;
    }
    // Tested after the end of the program: with a limit of 3, a program that ends after exactly 3
    // steps counts as ended, not as stopped.
    if (ex.steps >= maxSteps) {
      message = "Program bi se izvajal ve\xE8 kot " + std::to_string(maxSteps) + " korakov.";
      out.end = TStop::kStepLimit;
      break;
    }
    // Step moves ex.pc, so the position of the instruction is kept beforehand for the mask.
    int32_t pc = ex.pc;
    if (!ex.Step()) {
      message = MessageLine(ex.Failure().message);
      out.end = TStop::kFailed;
      break;
    }
    out.used |= uint32_t{1} << code[pc].opcode;
  }
  out.steps = ex.steps;
  out.final.assign(ex.stack.Items(), ex.stack.Items() + ex.stack.Count());
  out.message = message;
  return out;
}

TRunOutcome RunOnStack(const TProgram& prog, const TStack& initial) {
  TRun run;
  run.Start(&prog, initial);
  TRunOutcome out;
  const TInstruction* code = prog.code.data();
  while (run.Step()) {
    if (run.Stop() != TStop::kFailed) out.used |= uint32_t{1} << code[run.LastPc()].opcode;
  }
  out.end = run.Stop();
  const TExecutor& ex = run.Executor();
  out.steps = ex.steps;
  out.final.assign(ex.stack.Items(), ex.stack.Items() + ex.stack.Count());
  out.message = MessageLine(run.Message().message);
  return out;
}

std::string MessageLine(std::string text) {
  // Removes one line feed at most; an empty text stays empty.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace skladar
