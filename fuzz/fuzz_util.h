// SPDX-License-Identifier: MIT
// Helpers that the fuzz targets share: property checks, input splitting, the text of a stack.
#ifndef SKLADAR_FUZZ_FUZZ_UTIL_H_
#define SKLADAR_FUZZ_FUZZ_UTIL_H_

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "machine/item.h"
#include "machine/stack.h"

namespace skladar::fuzz {

[[noreturn]] inline void PropertyFailed(const char* file, int line, const char* cond,
                                        const char* format, ...) {
  std::fprintf(stderr, "%s:%d: property violated: %s\n  ", file, line, cond);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  std::abort();
}

// Aborts, so that libFuzzer keeps the input, when `cond` does not hold; the rest is a printf-style
// explanation.
#define FUZZ_CHECK(cond, ...)    \
  ((cond) ? static_cast<void>(0) \
          : ::skladar::fuzz::PropertyFailed(__FILE__, __LINE__, #cond, __VA_ARGS__))

// The input of the targets that need a program and a stack: the program's bytes up to the first
// 0xFF byte and the stack description after it; without a 0xFF byte, all of it is the program and
// the stack description is empty.
struct TSplitInput {
  std::string_view program;
  std::string_view stack;
};

inline TSplitInput SplitInput(const uint8_t* data, size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  size_t cut = all.find('\xFF');
  if (cut == std::string_view::npos) return {all, {}};
  return {all.substr(0, cut), all.substr(cut + 1)};
}

// Whether `text` is exactly one message: at least one character before a line feed that ends it,
// and no other line feed.
inline bool IsOneMessage(std::string_view text) {
  return text.size() >= 2 && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

// Escapes a text for a failure report.
inline std::string Shown(std::string_view text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  return shown;
}

// The items in use of `stack` as text, bottom first: "1 mark -5".
inline std::string StackText(const TStack& stack) {
  std::string text;
  for (int32_t i = 0; i < stack.Count(); ++i) {
    if (i > 0) text += ' ';
    text += stack[i].isMark ? std::string("mark") : std::to_string(stack[i].number);
  }
  return text;
}

// Whether the two stacks have the same capacity, count and items in use.
inline bool SameStack(const TStack& a, const TStack& b) {
  if (a.MaxSize() != b.MaxSize() || a.Count() != b.Count()) return false;
  for (int32_t i = 0; i < a.Count(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace skladar::fuzz

#endif  // SKLADAR_FUZZ_FUZZ_UTIL_H_
