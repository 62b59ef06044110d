// SPDX-License-Identifier: MIT
// The program text: reading a program file into a loaded program with resolved jumps.
#ifndef SKLADAR_TEXT_PROGRAM_H_
#define SKLADAR_TEXT_PROGRAM_H_

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "text/diagnostic.h"
#include "text/instruction.h"

namespace skladar {

// The longest program file accepted, in bytes.
constexpr int kMaxProgramBytes = 10000;

// A loaded program: the instructions in file order and the labels that stand between them.
class TProgram {
 public:
  TProgram() = default;
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  // Reads the whole stream `f` and fills the program. On failure stores the first error in `error`
  // and returns false; the program then holds whatever had been built. A stream too long is counted
  // up to 1 GiB at most. When a read fails, returns false with ferror(f) set and `error` untouched:
  // the caller, who knows the file, reports it as unreadable. The caller closes `f`.
  bool Load(std::FILE* f, TDiagnostic* error);

  // Fills the program from `bytes`, a whole program text already read, refusing one longer than
  // the limit. On failure stores the first error in `error` and returns false, as Load does.
  bool LoadText(std::string_view bytes, TDiagnostic* error);

  // Fills the program from `bytes` as LoadText does, but goes on after an error to find the next:
  // after a syntax error it skips to the next white space, after a label defined again (which
  // keeps its first definition) it just goes on, and it reports every jump to an undefined label.
  // Stores every error in `errors`, in the order of the text with the undefined labels last, and
  // returns whether there was none; the program holds the statements that loaded. A text too long
  // has the one error. For editors; the tools stop at the first error.
  bool LoadTextAll(std::string_view bytes, std::vector<TDiagnostic>* errors);

  // The instructions; an instruction's position is its address, from 0.
  std::vector<TInstruction> code;
  // Lower-case label name to the address of the instruction that follows its definition.
  std::map<std::string, int32_t> labels;
  // Address to the lower-case name of the label defined last there.
  std::map<int32_t, std::string> labelAt;

 private:
  bool Fill(std::string_view bytes, bool all, std::vector<TDiagnostic>& errors);
};

}  // namespace skladar

#endif  // SKLADAR_TEXT_PROGRAM_H_
