// SPDX-License-Identifier: MIT
// Runs an arbitrary program on an arbitrary initial stack (the input's bytes up to the first 0xFF
// byte, and the stack description after it) twice:
//  - through the run loop of TRun with the trace written by TTraceWriter, whose incremental
//    lines are compared with lines formatted from scratch by TraceLine;
//  - through a loop of its own around Step that keeps a copy of the state before every step and
//    checks what the step did to it: a failed step changes nothing, a successful one counts one
//    step, moves pc inside the program, keeps the stack within its capacity, and leaves the items
//    below firstChanged alone.
// Both runs must end alike, and neither executes more than the step limit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/run.h"
#include "engine/trace_line.h"
#include "engine/trace_writer.h"
#include "fuzz/fuzz_util.h"
#include "machine/executor.h"
#include "machine/item.h"
#include "machine/limits.h"
#include "machine/stack.h"
#include "testing/temp_file.h"
#include "text/instruction.h"
#include "text/program.h"

namespace skladar::fuzz {
namespace {

// Trace lines compared with TraceLine: the first few, every kCompareEvery-th, the last one.
constexpr int32_t kCompareFirst = 16;
constexpr int32_t kCompareEvery = 64;
// How many of the topmost items the copy before an ordinary step holds. The step that is known
// to fail (from the first run) gets a copy of the whole stack.
constexpr int32_t kCopiedItems = 1024;

const char* EndName(TStop end) {
  switch (end) {
    case TStop::kEnded:
      return "ended";
    case TStop::kFailed:
      return "failed";
    case TStop::kStepLimit:
      return "step limit";
    case TStop::kNone:
      return "not stopped";
  }
  return "?";
}

// The change of the item count that a successful instruction makes, where it is fixed; `top` is
// the top item before the step. Returns false for the instructions whose change depends on more.
bool CountChange(TOpcode op, const TStackItem& top, int64_t& change) {
  switch (op) {
    case opExch:
    case opIndex:
      change = 0;
      return true;
    case opDup:
    case opPush:
    case opMark:
    case opCountToMark:
      change = 1;
      return true;
    case opPop:
    case opJnz:
    case opAdd:
    case opSub:
    case opMul:
    case opLt:
    case opLe:
    case opGt:
    case opGe:
    case opEq:
    case opNe:
      change = -1;
      return true;
    case opRoll:
      change = -2;
      return true;
    case opCopy:
      change = int64_t{top.number} - 1;
      return true;
    default:
      return false;
  }
}

// Compares what the writer wrote since the last comparison: `pending` lines, the last of which
// must be the one that TraceLine formats from scratch.
void CompareTrace(TTraceWriter& writer, TempFile& out, int32_t pending, const TProgram& prog,
                  int32_t steps, int32_t pc, const TStack& stack) {
  writer.Flush();
  std::string written = out.Contents();
  out.Clear();
  std::string expected = TraceLine(prog, steps, pc, stack);
  FUZZ_CHECK(std::count(written.begin(), written.end(), '\n') == pending,
             "%zu bytes written for %d lines", written.size(), pending);
  size_t start = written.size() - std::min(written.size(), expected.size());
  FUZZ_CHECK(written.size() >= expected.size() &&
                 written.compare(start, std::string::npos, expected) == 0 &&
                 (start == 0 || written[start - 1] == '\n'),
             "step %d at %d: the writer wrote\n  \"%s\"\n  not\n  \"%s\"", steps, pc,
             Shown(written.substr(written.rfind('\n', written.size() - 2) + 1)).c_str(),
             Shown(expected).c_str());
}

struct TRunResult {
  TStop end;
  std::string messages;
};

// The first run: the run loop with the trace.
TRunResult TraceRun(const TProgram& prog, const TStack& initial, TRun& run) {
  TempFile out;
  run.Start(&prog, initial);
  const TExecutor& ex = run.Executor();

  TTraceWriter writer(prog, out.get());
  writer.Start(ex.stack);
  int32_t lines = 0;
  int32_t pending = 0;
  int32_t lastSteps = 0;
  int32_t lastPc = 0;
  while (run.Step()) {
    const int32_t steps = run.LastSteps();
    const int32_t pc = run.LastPc();
    const bool ok = run.Stop() != TStop::kFailed;
    writer.Line(steps, pc, ex.stack, ex.firstChanged, ex.moved);
    FUZZ_CHECK(steps == lines && steps < kMaxSteps, "line %d shows step %d", lines, steps);
    FUZZ_CHECK(ex.stack.Count() <= ex.stack.MaxSize(), "count %d of %d", ex.stack.Count(),
               ex.stack.MaxSize());
    ++lines;
    ++pending;
    lastSteps = steps;
    lastPc = pc;
    if (lines <= kCompareFirst || lines % kCompareEvery == 0 || !ok) {
      CompareTrace(writer, out, pending, prog, steps, pc, ex.stack);
      pending = 0;
    }
  }
  const TStop end = run.Stop();
  if (pending > 0) CompareTrace(writer, out, pending, prog, lastSteps, lastPc, ex.stack);
  FUZZ_CHECK(lines == ex.steps + (end == TStop::kFailed ? 1 : 0), "%d lines for %d steps, %s",
             lines, ex.steps, EndName(end));
  return {end, run.Message().message};
}

// The second run: Step in a loop of its own, like that of TRun, checking every step against a copy
// of the state before it. `failAt` is the step count at which the first run failed, or -1.
TRunResult CheckedRun(const TProgram& prog, const TStack& initial, TExecutor& ex, int32_t failAt) {
  ex.Start(&prog, initial);
  const int32_t size = static_cast<int32_t>(prog.code.size());
  const int32_t maxSize = ex.stack.MaxSize();
  FUZZ_CHECK(ex.Scratch().MaxSize() == maxSize, "scratch %d, stack %d", ex.Scratch().MaxSize(),
             maxSize);
  std::vector<TStackItem> before;
  while (true) {
    // The executor itself has no message but for a failed step.
    if (ex.AtEnd()) return {TStop::kEnded, ex.Failure().message};
    if (ex.steps >= kMaxSteps) return {TStop::kStepLimit, ex.Failure().message};

    const TInstruction& inst = prog.code[static_cast<size_t>(ex.pc)];
    const int32_t pc = ex.pc;
    const int32_t steps = ex.steps;
    const bool markUsed = ex.markUsed;
    const int32_t n = ex.stack.Count();
    const int32_t from = steps == failAt ? 0 : std::max(0, n - kCopiedItems);
    const TStackItem top = n > 0 ? ex.stack[n - 1] : TStackItem();
    before.assign(ex.stack.Items() + from, ex.stack.Items() + n);

    bool ok = ex.Step();
    const int32_t count = ex.stack.Count();
    FUZZ_CHECK(ex.stack.MaxSize() == maxSize && ex.Scratch().MaxSize() == maxSize,
               "capacity %d/%d after %s, was %d", ex.stack.MaxSize(), ex.Scratch().MaxSize(),
               inst.ToString().c_str(), maxSize);
    FUZZ_CHECK(0 <= count && count <= maxSize, "count %d of %d after %s", count, maxSize,
               inst.ToString().c_str());

    if (!ok) {
      FUZZ_CHECK(ex.pc == pc && ex.steps == steps && ex.markUsed == markUsed && count == n,
                 "failed %s at %d moved pc %d -> %d, steps %d -> %d, count %d -> %d",
                 inst.ToString().c_str(), pc, pc, ex.pc, steps, ex.steps, n, count);
      for (int32_t i = from; i < n; ++i) {
        FUZZ_CHECK(ex.stack[i] == before[static_cast<size_t>(i - from)],
                   "failed %s at %d changed item %d of %d", inst.ToString().c_str(), pc, i, n);
      }
      std::string messages = ex.Failure().message;
      std::string prefix = "Vrstica " + std::to_string(inst.line) + ": ";
      FUZZ_CHECK(IsOneMessage(messages) && messages.compare(0, prefix.size(), prefix) == 0,
                 "failed %s on line %d printed \"%s\"", inst.ToString().c_str(), inst.line,
                 Shown(messages).c_str());
      return {TStop::kFailed, messages};
    }

    FUZZ_CHECK(ex.steps == steps + 1, "%s counted %d -> %d steps", inst.ToString().c_str(), steps,
               ex.steps);
    if (inst.opcode == opJnz) {
      FUZZ_CHECK(ex.pc == pc + 1 || ex.pc == inst.target, "%s at %d went to %d",
                 inst.ToString().c_str(), pc, ex.pc);
    } else {
      FUZZ_CHECK(ex.pc == pc + 1, "%s at %d went to %d", inst.ToString().c_str(), pc, ex.pc);
    }
    FUZZ_CHECK(0 <= ex.pc && ex.pc <= size, "pc %d of %d", ex.pc, size);
    FUZZ_CHECK(ex.markUsed == (markUsed || inst.opcode == opMark), "%s: markUsed %d -> %d",
               inst.ToString().c_str(), markUsed, ex.markUsed);
    int64_t change;
    if (CountChange(inst.opcode, top, change)) {
      FUZZ_CHECK(count == n + change, "%s took the count %d -> %d", inst.ToString().c_str(), n,
                 count);
    }
    const int32_t changed = ex.firstChanged;
    FUZZ_CHECK(0 <= changed && changed <= count, "%s: firstChanged %d, count %d",
               inst.ToString().c_str(), changed, count);
    for (int32_t i = from; i < std::min(changed, n); ++i) {
      FUZZ_CHECK(ex.stack[i] == before[static_cast<size_t>(i - from)],
                 "%s at %d changed item %d below firstChanged %d", inst.ToString().c_str(), pc, i,
                 changed);
    }
  }
}

}  // namespace
}  // namespace skladar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace skladar;
  using namespace skladar::fuzz;
  TSplitInput input = SplitInput(data, size);

  TProgram prog;
  {
    TempFile in(input.program);
    TDiagnostic err;
    if (!prog.Load(in.get(), &err)) return 0;
  }
  // A stack description that does not read gives an empty stack, so that the program still runs.
  TStack initial;
  {
    TempFile in(input.stack);
    TDiagnostic err;
    if (!initial.ReadFrom(in.get(), &err)) initial.Reset(StackCapacity(0));
  }

  TRun tracedRun;
  TRunResult first = TraceRun(prog, initial, tracedRun);
  const TExecutor& traced = tracedRun.Executor();
  TExecutor checked;
  TRunResult second =
      CheckedRun(prog, initial, checked, first.end == TStop::kFailed ? traced.steps : -1);

  FUZZ_CHECK(first.end == second.end && traced.steps == checked.steps && traced.pc == checked.pc &&
                 traced.markUsed == checked.markUsed && SameStack(traced.stack, checked.stack),
             "the runs differ: %s after %d steps at %d, %s after %d steps at %d",
             EndName(first.end), traced.steps, traced.pc, EndName(second.end), checked.steps,
             checked.pc);
  FUZZ_CHECK(0 <= traced.steps && traced.steps <= kMaxSteps, "%d steps", traced.steps);
  switch (first.end) {
    case TStop::kEnded:
      FUZZ_CHECK(traced.AtEnd() && first.messages.empty(), "ended run printed \"%s\"",
                 Shown(first.messages).c_str());
      break;
    case TStop::kFailed:
      FUZZ_CHECK(first.messages == second.messages, "\"%s\" and \"%s\"",
                 Shown(first.messages).c_str(), Shown(second.messages).c_str());
      break;
    case TStop::kStepLimit:
      FUZZ_CHECK(traced.steps == kMaxSteps && !traced.AtEnd(), "step limit after %d steps",
                 traced.steps);
      FUZZ_CHECK(first.messages == "Program bi se izvajal ve\xE8 kot 10000 korakov.\n",
                 "step limit printed \"%s\"", Shown(first.messages).c_str());
      FUZZ_CHECK(second.messages.empty(), "steps printed \"%s\"", Shown(second.messages).c_str());
      break;
    case TStop::kNone:
      FUZZ_CHECK(false, "%s", "a run that was stepped to its end has not stopped");
      break;
  }
  return 0;
}
