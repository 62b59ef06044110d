// SPDX-License-Identifier: MIT
// The stack's depth at every instruction, relative to the stack on entry, along every path of a
// program, and the instructions that must fail on every run that reaches them.
#ifndef SKLADAR_LSP_DEPTH_H_
#define SKLADAR_LSP_DEPTH_H_

#include <cstdint>
#include <string>
#include <vector>

#include "lsp/outline.h"

namespace skladar::lsp {

// Why an instruction must fail whatever the entry stack.
enum class TMustFail { kNo, kMarkOperand, kBadCount };

// The depth that the runs reaching a point have, relative to the entry stack.
struct TDepth {
  bool reached = false;  // some run may get here
  bool known = false;    // the depth lies in [lo, hi]; otherwise it depends on the data
  int64_t lo = 0;
  int64_t hi = 0;

  // "3", "1..3", "?"; empty when not reached.
  std::string ToString() const;
};

// The analysis of a program's instructions.
struct TDepthAnalysis {
  std::vector<TDepth> before;    // by address: on reaching the instruction
  std::vector<TDepth> after;     // by address: after it succeeds
  std::vector<TMustFail> fails;  // by address
};

// Analyses `code`, whose jumps have their targets (-1 for an undefined label: no run jumps).
TDepthAnalysis AnalyseDepth(const std::vector<TStatement>& code);

}  // namespace skladar::lsp

#endif  // SKLADAR_LSP_DEPTH_H_
