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

#include "text/instruction.h"
#include "text/reader.h"

namespace skladar {

// The longest program file accepted, in bytes.
constexpr int kMaxProgramBytes = 10000;

// A loaded program: the instructions in file order and the labels that stand between them.
class TProgram {
 public:
  TProgram() = default;
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  // Reads the whole stream `f` and fills the program. On failure prints the first error to `err`
  // and returns false; the program then holds whatever had been built. A stream too long is counted
  // up to 1 GiB at most. When a read fails, prints nothing and returns false with ferror(f) set:
  // the caller, who knows the file, reports it as unreadable. The caller closes `f`.
  bool Load(std::FILE* f, std::FILE* err);

  // Fills the program from `bytes`, a whole program text already read, refusing one longer than
  // the limit. On failure prints the first error to `err` and returns false, as Load does.
  bool LoadText(std::string_view bytes, std::FILE* err);

  // The instructions; an instruction's position is its address, from 0.
  std::vector<TInstruction> code;
  // Lower-case label name to the address of the instruction that follows its definition.
  std::map<std::string, int32_t> labels;
  // Address to the lower-case name of the label defined last there.
  std::map<int32_t, std::string> labelAt;

 private:
  bool Parse(TReader& reader, std::FILE* err);
  bool ResolveJumps(std::FILE* err);
};

}  // namespace skladar

#endif  // SKLADAR_TEXT_PROGRAM_H_
