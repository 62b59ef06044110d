// SPDX-License-Identifier: MIT
// The trace run: the tool's main use.
#ifndef SKLADAR_APP_TRACE_RUN_H_
#define SKLADAR_APP_TRACE_RUN_H_

#include <cstdio>

namespace skladar {

// Loads the program named by argv[1], builds the initial stack from the further words (or from
// the stack description file named by a single "@file" word), runs the program and writes one
// trace line per step to `out`. Messages go to `err`, each after the trace lines that led to it;
// when the trace cannot be written, the run stops with a message (none for a closed pipe). Returns
// true when the run ended at the end of the program or at a failing instruction, false when it
// failed to start, hit the step limit or could not write its trace. Throws std::bad_alloc when
// memory runs out.
bool RunTrace(int argc, char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace skladar

#endif  // SKLADAR_APP_TRACE_RUN_H_
