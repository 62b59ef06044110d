// SPDX-License-Identifier: MIT
#include "machine/stack.h"

#include <algorithm>
#include <cstddef>

namespace skladar {

TStack& TStack::operator=(const TStack& other) {
  if (this == &other) return *this;
  // Built in full before the swap, so a failed allocation leaves this stack unchanged; entries
  // from the count up are default items.
  std::vector<TStackItem> copy(static_cast<size_t>(other.maxSize));
  std::copy(other.items.begin(), other.items.begin() + other.count, copy.begin());
  items.swap(copy);
  maxSize = other.maxSize;
  count = other.count;
  return *this;
}

void TStack::Reset(int32_t capacity) {
  SKLADAR_CHECK(capacity >= 0);
  // The swap leaves no old item behind, whatever the former capacity.
  std::vector<TStackItem>(static_cast<size_t>(capacity)).swap(items);
  maxSize = capacity;
  count = 0;
}

}  // namespace skladar
