// SPDX-License-Identifier: MIT
// Loading a program, reading a stack description file, and the silent run of the grading loop.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/bench.h"
#include "bench/inputs.h"
#include "engine/run.h"
#include "machine/item.h"
#include "machine/limits.h"
#include "machine/stack.h"
#include "text/program.h"

namespace skladar::bench {

namespace {

// The text and its stream are made once, outside the timed loop. Each pass builds and destroys its
// own TProgram, so that cost is part of the measured time.
void ProgramLoad(benchmark::State& state, size_t bytes) {
  std::string text = ExactProgram(bytes);
  std::FILE* f = TextStream(text);
  if (f == nullptr) return Broken(state, "cannot write a temporary file");
  bool ok = true;
  size_t instructions = 0;
  TDiagnostic error;
  for (auto _ : state) {
    TProgram prog;
    ok &= prog.Load(f, &error);  // Load seeks to the start itself
    instructions = prog.code.size();
  }
  std::fclose(f);
  // The size is compared too, since the throughput below is worked out from `bytes` and not from
  // the text itself.
  if (!ok || text.size() != bytes) return Broken(state, "the program does not load");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["instructions"] = static_cast<double>(instructions);
  TimePer(state, "per_byte", static_cast<double>(bytes));
}

// All passes read into the same TStack. The final count matches `count` only if each read replaces
// the items of the one before instead of adding to them.
void StackReadFrom(benchmark::State& state, int32_t count) {
  std::string text = StackDescription(VariedItems(static_cast<size_t>(count)));
  std::FILE* f = TextStream(text);
  if (f == nullptr) return Broken(state, "cannot write a temporary file");
  bool ok = true;
  TStack stack;
  TDiagnostic error;
  for (auto _ : state) {
    // The previous pass has moved the stream forward, so each read must begin by going back to the
    // start.
    std::rewind(f);
    ok &= stack.ReadFrom(f, &error);
  }
  std::fclose(f);
  if (!ok || stack.Count() != count) return Broken(state, "the stack does not read");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  TimePer(state, "per_item", count);
}

// The grading run's loop, as Grade runs it: Start on the test stack, then the run loop without
// a trace until the step limit, nearly every step a roll of `block` items.
void SilentRolls(benchmark::State& state, int32_t block) {
  TProgram prog;
  // One turn of the loop is 1000 rolls, a push and a jnz, so 1000 of every 1002 steps are rolls.
  if (!LoadText(prog, RollProgram(1000))) return Broken(state, "the program does not load");
  // A run cannot make more rolls than it has steps, so with kMaxSteps as the number of rolls the
  // arguments last until the limit.
  std::vector<TStackItem> items = RollTestItems(block, kMaxSteps);
  TStack initialStack(StackCapacity(items.size()));
  for (size_t i = 0; i < items.size(); ++i) initialStack[static_cast<int32_t>(i)] = items[i];
  initialStack.SetCount(static_cast<int32_t>(items.size()));

  bool ok = true;
  uint64_t stepAllocations = 0;
  for (auto _ : state) {
    TRun run;
    run.Start(&prog, initialStack);
    // Taken after Start, so that allocations made while setting up the run are left out of the
    // count, although Start itself is timed.
    uint64_t before = Allocations();
    while (run.Step()) {
    }
    // A roll that failed would end the loop early and make the run look cheap; only a stop at the
    // step limit is accepted.
    ok &= run.Stop() == TStop::kStepLimit;
    stepAllocations += Allocations() - before;
  }
  if (!ok) return Broken(state, "the run did not reach the step limit");
  // This is the total over all iterations, not a mean per run or per step.
  state.counters["step_allocs"] = static_cast<double>(stepAllocations);
  TimePer(state, "per_step", kMaxSteps);
}

}  // namespace

void RegisterLoadBenchmarks(const TSizes& sizes) {
  // The sizes are copied into locals and captured by value, because the registered functions run
  // later, when this call has returned.
  size_t bytes = sizes.programBytes;
  int32_t readItems = sizes.readItems;
  int32_t block = sizes.rollBlock;
  benchmark::RegisterBenchmark(("Load/program/bytes:" + std::to_string(bytes)).c_str(),
                               [bytes](benchmark::State& state) { ProgramLoad(state, bytes); });
  benchmark::RegisterBenchmark(
      ("Load/stack_file/items:" + std::to_string(readItems)).c_str(),
      [readItems](benchmark::State& state) { StackReadFrom(state, readItems); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Grade/silent_rolls/block:" + std::to_string(block)).c_str(),
                               [block](benchmark::State& state) { SilentRolls(state, block); })
      ->Unit(benchmark::kMillisecond);
}

}  // namespace skladar::bench
