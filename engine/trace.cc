#include "engine/trace.h"

#include "app/trace_writer.h"

namespace skladar {

TStop WriteTrace(const TProgram& prog, const TStack& initial, std::FILE* out, std::FILE* err) {
  TRun run;
  run.Start(&prog, initial, err);
  const TExecutor& ex = run.Executor();
  TTraceWriter writer(prog, out);
  writer.Start(ex.stack);
  while (run.Step()) writer.Line(run.LastSteps(), run.LastPc(), ex.stack, ex.firstChanged);
  writer.Flush();
  return run.Stop();
}

}  // namespace skladar
