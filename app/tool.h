// The tool as a whole: its command line, the usage text or the trace run.
#ifndef SKLADAR_APP_TOOL_H_
#define SKLADAR_APP_TOOL_H_

#include <cstdio>

namespace skladar {

// Does what `skladar` does with `argc` and `argv` (argv[0] its own name): prints the usage text
// when no argument follows, otherwise runs the trace. The trace and the usage go to `out`, messages
// to `err`. Returns the exit status.
int RunTool(int argc, char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace skladar

#endif  // SKLADAR_APP_TOOL_H_
