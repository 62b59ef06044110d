// SPDX-License-Identifier: MIT
#include "engine/trace.h"

#include <string>

#include "engine/trace_writer.h"
#include "machine/executor.h"
#include "text/message_buffer.h"

namespace skladar {

namespace {

// Writes out the trace so far and then the messages that the run has printed to `held`, so that
// where both streams meet, a message follows the lines that led to it.
void ShowMessages(TTraceWriter& writer, TMessageBuffer& held, std::FILE* err) {
  std::string text = held.Text();
  writer.WriteOut();
  std::fwrite(text.data(), 1, text.size(), err);
  std::fflush(err);
}

}  // namespace

TTraceEnd WriteTrace(const TProgram& prog, const TStack& initial, std::FILE* out, std::FILE* err) {
  // The messages of the run itself are held back until the trace lines before them are out.
  TMessageBuffer held;
  TRun run;
  run.Start(&prog, initial, held.get());
  const TExecutor& ex = run.Executor();

  TTraceWriter writer(prog, out);
  writer.Start(ex.stack);
  while (!writer.Failed() && run.Step()) {
    // A failing step's message stands between the lines before it and its own line.
    if (run.Stop() == TStop::kFailed) ShowMessages(writer, held, err);
    writer.Line(run.LastSteps(), run.LastPc(), ex.stack, ex.firstChanged);
  }
  // A trace cut short by a failed write gets no message about the step limit.
  if (run.Stop() == TStop::kStepLimit && !writer.Failed()) ShowMessages(writer, held, err);
  TTraceEnd end;
  end.stop = run.Stop();
  if (!writer.WriteOut()) end.writeError = writer.Error();
  return end;
}

}  // namespace skladar
