// SPDX-License-Identifier: MIT
#include "app/trace_run.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "engine/run.h"
#include "engine/stack_words.h"
#include "engine/trace.h"
#include "machine/stack.h"
#include "text/file.h"
#include "text/program.h"

namespace skladar {

namespace {

bool LoadProgram(const char* name, TProgram& prog, std::FILE* err) {
  return ReadInput(name, "datoteke s programom", err,
                   [&](std::FILE* f) { return prog.Load(f, err); });
}

bool LoadStackFile(const char* name, TStack& stack, std::FILE* err) {
  return ReadInput(name, "datoteke s skladom", err,
                   [&](std::FILE* f) { return stack.ReadFrom(f, err); });
}

}  // namespace

bool RunTrace(int argc, char* const* argv, std::FILE* out, std::FILE* err) {
  TProgram prog;
  if (!LoadProgram(argv[1], prog, err)) return false;

  TStack initialStack;
  if (argc == 3 && argv[2][0] == '@') {
    if (!LoadStackFile(argv[2] + 1, initialStack, err)) return false;
  } else if (!StackFromWords(argc - 2, argv + 2, initialStack, err)) {
    return false;
  }

  TTraceEnd end = WriteTrace(prog, initialStack, out, err);
  // A reader that has gone away (a closed pipe) needs no message: with SIGPIPE ignored, the run
  // just stops.
  if (end.writeError != 0 && end.writeError != EPIPE) {
    std::fprintf(err, "Napaka pri pisanju sledi: %s\n",
                 std::generic_category().message(end.writeError).c_str());
  }
  return end.stop != TStop::kStepLimit && end.writeError == 0;
}

}  // namespace skladar
