// SPDX-License-Identifier: MIT
#include "base/check.h"

#include <cstdio>
#include <cstdlib>

namespace skladar {

// Flushes standard output first, since abort() may drop what is still buffered, then reports and
// aborts.
void AssertionFailed(const char* text, const char* file, int line) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s:%d: Assertion `%s' failed.\n", file, line, text);
  std::abort();
}

}  // namespace skladar
