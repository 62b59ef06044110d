// SPDX-License-Identifier: MIT
#include "app/trace_run.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "engine/initial_stack.h"
#include "engine/run.h"
#include "engine/trace.h"
#include "machine/stack.h"
#include "text/diagnostic.h"
#include "text/file.h"
#include "text/program.h"

namespace skladar {

namespace {

// Writes `d`'s message to `err` and flushes it, so that it stands after what the trace wrote.
void Print(const TDiagnostic& d, std::FILE* err) {
  std::fwrite(d.message.data(), 1, d.message.size(), err);
  std::fflush(err);
}

bool LoadProgram(const char* name, TProgram& prog, TDiagnostic* error) {
  return ReadInput(name, "datoteke s programom", error,
                   [&](std::FILE* f) { return prog.Load(f, error); });
}

}  // namespace

bool RunTrace(int argc, char* const* argv, std::FILE* out, std::FILE* err) {
  TProgram prog;
  TStack initialStack;
  TDiagnostic error;
  if (!LoadProgram(argv[1], prog, &error) ||
      !StackFromArguments(argc - 2, argv + 2, initialStack, &error)) {
    Print(error, err);
    return false;
  }

  TTraceEnd end =
      WriteTrace(prog, initialStack, out, [err](const TDiagnostic& d) { Print(d, err); });
  // A reader that has gone away (a closed pipe) needs no message: with SIGPIPE ignored, the run
  // just stops.
  if (end.writeError != 0 && end.writeError != EPIPE) {
    std::fprintf(err, "Napaka pri pisanju sledi: %s\n",
                 std::generic_category().message(end.writeError).c_str());
  }
  return end.stop != TStop::kStepLimit && end.writeError == 0;
}

}  // namespace skladar
