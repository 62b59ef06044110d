#include "app/trace_run.h"

#include <cstdint>
#include <cstdio>

#include "app/stack_words.h"
#include "app/trace_writer.h"
#include "machine/executor.h"
#include "machine/run.h"
#include "machine/stack.h"
#include "text/file.h"
#include "text/program.h"

namespace skladar {

namespace {

bool LoadProgram(const char* name, TProgram& prog, std::FILE* err) {
  std::FILE* f = OpenInput(name);
  if (f == nullptr) {
    std::fprintf(err, "Ne morem odpreti datoteke s programom \"%s\".\n", name);
    return false;
  }
  bool loaded = prog.Load(f, err);
  CloseFile(f);
  return loaded;
}

bool LoadStackFile(const char* name, TStack& stack, std::FILE* err) {
  std::FILE* f = OpenInput(name);
  if (f == nullptr) {
    std::fprintf(err, "Ne morem odpreti datoteke s skladom \"%s\".\n", name);
    return false;
  }
  bool read = stack.ReadFrom(f, err);
  CloseFile(f);
  return read;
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

  TExecutor ex;
  ex.Start(&prog, initialStack, err);

  TTraceWriter writer(prog, out);
  writer.Start(ex.stack);
  TRunEnd end = RunProgram(ex, [&](int32_t steps, int32_t pc, bool) {
    writer.Line(steps, pc, ex.stack, ex.firstChanged);
  });
  writer.Flush();
  return end != TRunEnd::kStepLimit;
}

}  // namespace skladar
