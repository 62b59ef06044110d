// SPDX-License-Identifier: MIT
// The binary instructions: add, sub, mul and the comparisons lt, le, gt, ge, eq, ne.
#include <cstdint>

#include "base/check.h"
#include "machine/executor.h"
#include "machine/item.h"
#include "machine/stack.h"
#include "text/instruction.h"

namespace skladar {

// Replaces the two top items by one result, with the lower item as the left operand: 2 5 under sub
// gives -3. The count is checked before the items are read and the marks before their numbers are
// used, and nothing is written until the result is known, so a failure leaves the stack intact.
bool TExecutor::Binary(const TInstruction& inst) {
  int32_t n = stack.Count();
  if (n < 2) {
    return Fail(TProblem::kTooFewItems, inst.line,
                "Vrstica %d: artimeti\xE8ni in primerjalni ukazi zahtevajo na skladu vsaj dva "
                "elementa.\n",
                inst.line);
  }
  const TStackItem& second = stack[n - 2];
  const TStackItem& top = stack[n - 1];
  bool equality = inst.opcode == opEq || inst.opcode == opNe;
  if (!equality && (second.isMark || top.isMark)) {
    return Fail(
        TProblem::kMarkInTheWay, inst.line,
        "Vrstica %d: aritmeti\xE8ni in primerjalni ukazi (razen eq in ne) zahtevajo na vrhu "
        "sklada dve \x9Atevili, ne zna\xE8k.\n",
        inst.line);
  }
  int32_t a = second.number;
  int32_t b = top.number;
  // Signed overflow is undefined in C++, while unsigned arithmetic wraps: 2147483647 + 1 becomes
  // the bits of -2147483648.
  uint32_t ua = static_cast<uint32_t>(a);
  uint32_t ub = static_cast<uint32_t>(b);
  int32_t r = 0;
  switch (inst.opcode) {
    case opAdd:
      r = FromBits(ua + ub);
      break;
    case opSub:
      r = FromBits(ua - ub);
      break;
    case opMul:
      r = FromBits(ua * ub);
      break;
    case opLt:
      r = a < b;
      break;
    case opLe:
      r = a <= b;
      break;
    case opGt:
      r = a > b;
      break;
    case opGe:
      r = a >= b;
      break;
    case opEq:
      r = second == top;
      break;
    case opNe:
      r = second != top;
      break;
    default:
      SKLADAR_CHECK(false);
  }
  // `second` refers to this very slot, so it may be overwritten only after the comparison has read
  // it.
  stack[n - 2] = TStackItem::Number(r);
  stack.SetCount(n - 1);
  return Succeed(n - 2);
}

}  // namespace skladar
