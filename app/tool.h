// SPDX-License-Identifier: MIT
// The tool as a whole: its command line, the usage text, the version or the trace run.
#ifndef SKLADAR_APP_TOOL_H_
#define SKLADAR_APP_TOOL_H_

#include <cstdio>

namespace skladar {

// Does what `skladar` does with `argc` and `argv` (argv[0] its own name): prints the usage text
// when no argument follows or the only one is --help, "skladar " and `version` for --version
// alone, and otherwise runs the trace. The trace, the usage and the version go to `out`, messages
// to `err`. Returns the exit status; no exception leaves it.
int RunTool(int argc, char* const* argv, std::FILE* out, std::FILE* err, const char* version);

}  // namespace skladar

#endif  // SKLADAR_APP_TOOL_H_
