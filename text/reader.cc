// SPDX-License-Identifier: MIT
#include "text/reader.h"

#include <cstddef>
#include <cstring>

#include "text/ascii.h"
#include "text/check.h"

namespace skladar {

namespace {

constexpr size_t kReadBlock = 64 * 1024;

}  // namespace

TReader::TReader(std::FILE* f) : f(f) {
  SKLADAR_CHECK(f);
  buffer.resize(kReadBlock);
}

TReader::TReader(std::string_view text)
    : pos(reinterpret_cast<const unsigned char*>(text.data())), end(pos + text.size()) {}

bool TReader::Refill() {
  if (f == nullptr || atEnd) return false;
  size_t n = std::fread(buffer.data(), 1, buffer.size(), f);
  if (n == 0) {
    atEnd = true;
    failed = std::ferror(f) != 0;
    return false;
  }
  pos = buffer.data();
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
    skipped = true;
  }
}

bool TReader::ReadWord(char* buf, int maxLen, const char* delimiters) {
  int len = 0;
  bool fits = true;
  while (true) {
    int c = Get();
    if (c <= 0) break;  // the end, or a NUL byte, which is consumed
    if (IsSpace(c) || std::strchr(delimiters, c) != nullptr) {
      Unget(c);
      break;
    }
    if (len == maxLen) {
      fits = false;
      break;
    }
    buf[len++] = static_cast<char>(c);
  }
  buf[len] = '\0';
  return fits;
}

bool TReader::ReadInt(int32_t& out, std::FILE* err, int32_t line, const char* what) {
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
      if (failed) return false;  // not the end: the caller reports the read error
      if (digits > 0) return true;
      std::fprintf(err,
                   "Napaka pri branju %s v %d. vrstici.  Pricakoval bi stevilo, nasel sem EOF.\n",
                   what, line);
      return false;
    }
    if (!IsDigit(c)) {
      Unget(c);
      if (digits > 0) return true;
      std::fprintf(err,
                   "Napaka pri branju %s v %d. vrstici.  Pricakoval bi stevilo, nasel sem znak "
                   "0x%02x.\n",
                   what, line, c);
      return false;
    }
    int d = c - '0';
    if (out > 214748364 || (out == 214748364 && d > 7)) {
      std::fprintf(err, "Napaka pri branju %s v %d. vrstici.  Stevilo je preveliko (overflow).\n",
                   what, line);
      return false;
    }
    if (out < -214748364 || (out == -214748364 && d > 8)) {
      std::fprintf(err, "Napaka pri branju %s v %d. vrstici.  Stevilo je premajhno (underflow).\n",
                   what, line);
      return false;
    }
    // The checks above keep both forms inside the 32-bit range.
    out = negative ? out * 10 - d : out * 10 + d;
    ++digits;
  }
}

}  // namespace skladar
