#include "app/trace_run.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

#include "app/stack_words.h"
#include "app/trace_writer.h"
#include "machine/executor.h"
#include "machine/run.h"
#include "machine/stack.h"
#include "text/file.h"
#include "text/message_buffer.h"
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
  // A file that fails half-way could not be read, like one that cannot be opened.
  if (!loaded && std::ferror(f) != 0) {
    std::fprintf(err, "Ne morem odpreti datoteke s programom \"%s\".\n", name);
  }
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
  if (!read && std::ferror(f) != 0) {
    std::fprintf(err, "Ne morem odpreti datoteke s skladom \"%s\".\n", name);
  }
  CloseFile(f);
  return read;
}

// Writes out the trace so far and then the messages that the run has printed to `held`, so that
// where both streams meet, a message follows the lines that led to it.
void ShowMessages(TTraceWriter& writer, TMessageBuffer& held, std::FILE* err) {
  std::string text = held.Text();
  writer.WriteOut();
  std::fwrite(text.data(), 1, text.size(), err);
  std::fflush(err);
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

  // The messages of the run itself are held back until the trace lines before them are out.
  TMessageBuffer held;
  TExecutor ex;
  ex.Start(&prog, initialStack, held.get());

  TTraceWriter writer(prog, out);
  writer.Start(ex.stack);
  TRunEnd end = RunProgram(ex, [&](int32_t steps, int32_t pc, bool ok) {
    // A failing step's message stands between the lines before it and its own line.
    if (!ok) ShowMessages(writer, held, err);
    writer.Line(steps, pc, ex.stack, ex.firstChanged);
    return !writer.Failed();
  });
  if (end == TRunEnd::kStepLimit) ShowMessages(writer, held, err);
  // A reader that has gone away (a closed pipe) needs no message: with SIGPIPE ignored, the run
  // just stops.
  if (!writer.WriteOut() && writer.Error() != EPIPE) {
    std::fprintf(err, "Napaka pri pisanju sledi: %s\n",
                 std::generic_category().message(writer.Error()).c_str());
  }
  return end != TRunEnd::kStepLimit && !writer.Failed();
}

}  // namespace skladar
