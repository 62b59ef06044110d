// SPDX-License-Identifier: MIT
#include "engine/trace_lines.h"

#include <algorithm>
#include <charconv>

#include "engine/trace_line.h"

namespace skladar {

// Formats the columns of every address up front, so that a line only looks them up by pc. The
// helpers below write the parts that change with each step, unterminated, and return their length.
TTraceLines::TTraceLines(const TProgram& prog) {
  columns.reserve(prog.code.size());
  for (size_t pc = 0; pc < prog.code.size(); ++pc) {
    columns.push_back(TraceColumns(prog, static_cast<int32_t>(pc)));
  }
}

size_t TTraceLines::Padded(char* out, int32_t steps) {
  char digits[16];
  char* end = std::to_chars(digits, digits + sizeof digits, steps).ptr;
  int length = static_cast<int>(end - digits);
  char* p = out;
  // 42 gets two blanks, 12345 none.
  for (int i = length; i < 4; ++i) *p++ = ' ';
  p = std::copy(digits, end, p);
  *p++ = ' ';
  return static_cast<size_t>(p - out);
}

size_t TTraceLines::Count(char* out, int32_t count) {
  out[0] = ' ';
  out[1] = '(';
  // The longest value, -2147483648, takes 11 of these 12 characters.
  char* p = std::to_chars(out + 2, out + 14, count).ptr;
  *p++ = ')';
  return static_cast<size_t>(p - out);
}

}  // namespace skladar
