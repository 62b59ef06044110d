// SPDX-License-Identifier: MIT
// Reads arbitrary bytes as a stack description. A failed read gives exactly one message and
// leaves the stack as it was; a successful one gives none, and the stack it gives reads back
// the same from its own text, whatever white space separates the items.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_util.h"
#include "machine/item.h"
#include "machine/limits.h"
#include "machine/stack.h"
#include "testing/temp_file.h"
#include "text/ascii.h"

namespace skladar::fuzz {
namespace {

// A stack that is neither empty nor of the capacity that a read gives.
void MakeKnown(TStack& stack) {
  stack.Reset(5);
  stack[0] = TStackItem::Number(7);
  stack[1] = TStackItem::Mark();
  stack[2] = TStackItem::Number(-3);
  stack[3] = TStackItem::Number(99);  // stale, above the count
  stack.SetCount(3);
}

// The bytes that a description that reads without error may hold: white space, the digits, the
// minus sign, the letters of "mark" in either case, and a NUL byte, which ends a word.
bool MayOccur(unsigned char c) {
  if (IsSpace(c) || IsDigit(c) || c == '-' || c == '\0') return true;
  switch (c) {
    case 'm':
    case 'M':
    case 'a':
    case 'A':
    case 'r':
    case 'R':
    case 'k':
    case 'K':
      return true;
    default:
      return false;
  }
}

// The items of `stack` as a description, separated by the white space of `separators` in turn and
// with the marks spelled in the case of `marks` in turn.
std::string Describe(const TStack& stack, const char* const* separators, size_t separatorCount,
                     const char* const* marks, size_t markCount) {
  std::string text;
  size_t mark = 0;
  for (int32_t i = 0; i < stack.Count(); ++i) {
    text += separators[static_cast<size_t>(i) % separatorCount];
    text +=
        stack[i].isMark ? std::string(marks[mark++ % markCount]) : std::to_string(stack[i].number);
  }
  return text;
}

struct TRead {
  bool ok;
  std::string messages;
};

TRead ReadInto(TStack& stack, std::string_view text) {
  TempFile in(text);
  TDiagnostic err;
  bool ok = stack.ReadFrom(in.get(), &err);
  return {ok, err.message};
}

}  // namespace
}  // namespace skladar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace skladar;
  using namespace skladar::fuzz;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  TStack known;
  MakeKnown(known);
  TStack stack;
  MakeKnown(stack);
  TRead read = ReadInto(stack, text);
  if (!read.ok) {
    FUZZ_CHECK(IsOneMessage(read.messages), "failed read printed \"%s\"",
               Shown(read.messages).c_str());
    FUZZ_CHECK(SameStack(stack, known) && stack[3] == TStackItem::Number(99),
               "failed read changed the stack to %d/%d: %s", stack.Count(), stack.MaxSize(),
               StackText(stack).c_str());
    return 0;
  }
  FUZZ_CHECK(read.messages.empty(), "successful read printed \"%s\"", Shown(read.messages).c_str());
  FUZZ_CHECK(0 <= stack.Count() && stack.Count() <= stack.MaxSize(), "count %d of %d",
             stack.Count(), stack.MaxSize());
  FUZZ_CHECK(stack.MaxSize() == stack.Count() + kStackHeadroom, "capacity %d for %d items",
             stack.MaxSize(), stack.Count());
  FUZZ_CHECK(static_cast<size_t>(stack.Count()) <= size, "%d items from %zu bytes", stack.Count(),
             size);
  for (size_t i = 0; i < size; ++i) {
    FUZZ_CHECK(MayOccur(data[i]), "byte 0x%02x at %zu read without error", data[i], i);
  }

  static const char* const kBlank[] = {" "};
  static const char* const kMixed[] = {"\n", " \t", "\r\n", "\v\f", "\r"};
  static const char* const kLower[] = {"mark"};
  static const char* const kCases[] = {"MARK", "Mark", "mArK"};
  const std::string texts[] = {
      StackText(stack),
      Describe(stack, kBlank, 1, kLower, 1),
      Describe(stack, kMixed, 5, kCases, 3) + "\n",
  };
  for (const std::string& again : texts) {
    TStack copy;
    MakeKnown(copy);
    TRead reread = ReadInto(copy, again);
    FUZZ_CHECK(reread.ok && reread.messages.empty(), "\"%s\" fails to read: \"%s\"",
               Shown(again).c_str(), Shown(reread.messages).c_str());
    FUZZ_CHECK(SameStack(copy, stack), "\"%s\" reads as %s", Shown(again).c_str(),
               StackText(copy).c_str());
  }
  return 0;
}
