// SPDX-License-Identifier: MIT
// The one place where class grading runs a program on a test stack.
#ifndef SKLADAR_GRADING_CLASS_RUN_H_
#define SKLADAR_GRADING_CLASS_RUN_H_

#include <cstdint>
#include <string>
#include <vector>

#include "engine/run.h"
#include "machine/item.h"
#include "machine/stack.h"
#include "text/program.h"

namespace skladar {

// How a silent run ended and what it left.
struct TRunOutcome {
  TStop end = TStop::kEnded;
  int32_t steps = 0;              // the instructions executed successfully
  std::vector<TStackItem> final;  // the items of the stack when the run ended, bottom first
  uint32_t used = 0;              // bit k set when an instruction of code k was executed
  std::string message;            // the message of a failing instruction or of the step limit
};

// Runs `prog` without a trace on a copy of `initial` for at most 10000 steps, as Grade does. Safe
// to call from several threads at once on the same program and stack. Throws std::bad_alloc when
// memory runs out.
TRunOutcome RunOnStack(const TProgram& prog, const TStack& initial);

// The same run with at most `maxSteps` steps, whose limit message then names `maxSteps`.
TRunOutcome RunOnStack(const TProgram& prog, const TStack& initial, int32_t maxSteps);

// `text` without the line feed that ends a message.
std::string MessageLine(std::string text);

}  // namespace skladar

#endif  // SKLADAR_GRADING_CLASS_RUN_H_
