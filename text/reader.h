// SPDX-License-Identifier: MIT
// The character reader: bytes from a stream or from memory, with one character of push-back.
#ifndef SKLADAR_TEXT_READER_H_
#define SKLADAR_TEXT_READER_H_

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "text/diagnostic.h"

namespace skladar {

// Reads a text one byte at a time, with one character of push-back, a 1-based line counter that
// SkipLineBreak advances and the byte offset of the line's start, from which the spans of tokens
// are made. It never closes the stream it reads.
class TReader {
 public:
  // A reader over the open stream `f`, which must not be null, at line 1 with nothing pushed back.
  explicit TReader(std::FILE* f);
  // A reader over bytes in memory; `text` must outlive the reader.
  explicit TReader(std::string_view text);

  TReader(const TReader&) = delete;
  TReader& operator=(const TReader&) = delete;

  // Returns the pushed-back character if there is one, otherwise the next byte (0 to 255), or -1 at
  // the end of the text or on a read error. The end lasts: every later call returns -1 again.
  int Get() {
    if (putBackCh >= 0) {
      int c = putBackCh;
      putBackCh = -1;
      return c;
    }
    if (pos == end && !Refill()) return -1;
    return *pos++;
  }

  // Pushes back the byte `c` so that the next Get returns it; -1 (the end) stores nothing. Only one
  // character may be held at a time.
  void Unget(int c);

  // Reads one character: true at the end of the text, otherwise pushes it back and returns false.
  bool AtEof();

  // Skips white space, counting its line breaks. The first other character is pushed back and
  // stored in `ch`; at the end `ch` is -1. Returns whether anything was skipped.
  bool SkipSpace(int& ch);

  // When `c`, a character just read, starts a line break ("\r\n", "\r" or "\n"), takes the rest of
  // it, counts the line and returns true; otherwise returns false.
  bool SkipLineBreak(int c) {
    if (c == '\r') {
      int next = Get();
      if (next != '\n') Unget(next);
    } else if (c != '\n') {
      return false;
    }
    if (line < INT32_MAX) ++line;
    lineStart = Offset();
    return true;
  }

  // Reads a word into `buf` (room for `maxLen` characters and a terminator) up to the end, white
  // space, a NUL byte or a character of `delimiters`; the character that ends it is pushed back
  // (the end and NUL are not). A word longer than `maxLen` is cut, its next character consumed, and
  // the result is false.
  bool ReadWord(char* buf, int maxLen, const char* delimiters);

  // Reads a decimal integer of the 32-bit range, optionally preceded by "-", into `out`. On failure
  // stores the diagnostic, whose message names `what` and `line`, in `error` and returns false; its
  // span runs from the number's start through the character found where a digit belongs (up to
  // it when it is white space), or through all the digits of a number out of range.
  bool ReadInt(int32_t& out, TDiagnostic* error, int32_t line, const char* what);

  // The current line, from 1 (it stops counting at INT32_MAX).
  int32_t Line() const { return line; }
  // The bytes taken so far; a pushed-back character is not taken.
  int64_t Offset() const { return base + (pos - start) - (putBackCh >= 0 ? 1 : 0); }
  // The span of the bytes from offset `from`, which lies on the current line, to the current
  // offset.
  TTextSpan SpanFrom(int64_t from) const;

  // Whether reading the stream failed (a read error, not its end). Get then returns -1 as at the
  // end, and nothing that read the text gives a diagnostic about the cut: the caller, who knows
  // the file, reports it as unreadable.
  bool Failed() const { return failed; }

 private:
  bool Refill();

  std::FILE* f = nullptr;
  int32_t putBackCh = -1;
  int32_t line = 1;
  int64_t lineStart = 0;              // the offset of the current line's first byte
  std::vector<unsigned char> buffer;  // holds what was read from `f` but not yet taken
  int64_t base = 0;                   // the offset of `start`
  const unsigned char* start = nullptr;
  const unsigned char* pos = nullptr;
  const unsigned char* end = nullptr;
  bool atEnd = false;
  bool failed = false;
};

}  // namespace skladar

#endif  // SKLADAR_TEXT_READER_H_
