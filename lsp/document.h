// SPDX-License-Identifier: MIT
// An open document: the client's UTF-8 text, the Windows-1250 bytes the loader reads, and the
// conversion of positions between the two and the client's position encoding.
#ifndef SKLADAR_LSP_DOCUMENT_H_
#define SKLADAR_LSP_DOCUMENT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"

namespace skladar::lsp {

// How the client counts the characters of a line.
enum class TEncoding { kUtf16, kUtf8 };

// A position as the client counts it: a line from 0 and a column in the client's units.
struct TPosition {
  int64_t line = 0;
  int64_t character = 0;
  bool operator==(const TPosition& o) const { return line == o.line && character == o.character; }
};

struct TRange {
  TPosition start;
  TPosition end;
};

// A character of the text that Windows-1250 lacks.
struct TForeignChar {
  size_t offset = 0;  // of its first byte in the Windows-1250 text (where "?" stands for it)
  uint32_t code = 0;  // the code point; 0xFFFD for a byte that is not valid UTF-8
};

// The text of one document. Lines end at a line feed, a carriage return or both together, as the
// loader counts them and as the protocol does.
class TDocument {
 public:
  // Takes `utf8`, the client's text (invalid bytes count as U+FFFD).
  explicit TDocument(std::string utf8 = "");

  const std::string& Utf8() const { return text; }
  // The text in Windows-1250, each character the code page lacks as "?".
  const std::string& Bytes() const { return bytes; }
  const std::vector<TForeignChar>& Foreign() const { return foreign; }

  // The UTF-8 offset of the Windows-1250 offset `b` (0 to Bytes().size()).
  size_t Utf8Offset(size_t b) const;
  // The Windows-1250 offset of the UTF-8 offset `u`, rounded down to a character's start.
  size_t ByteOffset(size_t u) const;

  // The position of the UTF-8 offset `u` in `enc`.
  TPosition PositionOf(size_t u, TEncoding enc) const;
  // The UTF-8 offset of `p`, clamped into the text: a line past the last means the end, a
  // character past the line's end means its end, one inside a character means its start.
  size_t OffsetOf(const TPosition& p, TEncoding enc) const;

  // The Windows-1250 offset of a loader span's start (line from 1, column in bytes).
  size_t ByteOffsetOfSpan(int32_t line, int32_t column) const;
  // The range of the Windows-1250 bytes [from, from + length).
  TRange RangeOfBytes(size_t from, size_t length, TEncoding enc) const;

  // The number of lines (one more than the line breaks).
  size_t LineCount() const { return lineStarts.size(); }
  // The UTF-8 offset where line `i` (from 0) starts, and where its content ends (before the break).
  size_t LineStart(size_t i) const { return lineStarts[i]; }
  size_t LineEnd(size_t i) const;

 private:
  std::string text;
  std::string bytes;
  std::vector<TForeignChar> foreign;
  std::vector<uint32_t> byteToUtf8;    // by Windows-1250 offset, one past the end included
  std::vector<size_t> lineStarts;      // UTF-8 offsets
  std::vector<size_t> byteLineStarts;  // Windows-1250 offsets
};

// The code point at `text[i]`, advancing `i` past it; U+FFFD for an invalid byte (advancing one).
uint32_t NextChar(std::string_view text, size_t& i);

// The Windows-1250 byte of `code`, or -1 when the code page lacks it.
int ToCp1250(uint32_t code);

// `bytes` read as Windows-1250, in UTF-8.
std::string FromCp1250(std::string_view bytes);

}  // namespace skladar::lsp

#endif  // SKLADAR_LSP_DOCUMENT_H_
