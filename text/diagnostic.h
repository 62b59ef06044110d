// SPDX-License-Identifier: MIT
// A diagnostic as a value: what went wrong in an input or a run, the message the tools print for
// it, and where the offending token stands.
#ifndef SKLADAR_TEXT_DIAGNOSTIC_H_
#define SKLADAR_TEXT_DIAGNOSTIC_H_

#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string>

namespace skladar {

// What went wrong.
enum class TProblem {
  kNone,
  // Reading a program.
  kProgramTooLong,       // the text is longer than the limit
  kUnexpectedCharacter,  // a byte that starts no token
  kNameTooLong,          // a name longer than the limit
  kNumberExpected,       // a number's digits are missing (the end, or another character)
  kNumberTooLarge,       // a number above the 32-bit range
  kNumberTooSmall,       // a number below the 32-bit range
  kUnexpectedToken,      // a token where the grammar wants another
  kDuplicateLabel,       // a label defined a second time
  kUnknownInstruction,   // a name that is no instruction
  kUnknownLabel,         // a jump to a label that is not defined
  // Reading an initial stack.
  kTooManyItems,  // a stack description longer than allowed
  kMarkExpected,  // a word in a stack description that is neither "mark" nor a number
  kBadStackWord,  // a command-line word that is neither "mark" nor a number
  // Opening a named input.
  kCannotOpen,
  // A run.
  kTooFewItems,   // an instruction found fewer items than it takes
  kStackFull,     // an instruction found no room for its result
  kMarkInTheWay,  // an instruction found a mark where it takes a number
  kBadArgument,   // an instruction's count or index is out of range
  kNoMark,        // an instruction found no mark on the stack
  kStepLimit,     // the run executed as many steps as a run may
};

// Where a token stands in its text.
struct TTextSpan {
  int32_t line = 0;    // from 1
  int32_t column = 0;  // the offset of its first byte from the start of its line, in bytes
  int32_t length = 0;  // in bytes; 0 for the end of the text
};

// One diagnostic. Nothing below the tools prints it: the edges (the tool, the graders, the
// session's users) write `message` as it is, and editors mark `at`.
struct TDiagnostic {
  TProblem problem = TProblem::kNone;
  // Exactly the bytes that the tools print, with the line feed that ends most messages.
  std::string message;
  // The line that the message names: the line of the offending token, that of the jnz for an
  // unknown label, that of the instruction for a failed step; -1 when it names none, and also when
  // it names -1, as number messages of stack descriptions do.
  int32_t line = -1;
  // The offending token itself; none where there is no token, as for a program that is too long,
  // a command-line word or a failed step.
  std::optional<TTextSpan> at;
};

// The diagnostic of `problem` with the message that `format` makes of the arguments and the line
// `line`, at no token. The compiler checks the arguments against the format.
TDiagnostic MakeDiagnostic(TProblem problem, int32_t line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The same with the arguments in `args`.
TDiagnostic MakeDiagnosticV(TProblem problem, int32_t line, const char* format, std::va_list args)
    __attribute__((format(printf, 3, 0)));

}  // namespace skladar

#endif  // SKLADAR_TEXT_DIAGNOSTIC_H_
