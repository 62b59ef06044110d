#include "grading/class_run.h"

#include "machine/executor.h"
#include "machine/limits.h"

namespace skladar {

TRunOutcome RunOnStack(const TProgram& prog, const TStack& initial, std::FILE* err) {
  TExecutor ex;
  ex.Init(&prog, StackCapacity(static_cast<size_t>(initial.Count())), err);
  ex.stack = initial;
  TRunOutcome out;
  const TInstruction* code = prog.code.data();
  out.end = RunProgram(ex, [&](int32_t, int32_t pc, bool ok) {
    if (ok) out.used |= uint32_t{1} << code[pc].opcode;
  });
  out.steps = ex.steps;
  out.final.assign(ex.stack.Items(), ex.stack.Items() + ex.stack.Count());
  return out;
}

}  // namespace skladar
