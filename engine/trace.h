// SPDX-License-Identifier: MIT
// The trace of a run: one line per step, written in large blocks, with the run's message handed
// on after the lines that led to it.
#ifndef SKLADAR_ENGINE_TRACE_H_
#define SKLADAR_ENGINE_TRACE_H_

#include <cstdio>
#include <functional>

#include "engine/run.h"
#include "machine/stack.h"
#include "text/diagnostic.h"
#include "text/program.h"

namespace skladar {

// How writing a trace ended.
struct TTraceEnd {
  TStop stop = TStop::kNone;  // why the run stopped; kNone when a failed write stopped it first
  int writeError = 0;         // the system's error number of a write that failed, or 0
};

// What shows the run's message; it writes it where the trace's reader sees it.
using TShowMessage = std::function<void(const TDiagnostic& message)>;

// Runs `prog` on `initial` to its stop and writes its trace to `out`, the line of every step after
// the step. The run's message goes to `show` (unless it is empty) once the trace lines before it
// are out: a failing step's between the lines before it and its own line, the step limit's after
// the last line. A write that fails stops the run. Throws std::bad_alloc when memory runs out.
TTraceEnd WriteTrace(const TProgram& prog, const TStack& initial, std::FILE* out,
                     const TShowMessage& show);

}  // namespace skladar

#endif  // SKLADAR_ENGINE_TRACE_H_
