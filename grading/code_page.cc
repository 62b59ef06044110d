// SPDX-License-Identifier: MIT
#include "grading/code_page.h"

#include <cstddef>
#include <cstdint>

#include "base/utf8.h"

namespace skladar {

namespace {

// The characters of the bytes 0x80 to 0xFF; 0xFFFD marks a byte that the code page leaves out.
constexpr char16_t kHigh[128] = {
#include "text/cp1250_table.inc"
};

}  // namespace

// ASCII bytes are copied and the others are looked up from 0x80 on: 0xE8 takes kHigh[0x68],
// U+010D, and is written as two bytes. The reserve is only an estimate, and the string grows
// beyond it when needed.
std::string Cp1250ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char ch : text) {
    unsigned char b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else {
      AppendUtf8(out, kHigh[b - 0x80]);
    }
  }
  return out;
}

std::string Utf8ToCp1250(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    int32_t c = NextCodePoint(text, i);
    if (c >= 0 && c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    char replacement = '?';
    for (int k = 0; k < 128 && c >= 0; ++k) {
      // Undefined bytes hold 0xFFFD in the table. Without the second condition a U+FFFD in the
      // text would turn into the first of them instead of "?".
      if (kHigh[k] == static_cast<char16_t>(c) && kHigh[k] != 0xFFFD) {
        replacement = static_cast<char>(0x80 + k);
        break;
      }
    }
    out += replacement;
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (NextCodePoint(text, i) < 0) return false;
  }
  return true;
}

std::string BytesToUtf8(std::string_view bytes) {
  // UTF-8 is tried first because Windows-1250 accepts any bytes and so could not tell the two
  // apart.
  return IsValidUtf8(bytes) ? std::string(bytes) : Cp1250ToUtf8(bytes);
}

}  // namespace skladar
