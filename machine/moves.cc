// SPDX-License-Identifier: MIT
// The instructions that move items about or branch: exch, dup, pop, copy, index, roll, push, jnz.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/check.h"
#include "machine/executor.h"
#include "machine/item.h"
#include "machine/stack.h"
#include "text/instruction.h"

namespace skladar {

bool TExecutor::Exch(const TInstruction& inst) {
  if (!HasItems(inst, 2)) return false;
  int32_t n = stack.Count();
  std::swap(stack[n - 1], stack[n - 2]);
  return SucceedMoving(n - 2, n - 1, 1, n - 2, 1);
}

bool TExecutor::Dup(const TInstruction& inst) {
  if (!HasItems(inst, 1) || !HasRoom(inst)) return false;
  int32_t n = stack.Count();
  stack[n] = stack[n - 1];
  stack.SetCount(n + 1);
  return SucceedMoving(n, n - 1, 1);
}

bool TExecutor::Pop(const TInstruction& inst) {
  if (!HasItems(inst, 1)) return false;
  int32_t n = stack.Count();
  stack.SetCount(n - 1);
  return Succeed(n - 1);
}

bool TExecutor::Copy(const TInstruction& inst) {
  if (!HasItems(inst, 1) || !NumberOnTop(inst)) return false;
  int32_t n = stack.Count();
  int32_t k = stack[n - 1].number;
  if (!ArgumentIn(inst, k, n - 1)) return false;
  if (int64_t{n} + k - 1 > stack.MaxSize()) {
    return Fail(TProblem::kStackFull, inst.line,
                "Vrstica %d: na skladu je premalo prostora, da bi lahko izvedel ukaz copy.\n",
                inst.line);
  }
  TStackItem* items = stack.Items();
  std::copy(items + (n - 1 - k), items + (n - 1), items + (n - 1));
  stack.SetCount(n - 1 + k);
  return SucceedMoving(n - 1, n - 1 - k, k);
}

bool TExecutor::Index(const TInstruction& inst) {
  if (!HasItems(inst, 1) || !NumberOnTop(inst)) return false;
  int32_t n = stack.Count();
  int32_t k = stack[n - 1].number;
  if (!ArgumentIn(inst, k, n - 2)) return false;
  stack[n - 1] = stack[n - 2 - k];
  return SucceedMoving(n - 1, n - 2 - k, 1);
}

bool TExecutor::Roll(const TInstruction& inst) {
  if (!HasItems(inst, 2)) return false;
  int32_t n = stack.Count();
  if (stack[n - 1].isMark || stack[n - 2].isMark) {
    return Fail(TProblem::kMarkInTheWay, inst.line,
                "Vrstica %d: ukaz roll zahteva na vrhu sklada dve \x9Atevili, ne zna\xE8k.\n",
                inst.line);
  }
  int32_t k = stack[n - 2].number;
  int64_t j = stack[n - 1].number;
  if (!ArgumentIn(inst, k, n - 2)) return false;
  int32_t m = n - 2;
  stack.SetCount(m);
  if (k == 0) return Succeed(m);

  // Bring j into 0 to k - 1 (in 64 bits, so that the smallest 32-bit number can be negated).
  if (j < 0) j += k;
  if (j < 0) j = k - (-j) % k;
  j %= k;
  if (j == 0) return Succeed(m);
  // A positive j moves every item of the block j places towards the top, wrapping around: the top
  // j items go to the bottom of the block. The smaller part waits in scratch while the larger one
  // moves in place.
  SKLADAR_CHECK(scratch.MaxSize() >= stack.MaxSize());
  TStackItem* block = stack.Items() + (m - k);
  TStackItem* work = scratch.Items();
  int64_t rest = k - j;
  if (j <= rest) {
    std::copy(block + rest, block + k, work);
    std::copy_backward(block, block + rest, block + k);
    std::copy(work, work + j, block);
  } else {
    std::copy(block, block + rest, work);
    std::copy(block + rest, block + k, block);
    std::copy(work, work + rest, block + j);
  }
  // The block now holds its former top j items, then the rest items that were below them.
  int32_t below = static_cast<int32_t>(rest);
  return SucceedMoving(m - k, m - k + below, static_cast<int32_t>(j), m - k, below);
}

bool TExecutor::Push(const TInstruction& inst) {
  if (!HasRoom(inst)) return false;
  int32_t n = stack.Count();
  stack[n] = TStackItem::Number(inst.number);
  stack.SetCount(n + 1);
  return Succeed(n);
}

bool TExecutor::Jnz(const TInstruction& inst) {
  if (!HasItems(inst, 1)) return false;
  int32_t n = stack.Count();
  const TStackItem& top = stack[n - 1];
  bool jump = top.isMark || top.number != 0;
  stack.SetCount(n - 1);
  return Succeed(n - 1, jump ? inst.target : pc + 1);
}

}  // namespace skladar
