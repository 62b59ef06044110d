// SPDX-License-Identifier: MIT
// One line of the trace, formatted from scratch. TraceLine is the reference formatting: the fast
// trace writer (trace_writer.h) must write exactly what it gives, and the writer's unit test, its
// fuzz target and its benchmark check and measure the writer against it.
#ifndef SKLADAR_ENGINE_TRACE_LINE_H_
#define SKLADAR_ENGINE_TRACE_LINE_H_

#include <cstdint>
#include <string>

#include "machine/stack.h"
#include "text/program.h"

namespace skladar {

// The columns of the instruction at `pc` as a trace line shows them: the address in three places,
// the label defined last there (lower case, with ":") in fifteen, and the instruction in
// twenty-five, each followed by a blank. Longer texts push the later columns to the right.
std::string TraceColumns(const TProgram& prog, int32_t pc);

// The trace line of the step that `steps` steps into the run executed the instruction at `pc` and
// left `stack`: "%4d " with the steps, the columns of `pc`, " (%d)" with the count, every item from
// the bottom (" mark" or " %d") and a line feed.
std::string TraceLine(const TProgram& prog, int32_t steps, int32_t pc, const TStack& stack);

}  // namespace skladar

#endif  // SKLADAR_ENGINE_TRACE_LINE_H_
