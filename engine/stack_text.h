// SPDX-License-Identifier: MIT
// The items of a stack as a trace line shows them, kept from one line to the next.
#ifndef SKLADAR_ENGINE_STACK_TEXT_H_
#define SKLADAR_ENGINE_STACK_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "machine/executor.h"
#include "machine/stack.h"

namespace skladar {

// The text of a stack's items from the bottom, " mark" or " %d" each, with the end of every item
// in it. Update makes the text of a step's stack from that of the previous one: the items below
// the lowest one the step changed stay, the items it only moved are copied as bytes from where
// they stood (the largest part in place, the others through a saved copy), and only the items
// whose value is new are formatted. It holds the text, an offset an item and the saved copy, room
// for the largest stack it has shown, whatever the number of lines.
class TStackText {
 public:
  TStackText() = default;
  TStackText(const TStackText&) = delete;
  TStackText& operator=(const TStackText&) = delete;

  // Forgets the text, so that the next Update formats every item.
  void Clear() { count = 0; }

  // Makes the text that of `stack`, whose items below `firstChanged` are those of the stack of
  // the previous Update and whose next ones came from it as `moved` says (the executor's
  // firstChanged and moved after a step). After Clear, or when `firstChanged` is past what the
  // text holds, the items from there are formatted afresh. Throws std::bad_alloc when memory runs
  // out, leaving the text cleared.
  void Update(const TStack& stack, int32_t firstChanged, const TMovedItems& moved = TMovedItems());

  // The text of the stack of the last Update: empty or starting with a blank.
  std::string_view Text() const { return std::string_view(text.get(), Bytes(count)); }
  // The number of items in it.
  int32_t Count() const { return count; }

 private:
  // The end of the text of the first `items` items.
  size_t Bytes(int32_t items) const {
    return items == 0 ? 0 : ends[static_cast<size_t>(items) - 1];
  }
  // Makes room for the text of `items` items, keeping what there is.
  void Reserve(int32_t items);
  // Copies the text of `size` items to byte `at` of the text, where they become items `index`
  // up: `source` holds their bytes, `sourceEnds` their ends, which count from `start` at the
  // first byte of `source`. Returns the end of the copy.
  size_t CopyItems(const char* source, const size_t* sourceEnds, size_t start, int32_t size,
                   int32_t index, size_t at);

  // Moves the text of the `size` items from `from` within the text to byte `at`, where they
  // become items `index` up; the two places may overlap.
  void MoveItems(int32_t from, int32_t size, int32_t index, size_t at);

  int32_t count = 0;     // the items that the text holds
  int32_t capacity = 0;  // the items that there is room for
  std::unique_ptr<char[]> text;
  std::unique_ptr<size_t[]> ends;  // the end of item i in text
  // The text and item ends of the items that a step overwrites while they are still to be copied,
  // the text from the start of the first.
  std::unique_ptr<char[]> saved;
  std::unique_ptr<size_t[]> savedEnds;
};

}  // namespace skladar

#endif  // SKLADAR_ENGINE_STACK_TEXT_H_
