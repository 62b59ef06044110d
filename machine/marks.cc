// SPDX-License-Identifier: MIT
// The instructions on marks: mark, counttomark, cleartomark.
#include <cstdint>

#include "machine/executor.h"
#include "machine/item.h"
#include "machine/stack.h"
#include "text/instruction.h"

namespace skladar {

// Searches from the top down, so `mark` gets the index of the topmost mark; with no mark on the
// stack it ends at -1.
bool TExecutor::FindMark(const TInstruction& inst, int32_t& mark) {
  for (mark = stack.Count() - 1; mark >= 0; --mark) {
    if (stack[mark].isMark) return true;
  }
  return FailCheck(kMark, inst);
}

bool TExecutor::Mark(const TInstruction& inst) {
  if (!HasRoom(inst)) return false;
  int32_t n = stack.Count();
  stack[n] = TStackItem::Mark();
  stack.SetCount(n + 1);
  markUsed = true;
  return Succeed(n);
}

bool TExecutor::CountToMark(const TInstruction& inst) {
  int32_t mark;
  if (!HasRoom(inst) || !FindMark(inst, mark)) return false;
  int32_t n = stack.Count();
  // Counts the items above the mark: with 1 mark 5 6, n is 4 and mark is 1, so 2 is pushed.
  stack[n] = TStackItem::Number(n - 1 - mark);
  stack.SetCount(n + 1);
  return Succeed(n);
}

bool TExecutor::ClearToMark(const TInstruction& inst) {
  int32_t mark;
  if (!FindMark(inst, mark)) return false;
  // The mark's own index becomes the count, so the mark goes too.
  stack.SetCount(mark);
  return Succeed(mark);
}

}  // namespace skladar
