// SPDX-License-Identifier: MIT
#include "engine/trace.h"

#include "engine/trace_writer.h"
#include "machine/executor.h"

namespace skladar {

namespace {

// Writes out the trace so far and then shows the run's message, so that where the trace and the
// messages meet, a message follows the lines that led to it.
void ShowMessage(TTraceWriter& writer, const TRun& run, const TShowMessage& show) {
  if (!show) return;
  writer.WriteOut();
  show(run.Message());
}

}  // namespace

TTraceEnd WriteTrace(const TProgram& prog, const TStack& initial, std::FILE* out,
                     const TShowMessage& show) {
  TRun run;
  run.Start(&prog, initial);
  const TExecutor& ex = run.Executor();

  TTraceWriter writer(prog, out);
  writer.Start(ex.stack);
  while (!writer.Failed() && run.Step()) {
    // A failing step's message stands between the lines before it and its own line.
    if (run.Stop() == TStop::kFailed) ShowMessage(writer, run, show);
    writer.Line(run.LastSteps(), run.LastPc(), ex.stack, ex.firstChanged, ex.moved);
  }
  // A trace cut short by a failed write gets no message about the step limit.
  if (run.Stop() == TStop::kStepLimit && !writer.Failed()) ShowMessage(writer, run, show);
  TTraceEnd end;
  end.stop = run.Stop();
  if (!writer.WriteOut()) end.writeError = writer.Error();
  return end;
}

}  // namespace skladar
