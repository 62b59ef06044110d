// The trace of a run: one line per step, written in large blocks.
#ifndef SKLADAR_ENGINE_TRACE_H_
#define SKLADAR_ENGINE_TRACE_H_

#include <cstdio>

#include "engine/run.h"

namespace skladar {

// Runs `prog` on `initial` to its stop and writes its trace to `out`, the line of every step after
// the step; execution messages go to `err`. Returns why the run stopped.
TStop WriteTrace(const TProgram& prog, const TStack& initial, std::FILE* out, std::FILE* err);

}  // namespace skladar

#endif  // SKLADAR_ENGINE_TRACE_H_
