// SPDX-License-Identifier: MIT
// Formatting a program text: labels at the line's start, instructions from a column of their own,
// comments after the code in a common column; no token changes and none moves to another line.
#ifndef SKLADAR_LSP_FORMAT_H_
#define SKLADAR_LSP_FORMAT_H_

#include <string>

#include "lsp/document.h"
#include "lsp/outline.h"

namespace skladar::lsp {

// The column where instructions start when the labels before them leave room.
constexpr size_t kCodeColumn = 8;

// The formatted UTF-8 text of `doc`, whose outline is `outline`. The result reads as the same
// tokens on the same lines, and formatting it again changes nothing.
std::string FormatText(const TDocument& doc, const TOutline& outline);

// The number of characters of the UTF-8 `text`: its length in Windows-1250.
size_t CharacterCount(const std::string& text);

}  // namespace skladar::lsp

#endif  // SKLADAR_LSP_FORMAT_H_
