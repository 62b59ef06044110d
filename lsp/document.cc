// SPDX-License-Identifier: MIT
#include "lsp/document.h"

#include <algorithm>

namespace skladar::lsp {

namespace {

// The characters of the bytes 0x80 to 0xFF; 0xFFFD marks a byte that the code page leaves out.
constexpr char16_t kHigh[128] = {
#include "text/cp1250_table.inc"
};

bool IsBreak(char c) { return c == '\n' || c == '\r'; }

// Appends to `starts` the offset after every line break of `s`, the first line's 0 first.
void FindLineStarts(std::string_view s, std::vector<size_t>& starts) {
  starts.assign(1, 0);
  for (size_t i = 0; i < s.size(); ++i) {
    // Steps onto the line feed so that "\r\n" is one break: "a\r\nb" gives the starts 0 and 3.
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    if (IsBreak(s[i])) starts.push_back(i + 1);
  }
}

}  // namespace

// A negative result from NextCodePoint becomes U+FFFD, so callers get a character in any case.
uint32_t NextChar(std::string_view text, size_t& i) {
  int32_t c = NextCodePoint(text, i);
  return c < 0 ? 0xFFFD : static_cast<uint32_t>(c);
}

int ToCp1250(uint32_t code) {
  if (code < 0x80) return static_cast<int>(code);
  // Must come before the search, since the table holds 0xFFFD for the bytes it leaves out and one
  // of those would match.
  if (code == 0xFFFD) return -1;
  for (int i = 0; i < 128; ++i) {
    if (kHigh[i] == code) return 0x80 + i;
  }
  return -1;
}

std::string FromCp1250(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    AppendUtf8(out, b < 0x80 ? b : kHigh[b - 0x80]);
  }
  return out;
}

// Each character becomes exactly one byte, '?' standing in for one that the code page lacks, which
// is also noted in `foreign`. So `byteToUtf8` can be indexed by byte: for "aš" it holds 0, 1 and
// 3, the last entry being the end of the text.
TDocument::TDocument(std::string utf8) : text(std::move(utf8)) {
  bytes.reserve(text.size());
  byteToUtf8.reserve(text.size() + 1);
  size_t i = 0;
  while (i < text.size()) {
    size_t at = i;
    uint32_t c = NextChar(text, i);
    int b = ToCp1250(c);
    if (b < 0) {
      foreign.push_back({bytes.size(), c});
      b = '?';
    }
    byteToUtf8.push_back(static_cast<uint32_t>(at));
    bytes += static_cast<char>(b);
  }
  byteToUtf8.push_back(static_cast<uint32_t>(text.size()));
  FindLineStarts(text, lineStarts);
  FindLineStarts(bytes, byteLineStarts);
}

size_t TDocument::Utf8Offset(size_t b) const {
  return byteToUtf8[std::min(b, byteToUtf8.size() - 1)];
}

// An offset inside a character gives that character's byte: in "aš" both 1 and 2 give 1. The first
// entry is 0, so the subtraction cannot go below zero.
size_t TDocument::ByteOffset(size_t u) const {
  auto it = std::upper_bound(byteToUtf8.begin(), byteToUtf8.end(), static_cast<uint32_t>(u));
  return static_cast<size_t>(it - byteToUtf8.begin()) - 1;
}

// The end of line `i` without its break; `i` must be a valid line index.
size_t TDocument::LineEnd(size_t i) const {
  size_t end = i + 1 < lineStarts.size() ? lineStarts[i + 1] : text.size();
  while (end > lineStarts[i] && IsBreak(text[end - 1])) --end;
  return end;
}

TPosition TDocument::PositionOf(size_t u, TEncoding enc) const {
  u = std::min(u, text.size());
  auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), u);
  size_t line = static_cast<size_t>(it - lineStarts.begin()) - 1;
  size_t start = lineStarts[line];
  if (enc == TEncoding::kUtf8) return {static_cast<int64_t>(line), static_cast<int64_t>(u - start)};
  int64_t units = 0;
  for (size_t i = start; i < u;) {
    uint32_t c = NextChar(text, i);
    // Outside UTF-8 columns count UTF-16 units, in which a character from 0x10000 up takes two.
    units += c >= 0x10000 ? 2 : 1;
  }
  return {static_cast<int64_t>(line), units};
}

size_t TDocument::OffsetOf(const TPosition& p, TEncoding enc) const {
  if (p.line < 0) return 0;
  if (static_cast<uint64_t>(p.line) >= lineStarts.size()) return text.size();
  size_t line = static_cast<size_t>(p.line);
  size_t i = lineStarts[line];
  size_t end = LineEnd(line);
  int64_t units = 0;
  while (i < end) {
    size_t next = i;
    uint32_t c = NextChar(text, next);
    int64_t width =
        enc == TEncoding::kUtf8 ? static_cast<int64_t>(next - i) : (c >= 0x10000 ? 2 : 1);
    // A column inside a character falls back to its start, one past the line's end stops before
    // the break, and a negative one gives the line's start.
    if (units + width > p.character) break;
    units += width;
    i = next;
  }
  return i;
}

// Lines count from 1 and columns from 0. A line past the end is taken as the last one, and the
// result stays within `bytes`.
size_t TDocument::ByteOffsetOfSpan(int32_t line, int32_t column) const {
  if (line < 1) return 0;
  size_t l = std::min(static_cast<size_t>(line - 1), byteLineStarts.size() - 1);
  return std::min(byteLineStarts[l] + static_cast<size_t>(std::max(column, 0)), bytes.size());
}

TRange TDocument::RangeOfBytes(size_t from, size_t length, TEncoding enc) const {
  from = std::min(from, bytes.size());
  size_t to = std::min(from + length, bytes.size());
  // The document's byte offsets go through UTF-8 offsets, because PositionOf counts in `text`.
  return {PositionOf(Utf8Offset(from), enc), PositionOf(Utf8Offset(to), enc)};
}

}  // namespace skladar::lsp
