// SPDX-License-Identifier: MIT
// The test stacks of the reversal exercise, which Grade and the built-in class exercise judge.
#ifndef SKLADAR_GRADING_REVERSAL_H_
#define SKLADAR_GRADING_REVERSAL_H_

#include <cstdint>
#include <cstdio>

#include "machine/item.h"
#include "machine/stack.h"

namespace skladar {

// Whether `stack` is a test of the reversal: a number n on top with at least n items below it,
// which a correct program reverses after removing n. Otherwise prints the message that names the
// stack description file `shown` to `err` and returns false.
inline bool CheckReversalStack(const TStack& stack, const char* shown, std::FILE* err) {
  int32_t c = stack.Count();
  if (c < 1) {
    std::fprintf(err,
                 "Vhodna datoteka (\"%s\") dolo\xE8"
                 "a prazen sklad!\n",
                 shown);
    return false;
  }
  const TStackItem& top = stack[c - 1];
  if (top.isMark) {
    std::fprintf(err,
                 "Vhodna datoteka (\"%s\") dolo\xE8"
                 "a sklad, ki ima na vrhu zna\xE8ko namesto "
                 "\x9Atevila!\n",
                 shown);
    return false;
  }
  if (top.number < 0 || top.number > c - 1) {
    std::fprintf(err,
                 "Vhodna datoteka (\"%s\") dolo\xE8"
                 "a sklad z %d elementi in n = %d!\n",
                 shown, c, top.number);
    return false;
  }
  return true;
}

}  // namespace skladar

#endif  // SKLADAR_GRADING_REVERSAL_H_
