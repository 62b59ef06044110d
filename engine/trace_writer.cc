// SPDX-License-Identifier: MIT
#include "engine/trace_writer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/trace_line.h"
#include "machine/item.h"

namespace skladar {

namespace {

constexpr size_t kBufferSize = 1 << 20;
// The longest item text: " -2147483648".
constexpr size_t kMaxItemText = 12;

// Writes `value` right-aligned in `width` places followed by one blank, or wider when it does not
// fit, and returns the end.
char* PutPadded(char* p, int32_t value, int width) {
  char digits[16];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  int length = static_cast<int>(end - digits);
  for (int i = length; i < width; ++i) *p++ = ' ';
  p = std::copy(digits, end, p);
  *p++ = ' ';
  return p;
}

// The two digits of every number below 100.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the text of `item` as a line shows it, " mark" or " %d", at `p` and returns its end.
char* PutItem(char* p, const TStackItem& item) {
  static const char kMark[] = " mark";
  if (item.isMark) return std::copy(kMark, kMark + 5, p);
  *p++ = ' ';
  uint32_t v = static_cast<uint32_t>(item.number);
  if (item.number < 0) {
    *p++ = '-';
    v = 0u - v;
  }
  char digits[10];
  char* d = digits + sizeof digits;
  while (v >= 100) {
    const char* pair = kDigitPairs + 2 * (v % 100);
    v /= 100;
    *--d = pair[1];
    *--d = pair[0];
  }
  if (v >= 10) {
    *--d = kDigitPairs[2 * v + 1];
    *--d = kDigitPairs[2 * v];
  } else {
    *--d = static_cast<char>('0' + v);
  }
  return std::copy(d, digits + sizeof digits, p);
}

}  // namespace

TTraceWriter::TTraceWriter(const TProgram& prog, std::FILE* out) : out(out), buffer(kBufferSize) {
  columns.reserve(prog.code.size());
  for (size_t pc = 0; pc < prog.code.size(); ++pc) {
    columns.push_back(TraceColumns(prog, static_cast<int32_t>(pc)));
  }
}

void TTraceWriter::Start(const TStack& stack) {
  size_t capacity = static_cast<size_t>(stack.MaxSize());
  stackText.clear();
  stackText.reserve(capacity * kMaxItemText);
  itemEnds.clear();
  itemEnds.reserve(capacity);
}

void TTraceWriter::Line(int32_t steps, int32_t pc, const TStack& stack, int32_t firstChanged) {
  int32_t count = stack.Count();
  size_t keep = static_cast<size_t>(std::max(0, std::min(firstChanged, count)));
  if (keep < itemEnds.size()) {
    itemEnds.resize(keep);
    stackText.resize(keep == 0 ? 0 : itemEnds.back());
  }
  // The items from the first one not kept are formatted straight into the text, which has room
  // for the longest text of each.
  const TStackItem* items = stack.Items();
  size_t from = itemEnds.size();
  if (from < static_cast<size_t>(count)) {
    size_t start = stackText.size();
    stackText.resize(start + (static_cast<size_t>(count) - from) * kMaxItemText);
    char* base = &stackText[0];
    char* p = base + start;
    itemEnds.resize(static_cast<size_t>(count));
    for (size_t i = from; i < static_cast<size_t>(count); ++i) {
      p = PutItem(p, items[i]);
      itemEnds[i] = static_cast<size_t>(p - base);
    }
    stackText.resize(static_cast<size_t>(p - base));
  }

  char head[16];
  char* p = PutPadded(head, steps, 4);
  Append(head, static_cast<size_t>(p - head));
  Append(columns[static_cast<size_t>(pc)]);
  char tail[16] = " (";
  p = std::to_chars(tail + 2, tail + sizeof tail, count).ptr;
  *p++ = ')';
  Append(tail, static_cast<size_t>(p - tail));
  Append(stackText);
  Append("\n", 1);
}

void TTraceWriter::Append(const char* data, size_t size) {
  while (size > 0) {
    if (used == buffer.size()) Flush();
    size_t n = std::min(size, buffer.size() - used);
    std::memcpy(buffer.data() + used, data, n);
    used += n;
    data += n;
    size -= n;
  }
}

void TTraceWriter::Flush() {
  if (used > 0 && error == 0) {
    errno = 0;
    if (std::fwrite(buffer.data(), 1, used, out) != used) error = errno != 0 ? errno : EIO;
  }
  used = 0;
}

bool TTraceWriter::WriteOut() {
  Flush();
  if (error == 0) {
    errno = 0;
    if (std::fflush(out) != 0 || std::ferror(out) != 0) error = errno != 0 ? errno : EIO;
  }
  return error == 0;
}

}  // namespace skladar
