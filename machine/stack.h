// SPDX-License-Identifier: MIT
// The bounded stack of the machine.
#ifndef SKLADAR_MACHINE_STACK_H_
#define SKLADAR_MACHINE_STACK_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/check.h"
#include "machine/item.h"
#include "machine/limits.h"
#include "text/diagnostic.h"
#include "text/reader.h"

namespace skladar {

// A fixed-capacity array of items; index 0 is the bottom and Count() - 1 the top. Entries at
// Count() and above hold stale values.
class TStack {
 public:
  // An empty stack with room for `capacity` items.
  explicit TStack(int32_t capacity = 0) { Reset(capacity); }

  // An independent deep copy: the same capacity and count, and the items in use copied.
  TStack(const TStack& other) { *this = other; }
  TStack& operator=(const TStack& other);

  // Discards the items and makes room for `capacity` default items, with none in use.
  void Reset(int32_t capacity);

  int32_t MaxSize() const { return maxSize; }
  int32_t Count() const { return count; }
  // Sets the number of items in use, 0 to MaxSize().
  void SetCount(int32_t n) {
    SKLADAR_CHECK(0 <= n && n <= maxSize);
    count = n;
  }

  // The item at `index`, which must lie below MaxSize().
  TStackItem& operator[](int32_t index) {
    SKLADAR_CHECK(0 <= index && index < maxSize);
    return items[static_cast<size_t>(index)];
  }
  const TStackItem& operator[](int32_t index) const {
    SKLADAR_CHECK(0 <= index && index < maxSize);
    return items[static_cast<size_t>(index)];
  }

  // The items in use, bottom first.
  const TStackItem* Items() const { return items.data(); }
  TStackItem* Items() { return items.data(); }

  // Replaces the stack with the one that the stack description in `f` gives: integers and the word
  // mark, separated by white space, bottom first; the capacity becomes the item count plus 10000.
  // On failure stores the diagnostic, with the span of the offending word, in `error`, leaves the
  // stack as it was and returns false. The caller opens and closes `f`.
  bool ReadFrom(std::FILE* f, TDiagnostic* error);
  // The same from the characters of `reader`, refusing more than `maxItems` items. When a read
  // fails, returns false with `error` untouched: reader.Failed() (or ferror of `f`) tells the
  // caller to report the file as unreadable. A number's messages name the line `line`: -1 for a
  // stack description file, which does not count its lines.
  bool ReadFrom(TReader& reader, TDiagnostic* error, size_t maxItems = kMaxInitialItems,
                int32_t line = -1);

 private:
  int32_t maxSize = 0;
  int32_t count = 0;
  std::vector<TStackItem> items;
};

}  // namespace skladar

#endif  // SKLADAR_MACHINE_STACK_H_
