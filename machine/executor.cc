// SPDX-License-Identifier: MIT
#include "machine/executor.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "base/check.h"

namespace skladar {

// Sets up a run and carries out one instruction at a time by passing it to the handler of its
// opcode. Start resets the state through Init and then fills the working stack; Execute fetches
// the instruction at pc and returns what the handler returns. Handlers report a refusal through
// Fail, directly or by way of FailCheck, and none of the failure paths here moves pc, so the same
// instruction is still the current one afterwards.
void TExecutor::Start(const TProgram* prog, const TStack& initial, int32_t headroom) {
  const int32_t count = initial.Count();
  Init(prog, StackCapacity(static_cast<size_t>(count), headroom));
  // The second step: the items copied in, the capacity kept.
  std::copy(initial.Items(), initial.Items() + count, stack.Items());
  // The count is set last because Init has left the working stack empty.
  stack.SetCount(count);
}

void TExecutor::Init(const TProgram* prog, int32_t capacity) {
  this->prog = prog;
  failure = TDiagnostic();
  pc = 0;
  steps = 0;
  markUsed = false;
  stack.Reset(capacity);
  scratch.Reset(capacity);
  firstChanged = 0;
  moved.spans = 0;
}

bool TExecutor::Fail(TProblem problem, int32_t line, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  failure = MakeDiagnosticV(problem, line, format, args);
  va_end(args);
  firstChanged = stack.Count();
  moved.spans = 0;
  return false;
}

bool TExecutor::FailCheck(TCheck check, const TInstruction& inst) {
  const char* name = OpInfo(inst.opcode)->display;
  switch (check) {
    case kOneItem:
      return Fail(TProblem::kTooFewItems, inst.line,
                  "Vrstica %d: ukaz %s zahteva na skladu vsaj en element.\n", inst.line, name);
    case kTwoItems:
      return Fail(TProblem::kTooFewItems, inst.line,
                  "Vrstica %d: ukaz %s zahteva na skladu vsaj dva elementa.\n", inst.line, name);
    case kRoom:
      return Fail(TProblem::kStackFull, inst.line,
                  "Vrstica %d: sklad je prepoln, da bi lahko izvedel ukaz %s.\n", inst.line, name);
    case kNumberOnTop:
      return Fail(TProblem::kMarkInTheWay, inst.line,
                  "Vrstica %d: ukaz %s zahteva na vrhu sklada \x9Atevilo, ne zna\xE8ke.\n",
                  inst.line, name);
    case kArgument:
      return Fail(TProblem::kBadArgument, inst.line,
                  "Vrstica %d: neveljaven argument pri ukazu %s.\n", inst.line, name);
    case kMark:
      return Fail(TProblem::kNoMark, inst.line,
                  "Vrstica %d: ne morem izvesti ukaza %s, ker na skladu ni nobene zna\xE8ke.\n",
                  inst.line, name);
  }
  // Each check above returns, so this is reached only with a value outside the enumeration.
  SKLADAR_CHECK(false);
  return false;
}

bool TExecutor::Execute() {
  // This has to come before the fetch, which would otherwise index past the code. It leaves
  // `failure` alone, so a caller tells the end of the program from a refusal by AtEnd.
  if (AtEnd()) return false;
  const TInstruction& inst = prog->code[static_cast<size_t>(pc)];
  switch (inst.opcode) {
    case opExch:
      return Exch(inst);
    case opDup:
      return Dup(inst);
    case opPop:
      return Pop(inst);
    case opCopy:
      return Copy(inst);
    case opIndex:
      return Index(inst);
    case opRoll:
      return Roll(inst);
    case opPush:
      return Push(inst);
    case opAdd:
    case opSub:
    case opMul:
    case opLt:
    case opLe:
    case opGt:
    case opGe:
    case opEq:
    case opNe:
      return Binary(inst);
    case opMark:
      return Mark(inst);
    case opCountToMark:
      return CountToMark(inst);
    case opClearToMark:
      return ClearToMark(inst);
    case opJnz:
      return Jnz(inst);
    // This opcode has no handler and shares the failed check below with values that match no case.
    case opNone:
      break;
  }
  SKLADAR_CHECK(false);
  return false;
}

}  // namespace skladar
