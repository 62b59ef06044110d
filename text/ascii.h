// SPDX-License-Identifier: MIT
// Character classes and case rules of the "C" locale, independent of the process's locale.
#ifndef SKLADAR_TEXT_ASCII_H_
#define SKLADAR_TEXT_ASCII_H_

#include <string>
#include <string_view>

namespace skladar {

// Blank, tab, line feed, vertical tab, form feed and carriage return; no byte from 0x80 up.
inline bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool IsDigit(int c) { return c >= '0' && c <= '9'; }
inline bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A copy of `text` with A to Z turned into a to z; all other bytes stay.
std::string LowerCase(std::string_view text);

// Whether `a` and `b` are equal when ASCII case is ignored.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace skladar

#endif  // SKLADAR_TEXT_ASCII_H_
