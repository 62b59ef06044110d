// SPDX-License-Identifier: MIT
// The instruction set: codes, keywords, display texts and arguments, and the loaded instruction.
#ifndef SKLADAR_TEXT_INSTRUCTION_H_
#define SKLADAR_TEXT_INSTRUCTION_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace skladar {

// The instruction codes and their effect on the stack, written "before -- after" with the top on
// the right. Counts and indices taken from the stack must be numbers; k items "below" are the k
// items under the arguments.
enum TOpcode {
  opNone = 0,          // no instruction
  opExch = 1,          // a b -- b a
  opDup = 2,           // a -- a a
  opPop = 3,           // a --
  opCopy = 4,          // x1..xk k -- x1..xk x1..xk          (0 <= k <= n-1)
  opIndex = 5,         // xk..x0 k -- xk..x0 xk              (0 <= k <= n-2)
  opRoll = 6,          // x1..xk k j -- the k items rotated j places towards the top
  opPush = 7,          // -- c                               (c: the integer argument)
  opAdd = 8,           // a b -- a+b                         (modulo 2 to the 32nd)
  opSub = 9,           // a b -- a-b                         (modulo 2 to the 32nd)
  opMul = 10,          // a b -- a*b                         (modulo 2 to the 32nd)
  opLt = 11,           // a b -- (a < b ? 1 : 0)
  opLe = 12,           // a b -- (a <= b ? 1 : 0)
  opGt = 13,           // a b -- (a > b ? 1 : 0)
  opGe = 14,           // a b -- (a >= b ? 1 : 0)
  opEq = 15,           // a b -- (a == b ? 1 : 0)            (marks allowed; two marks are equal)
  opNe = 16,           // a b -- (a != b ? 1 : 0)            (marks allowed)
  opMark = 17,         // -- mark
  opCountToMark = 18,  // mark x1..xj -- mark x1..xj j       (the topmost mark)
  opClearToMark = 19,  // mark x1..xj --                     (the topmost mark)
  opJnz = 20,          // a --                               jumps to the label unless a is 0
};

constexpr int kOpcodeCount = 20;

// What an instruction takes in parentheses.
enum TArgKind { argNone, argNumber, argLabel };

// One row of the instruction table.
struct TOpInfo {
  const char* keyword;  // recognised in any case
  const char* display;  // the text shown in the trace, before any argument
  TArgKind arg;
};

// The table row of `op`, or null for a code outside 1 to 20.
const TOpInfo* OpInfo(int op);

// The code whose keyword equals `name` in any case, or opNone.
TOpcode FindOpcode(std::string_view name);

// One loaded instruction.
struct TInstruction {
  TOpcode opcode = opNone;
  int32_t target = -1;  // opJnz: the address jumped to, -1 until resolved
  int32_t number = 0;   // opPush: the constant pushed
  std::string label;    // opJnz: the label's name as written
  int32_t line = 0;     // the line of the keyword, named by every execution message

  // The instruction as the trace shows it: "dup", "push(5)", "jnz(Loop)"; "???" for a bad code.
  std::string ToString() const;
};

}  // namespace skladar

#endif  // SKLADAR_TEXT_INSTRUCTION_H_
