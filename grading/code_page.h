// SPDX-License-Identifier: MIT
// Conversion between the tool's Windows-1250 texts and UTF-8.
#ifndef SKLADAR_GRADING_CODE_PAGE_H_
#define SKLADAR_GRADING_CODE_PAGE_H_

#include <string>
#include <string_view>

namespace skladar {

// `text` read as Windows-1250, in UTF-8. The five bytes that the code page leaves undefined (0x81,
// 0x83, 0x88, 0x90, 0x98) become U+FFFD, so the result is always valid UTF-8.
std::string Cp1250ToUtf8(std::string_view text);

// `text` read as UTF-8, in Windows-1250. A character that the code page lacks, and a byte that is
// not part of valid UTF-8, becomes "?".
std::string Utf8ToCp1250(std::string_view text);

// Whether `text` is valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

// `bytes` of unknown origin, such as a file name, as UTF-8: kept when they are valid UTF-8, read as
// Windows-1250 otherwise.
std::string BytesToUtf8(std::string_view bytes);

}  // namespace skladar

#endif  // SKLADAR_GRADING_CODE_PAGE_H_
