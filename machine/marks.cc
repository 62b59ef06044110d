// The instructions on marks: mark, counttomark, cleartomark.
#include <cstdint>

#include "machine/executor.h"
#include "machine/item.h"

namespace skladar {

int32_t TExecutor::TopMark() const {
  for (int32_t i = stack.Count() - 1; i >= 0; --i) {
    if (stack[i].isMark) return i;
  }
  return -1;
}

bool TExecutor::Mark(const TInstruction& inst) {
  int32_t n = stack.Count();
  if (n >= stack.MaxSize()) {
    return Fail("Vrstica %d: sklad je prepoln, da bi lahko izvedel ukaz mark.\n", inst.line);
  }
  stack[n] = TStackItem::Mark();
  stack.SetCount(n + 1);
  markUsed = true;
  return Succeed(n);
}

bool TExecutor::CountToMark(const TInstruction& inst) {
  int32_t n = stack.Count();
  if (n >= stack.MaxSize()) {
    return Fail("Vrstica %d: sklad je prepoln, da bi lahko izvedel ukaz counttomark.\n", inst.line);
  }
  int32_t mark = TopMark();
  if (mark < 0) {
    return Fail("Vrstica %d: ne morem izvesti ukaza counttomark, ker na skladu ni nobene "
                "zna\xE8ke.\n",
                inst.line);
  }
  stack[n] = TStackItem::Number(n - 1 - mark);
  stack.SetCount(n + 1);
  return Succeed(n);
}

bool TExecutor::ClearToMark(const TInstruction& inst) {
  int32_t mark = TopMark();
  if (mark < 0) {
    return Fail("Vrstica %d: ne morem izvesti ukaza cleartomark, ker na skladu ni nobene "
                "zna\xE8ke.\n",
                inst.line);
  }
  stack.SetCount(mark);
  return Succeed(mark);
}

}  // namespace skladar
