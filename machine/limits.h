// SPDX-License-Identifier: MIT
// The machine's fixed limits.
#ifndef SKLADAR_MACHINE_LIMITS_H_
#define SKLADAR_MACHINE_LIMITS_H_

#include <cstddef>
#include <cstdint>

#include "base/check.h"

namespace skladar {

// The most instructions a run executes.
constexpr int32_t kMaxSteps = 10000;

// The room a run has above its initial items.
constexpr int32_t kStackHeadroom = 10000;

// The longest word a stack description file may hold where a mark is expected.
constexpr int kMaxWordLength = 20;

// The most items an initial stack may hold, so that its capacity with the headroom still fits a
// 32-bit count.
constexpr size_t kMaxInitialItems = static_cast<size_t>(INT32_MAX - kStackHeadroom);

// The capacity of a stack that starts with `items` items and has room for `headroom` more.
inline int32_t StackCapacity(size_t items, int32_t headroom = kStackHeadroom) {
  SKLADAR_CHECK(0 <= headroom && items <= static_cast<size_t>(INT32_MAX - headroom));
  return static_cast<int32_t>(items + static_cast<size_t>(headroom));
}

}  // namespace skladar

#endif  // SKLADAR_MACHINE_LIMITS_H_
