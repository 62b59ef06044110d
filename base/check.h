// SPDX-License-Identifier: MIT
// Internal invariants that hold in every build type, release included.
#ifndef SKLADAR_BASE_CHECK_H_
#define SKLADAR_BASE_CHECK_H_

namespace skladar {

// Prints "Assertion `text' failed." with the place it was detected on the standard error stream and
// aborts the process. Never returns.
[[noreturn]] void AssertionFailed(const char* text, const char* file, int line);

}  // namespace skladar

// Stops the process with the text of `cond` when `cond` does not hold. Unlike assert(), it stays in
// force under NDEBUG: a broken invariant must never run on into undefined behaviour.
#define SKLADAR_CHECK(cond) \
  ((cond) ? static_cast<void>(0) : ::skladar::AssertionFailed(#cond, __FILE__, __LINE__))

#endif  // SKLADAR_BASE_CHECK_H_
