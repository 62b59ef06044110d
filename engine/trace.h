// SPDX-License-Identifier: MIT
// The trace of a run: one line per step, written in large blocks, with the run's messages placed
// after the lines that led to them.
#ifndef SKLADAR_ENGINE_TRACE_H_
#define SKLADAR_ENGINE_TRACE_H_

#include <cstdio>

#include "engine/run.h"
#include "machine/stack.h"
#include "text/program.h"

namespace skladar {

// How writing a trace ended.
struct TTraceEnd {
  TStop stop = TStop::kNone;  // why the run stopped; kNone when a failed write stopped it first
  int writeError = 0;         // the system's error number of a write that failed, or 0
};

// Runs `prog` on `initial` to its stop and writes its trace to `out`, the line of every step after
// the step. The run's message goes to `err` once the trace lines before it are out: a failing
// step's between the lines before it and its own line, the step limit's after the last line. A
// write that fails stops the run. Throws std::bad_alloc when memory runs out.
TTraceEnd WriteTrace(const TProgram& prog, const TStack& initial, std::FILE* out, std::FILE* err);

}  // namespace skladar

#endif  // SKLADAR_ENGINE_TRACE_H_
