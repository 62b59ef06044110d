// SPDX-License-Identifier: MIT
#include "text/reader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "base/check.h"
#include "text/ascii.h"

namespace skladar {

namespace {

constexpr size_t kReadBlock = 64 * 1024;

}  // namespace

TReader::TReader(std::FILE* f) : f(f) {
  SKLADAR_CHECK(f);
  buffer.resize(kReadBlock);
}

TReader::TReader(std::string_view text)
    : start(reinterpret_cast<const unsigned char*>(text.data())),
      pos(start),
      end(start + text.size()) {}

// Get calls this when `pos` reaches `end`. Failure leaves the two equal, so later Gets come back
// here and `atEnd` stops them; a memory reader stops at the null `f`.
bool TReader::Refill() {
  if (f == nullptr || atEnd) return false;
  size_t n = std::fread(buffer.data(), 1, buffer.size(), f);
  if (n == 0) {
    atEnd = true;
    failed = std::ferror(f) != 0;
    return false;
  }
  // Must precede the pointer changes: `base` takes in the length of the used-up block, so offsets
  // continue across blocks.
  base += end - start;
  start = buffer.data();
  pos = start;
  end = pos + n;
  return true;
}

void TReader::Unget(int c) {
  SKLADAR_CHECK(putBackCh < 0);
  if (c >= 0 && c <= 255) putBackCh = c;
}

bool TReader::AtEof() {
  int c = Get();
  if (c < 0) return true;
  Unget(c);
  return false;
}

bool TReader::SkipSpace(int& ch) {
  bool skipped = false;
  while (true) {
    ch = Get();
    if (ch < 0) return skipped;
    if (!IsSpace(ch)) {
      Unget(ch);
      return skipped;
    }
    // Other white space is already taken, so the result does not matter.
    SkipLineBreak(ch);
    skipped = true;
  }
}

bool TReader::ReadWord(char* buf, int maxLen, const char* delimiters) {
  int len = 0;
  bool fits = true;
  while (true) {
    int c = Get();
    // Zero is caught before strchr, which would match it with the terminator of `delimiters` and
    // so have the NUL pushed back.
    if (c <= 0) break;  // the end, or a NUL byte, which is consumed
    if (IsSpace(c) || std::strchr(delimiters, c) != nullptr) {
      Unget(c);
      break;
    }
    // Tested after the end and the delimiters, so a word of exactly `maxLen` characters still
    // fits.
    if (len == maxLen) {
      fits = false;
      break;
    }
    buf[len++] = static_cast<char>(c);
  }
  buf[len] = '\0';
  return fits;
}

TTextSpan TReader::SpanFrom(int64_t from) const {
  constexpr int64_t kMax = INT32_MAX;
  TTextSpan span;
  span.line = line;
  // Capped while still 64 bits wide; the column counts from 0.
  span.column = static_cast<int32_t>(std::min(from - lineStart, kMax));
  span.length = static_cast<int32_t>(std::min(Offset() - from, kMax));
  return span;
}

bool TReader::ReadInt(int32_t& out, TDiagnostic* error, int32_t line, const char* what) {
  const int64_t from = Offset();
  // Fails with `d`, its span running to the current offset.
  auto fail = [&](TDiagnostic d) {
    *error = std::move(d);
    error->at = SpanFrom(from);
    return false;
  };
  // A number out of range spans all its digits.
  auto skipDigits = [&]() {
    int c;
    while (IsDigit(c = Get())) {
    }
    Unget(c);
  };
  out = 0;
  int digits = 0;
  bool negative = false;
  int c = Get();
  if (c == '-') {
    negative = true;
  } else {
    Unget(c);
  }
  while (true) {
    c = Get();
    if (c < 0) {
      // Tested before `digits`, so a number cut by a read error is not taken as whole; `error`
      // stays untouched.
      if (failed) return false;  // not the end: the caller reports the read error
      if (digits > 0) return true;
      return fail(MakeDiagnostic(
          TProblem::kNumberExpected, line,
          "Napaka pri branju %s v %d. vrstici.  Pricakoval bi stevilo, nasel sem EOF.\n", what,
          line));
    }
    if (!IsDigit(c)) {
      if (digits > 0) {
        Unget(c);
        return true;
      }
      // Given back before the span is made, so that the span first ends in front of `c`.
      Unget(c);
      fail(MakeDiagnostic(TProblem::kNumberExpected, line,
                          "Napaka pri branju %s v %d. vrstici.  Pricakoval bi stevilo, nasel sem "
                          "znak 0x%02x.\n",
                          what, line, c));
      // The span takes in the character found, unless white space ends the token before it.
      if (!IsSpace(c)) ++error->at->length;
      return false;
    }
    int d = c - '0';
    // Tested before multiplying, as the product could overflow: after 214748364 a 7 gives
    // 2147483647, an 8 fails. `out` keeps the value so far.
    if (out > 214748364 || (out == 214748364 && d > 7)) {
      skipDigits();
      return fail(MakeDiagnostic(
          TProblem::kNumberTooLarge, line,
          "Napaka pri branju %s v %d. vrstici.  Stevilo je preveliko (overflow).\n", what, line));
    }
    // The negative side reaches one further: after -214748364 an 8 gives -2147483648, a 9 fails.
    if (out < -214748364 || (out == -214748364 && d > 8)) {
      skipDigits();
      return fail(MakeDiagnostic(
          TProblem::kNumberTooSmall, line,
          "Napaka pri branju %s v %d. vrstici.  Stevilo je premajhno (underflow).\n", what, line));
    }
    // The checks above keep both forms inside the 32-bit range.
    out = negative ? out * 10 - d : out * 10 + d;
    // Tells a read "0" from no digits at all, as `out` is 0 in both cases.
    ++digits;
  }
}

}  // namespace skladar
