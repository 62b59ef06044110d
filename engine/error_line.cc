// SPDX-License-Identifier: MIT
#include "engine/error_line.h"

#include <cstddef>

#include "text/ascii.h"

namespace skladar {

namespace {

// The number whose digits start at `at`, or -1 when there are none or they overflow.
int32_t NumberAt(std::string_view text, size_t at) {
  int64_t value = 0;
  size_t i = at;
  for (; i < text.size() && IsDigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT32_MAX) return -1;
  }
  return i == at ? -1 : static_cast<int32_t>(value);
}

// The number whose digits end just before `end`, or -1.
int32_t NumberBefore(std::string_view text, size_t end) {
  size_t start = end;
  while (start > 0 && IsDigit(static_cast<unsigned char>(text[start - 1]))) --start;
  return start == end ? -1 : NumberAt(text, start);
}

}  // namespace

int32_t ErrorLine(std::string_view message) {
  // Every loader message names its line in one of these ways, before any quoted text of the
  // program, so the first match is the line.
  constexpr std::string_view kAfter = "v vrstici ";
  constexpr std::string_view kBefore = ". vrstic";
  size_t after = message.find(kAfter);
  size_t before = message.find(kBefore);
  if (after != std::string_view::npos && (before == std::string_view::npos || after < before)) {
    return NumberAt(message, after + kAfter.size());
  }
  if (before != std::string_view::npos) return NumberBefore(message, before);
  return -1;
}

}  // namespace skladar
