// SPDX-License-Identifier: MIT
#include "engine/initial_stack.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "machine/limits.h"
#include "text/ascii.h"
#include "text/file.h"
#include "text/reader.h"

namespace skladar {

bool ParseStackWord(const char* word, TStackItem& item) {
  // The whole word is compared before white space is skipped, so " mark" and "mark5" fall through
  // to the number path and are refused at their first letter.
  if (EqualsIgnoreCase(word, "mark")) {
    item = TStackItem::Mark();
    return true;
  }
  const char* p = word;
  while (IsSpace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Only one sign was consumed, so "+-5" stops here at its '-'. A refused word leaves `item`
  // untouched.
  if (!IsDigit(static_cast<unsigned char>(*p))) return false;
  // Digits past the 32-bit range wrap around instead of saturating.
  uint32_t value = 0;
  for (; IsDigit(static_cast<unsigned char>(*p)); ++p) {
    value = value * 10u + static_cast<uint32_t>(*p - '0');
  }
  // Negating in unsigned arithmetic wraps too: "-2147483649" holds 2147483649 here and becomes
  // 2147483647.
  if (negative) value = 0u - value;
  item = TStackItem::Number(FromBits(value));
  return true;
}

bool StackFromWords(int count, char* const* words, TStack& stack, TDiagnostic* error) {
  // Items gather here first, so a bad word later in the list returns before `stack` is touched.
  std::vector<TStackItem> v;
  v.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    TStackItem item;
    if (!ParseStackWord(words[i], item)) {
      *error = MakeDiagnostic(
          TProblem::kBadStackWord, -1,
          "Napaka v opisu sklada: \"%s\" ni niti celo \x9Atevilo niti \"mark\".", words[i]);
      return false;
    }
    v.push_back(item);
  }
  stack.Reset(StackCapacity(v.size()));
  for (size_t i = 0; i < v.size(); ++i) stack[static_cast<int32_t>(i)] = v[i];
  stack.SetCount(static_cast<int32_t>(v.size()));
  return true;
}

bool StackFromText(std::string_view text, TStack& stack, TDiagnostic* error) {
  TReader reader(text);
  return stack.ReadFrom(reader, error);
}

bool StackFromFile(const char* name, const char* what, TStack& stack, TDiagnostic* error) {
  return ReadInput(name, what, error, [&](std::FILE* f) { return stack.ReadFrom(f, error); });
}

bool StackFromArguments(int count, char* const* words, TStack& stack, TDiagnostic* error) {
  // The count is tested first because `words[0]` need not exist when there are no words; zero
  // words go on to StackFromWords and give an empty stack. With more than one word, "@file" is
  // parsed as an item and refused.
  if (count == 1 && words[0][0] == '@') {
    return StackFromFile(words[0] + 1, "datoteke s skladom", stack, error);
  }
  return StackFromWords(count, words, stack, error);
}

}  // namespace skladar
