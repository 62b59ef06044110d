// SPDX-License-Identifier: MIT
#include "grading/class_run.h"

#include "machine/executor.h"
#include "text/instruction.h"

namespace skladar {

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
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace skladar
