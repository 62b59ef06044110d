// SPDX-License-Identifier: MIT
// UTF-8, one character at a time: the codec that the code page conversions and the language server
// share.
#ifndef SKLADAR_BASE_UTF8_H_
#define SKLADAR_BASE_UTF8_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace skladar {

// Decodes the UTF-8 character at `text[i]` (i < text.size()), advancing `i` past it. Returns -1 for
// a byte that does not start a valid character (overlong, a surrogate, past U+10FFFF, cut short),
// advancing by that one byte.
int32_t NextCodePoint(std::string_view text, size_t& i);

// Appends the UTF-8 bytes of the character `c` (at most U+10FFFF) to `out`.
void AppendUtf8(std::string& out, uint32_t c);

}  // namespace skladar

#endif  // SKLADAR_BASE_UTF8_H_
