// SPDX-License-Identifier: MIT
#include "engine/trace_line.h"

#include <cstddef>
#include <cstdio>

#include "machine/item.h"

namespace skladar {

namespace {

// `text` followed by blanks up to `width` characters, then one more blank.
std::string Column(const std::string& text, size_t width) {
  std::string column = text;
  // Longer text is kept whole and pushes the later columns right: with width 15, a 17-character
  // text takes 18 characters instead of 16.
  if (column.size() < width) column.append(width - column.size(), ' ');
  column += ' ';
  return column;
}

}  // namespace

// `pc` must be the index of an instruction in `prog.code`, as it is used there unchecked.
std::string TraceColumns(const TProgram& prog, int32_t pc) {
  char address[16];
  std::snprintf(address, sizeof address, "%3d ", static_cast<int>(pc));
  auto label = prog.labelAt.find(pc);
  std::string labelText = label == prog.labelAt.end() ? " " : label->second + ":";
  return address + Column(labelText, 15) +
         Column(prog.code[static_cast<size_t>(pc)].ToString(), 25);
}

// The session test expects these lines, joined, to equal what WriteTrace writes, so a change of
// format must be made on both sides.
std::string TraceLine(const TProgram& prog, int32_t steps, int32_t pc, const TStack& stack) {
  char number[32];
  std::snprintf(number, sizeof number, "%4d ", static_cast<int>(steps));
  std::string line = number + TraceColumns(prog, pc);
  // When no column overflows, this starts after 5 + 4 + 16 + 26 = 51 characters.
  std::snprintf(number, sizeof number, " (%d)", static_cast<int>(stack.Count()));
  line += number;
  for (int32_t i = 0; i < stack.Count(); ++i) {
    if (stack[i].isMark) {
      line += " mark";
    } else {
      std::snprintf(number, sizeof number, " %d", static_cast<int>(stack[i].number));
      line += number;
    }
  }
  line += '\n';
  return line;
}

}  // namespace skladar
