// SPDX-License-Identifier: MIT
#include "text/instruction.h"

#include "text/ascii.h"

namespace skladar {

namespace {

// Indexed by TOpcode; the loader, ToString and the executor's dispatch all follow it.
constexpr TOpInfo kOps[kOpcodeCount + 1] = {
    {"", "", argNone},
    {"Exch", "exch", argNone},
    {"Dup", "dup", argNone},
    {"Pop", "pop", argNone},
    {"Copy", "copy", argNone},
    {"Index", "index", argNone},
    {"Roll", "roll", argNone},
    {"Push", "push", argNumber},
    {"Add", "add", argNone},
    {"Sub", "sub", argNone},
    {"Mul", "mul", argNone},
    {"Lt", "lt", argNone},
    {"Le", "le", argNone},
    {"Gt", "gt", argNone},
    {"Ge", "ge", argNone},
    {"Eq", "eq", argNone},
    {"Ne", "ne", argNone},
    {"Mark", "mark", argNone},
    {"CountToMark", "counttomark", argNone},
    {"ClearToMark", "cleartomark", argNone},
    {"Jnz", "jnz", argLabel},
};

}  // namespace

const TOpInfo* OpInfo(int op) {
  // Row 0 is only a placeholder that keeps the row numbers equal to the codes, so opNone is
  // refused along with codes past 20.
  if (op < 1 || op > kOpcodeCount) return nullptr;
  return &kOps[op];
}

// The row number found is the code itself: "DUP" matches row 2 and gives opDup. The parser looks
// for a colon before it asks here, which is why a label may be called dup.
TOpcode FindOpcode(std::string_view name) {
  for (int op = 1; op <= kOpcodeCount; ++op) {
    if (EqualsIgnoreCase(name, kOps[op].keyword)) return static_cast<TOpcode>(op);
  }
  return opNone;
}

std::string TInstruction::ToString() const {
  const TOpInfo* info = OpInfo(opcode);
  if (info == nullptr) return "???";
  std::string text = info->display;
  // Only the field that the argument kind calls for is shown; a dup whose number is 9 still prints
  // as "dup".
  switch (info->arg) {
    case argNone:
      break;
    case argNumber:
      text += "(" + std::to_string(number) + ")";
      break;
    case argLabel:
      text += "(" + label + ")";
      break;
  }
  return text;
}

}  // namespace skladar
