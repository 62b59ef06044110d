// SPDX-License-Identifier: MIT
// Stepping sessions on the worst case: nearly every step rolls a block of `rollBlock` items, so
// every step of a replay costs as much as a step can.
#include <cstdint>
#include <string>

#include "bench/bench.h"
#include "bench/inputs.h"
#include "engine/session.h"
#include "machine/item.h"
#include "machine/limits.h"
#include "machine/stack.h"

namespace skladar::bench {

namespace {

// The program and the stack description of the worst case.
struct TWorstCase {
  std::string program;
  std::string stack;
};

TWorstCase WorstCase(int32_t block) {
  return {RollProgram(1000), StackDescription(RollTestItems(block, kMaxSteps))};
}

void SetCounters(benchmark::State& state, const TSession& session) {
  state.counters["spacing"] = static_cast<double>(session.CheckpointSpacing());
  state.counters["checkpoint_MB"] = static_cast<double>(session.CheckpointBytes()) / 1e6;
  state.counters["stack_MB"] =
      static_cast<double>(session.Stack().MaxSize()) * sizeof(TStackItem) / 1e6;
}

// Opening: loading, the straight run to the step limit and the checkpoints on the way.
void Open(benchmark::State& state, int32_t block) {
  TWorstCase input = WorstCase(block);
  for (auto _ : state) {
    TSession session;
    if (!session.OpenStackFile(input.program, input.stack) || session.Total() != kMaxSteps) {
      return Broken(state, "the worst case does not run to the step limit");
    }
    benchmark::DoNotOptimize(session.Total());
  }
}

// Jumps whose every one restores a checkpoint and replays as far as a replay ever goes: to the
// step before the next checkpoint, in a different stretch each time.
void FarthestJump(benchmark::State& state, int32_t block) {
  TWorstCase input = WorstCase(block);
  TSession session;
  if (!session.OpenStackFile(input.program, input.stack)) return Broken(state, "does not load");
  const int32_t spacing = session.CheckpointSpacing();
  const int32_t stretches = kMaxSteps / spacing;
  int32_t i = 0;
  for (auto _ : state) {
    i = (i + 3) % stretches;
    session.GoTo(i * spacing + spacing - 1);
  }
  SetCounters(state, session);
}

// Jumps to steps spread over the whole run, forward and back.
void RandomJump(benchmark::State& state, int32_t block) {
  TWorstCase input = WorstCase(block);
  TSession session;
  if (!session.OpenStackFile(input.program, input.stack)) return Broken(state, "does not load");
  uint32_t x = 12345;
  for (auto _ : state) {
    x = x * 1103515245u + 12345u;
    session.GoTo(static_cast<int32_t>((x >> 8) % (kMaxSteps + 1)));
  }
  SetCounters(state, session);
}

// One step back from just after a checkpoint's stretch: the dearest step back there is.
void StepBack(benchmark::State& state, int32_t block) {
  TWorstCase input = WorstCase(block);
  TSession session;
  if (!session.OpenStackFile(input.program, input.stack)) return Broken(state, "does not load");
  const int32_t spacing = session.CheckpointSpacing();
  session.GoTo(2 * spacing);
  for (auto _ : state) {
    session.GoTo(2 * spacing - 1);
    state.PauseTiming();
    session.GoTo(2 * spacing);
    state.ResumeTiming();
  }
  SetCounters(state, session);
}

// The trace lines of a session on `items` varied items, as the page's traceLines asks for them:
// in a row, each made from the one before, for a loop that rolls the whole stack every fifth
// step, or (`jump`) at random positions of a loop that changes only the top, each formatted from
// scratch as the first line after a jump is. per_item is the time of a line over the items.
void Lines(benchmark::State& state, int32_t items, bool jump) {
  std::string program =
      jump ? "loop: push(1) jnz(loop)\n"
           : "loop: push(" + std::to_string(items) + ") push(1) roll push(1) jnz(loop)\n";
  TSession session;
  if (!session.OpenStackFile(program, StackDescription(VariedItems(static_cast<size_t>(items)))) ||
      session.Total() != kMaxSteps) {
    return Broken(state, "the program does not run to the step limit");
  }
  uint32_t x = 12345;
  int32_t n = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    if (jump) {
      x = x * 1103515245u + 12345u;
      n = static_cast<int32_t>((x >> 8) % kMaxSteps);
    } else {
      n = (n + 1) % kMaxSteps;
    }
    bytes += session.Line(n).size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  TimePer(state, "per_item", items);
}

}  // namespace

void RegisterSessionBenchmarks(const TSizes& sizes) {
  for (bool jump : {false, true}) {
    std::string name = std::string(jump ? "Session/line_after_jump" : "Session/lines_in_a_row") +
                       "/items:" + std::to_string(sizes.traceItems);
    int32_t items = sizes.traceItems;
    benchmark::RegisterBenchmark(
        name.c_str(), [items, jump](benchmark::State& state) { Lines(state, items, jump); });
  }
  const struct {
    const char* name;
    void (*run)(benchmark::State&, int32_t);
  } kCases[] = {
      {"Session/open_worst", Open},
      {"Session/goto_farthest_worst", FarthestJump},
      {"Session/goto_random_worst", RandomJump},
      {"Session/step_back_worst", StepBack},
  };
  for (const auto& c : kCases) {
    std::string name = std::string(c.name) + "/block:" + std::to_string(sizes.rollBlock);
    auto run = c.run;
    int32_t block = sizes.rollBlock;
    benchmark::RegisterBenchmark(name.c_str(), [run, block](benchmark::State& state) {
      run(state, block);
    })->Unit(benchmark::kMillisecond);
  }
}

}  // namespace skladar::bench
