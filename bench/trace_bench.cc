// SPDX-License-Identifier: MIT
// Formatting trace lines: the incremental writer against formatting every line from scratch.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/bench.h"
#include "bench/inputs.h"
#include "engine/trace_line.h"
#include "engine/trace_writer.h"
#include "machine/item.h"
#include "machine/limits.h"
#include "machine/stack.h"
#include "text/program.h"

namespace skladar::bench {

namespace {

// How the line of each step is produced.
enum class TFormat {
  kIncremental,  // TTraceWriter told which items the step changed
  kRewrite,      // TTraceWriter told that every item changed
  kString,       // TraceLine, a std::string per line, written with fwrite
};

// The lines of `loop: push(1) jnz(loop)` on a stack of `items` varied items: every step changes
// only the top, pushing a 1 and popping it again.
void TraceLines(benchmark::State& state, TFormat format, int32_t items) {
  TProgram prog;
  if (!LoadText(prog, "loop: push(1) jnz(loop)\n"))
    return Broken(state, "the program does not load");
  std::vector<TStackItem> initial = VariedItems(static_cast<size_t>(items));
  TStack stack(StackCapacity(initial.size()));
  for (int32_t i = 0; i < items; ++i) stack[i] = initial[static_cast<size_t>(i)];
  stack.SetCount(items);
  std::FILE* out = std::fopen("/dev/null", "wb");
  if (out == nullptr) return Broken(state, "cannot open /dev/null");

  // The two lines the loop alternates between; step counts below 10000 always take four places.
  stack[items] = TStackItem::Number(1);
  stack.SetCount(items + 1);
  size_t pushLine = TraceLine(prog, 0, 0, stack).size();
  stack.SetCount(items);
  size_t jumpLine = TraceLine(prog, 0, 1, stack).size();

  size_t bytes = 0;
  uint64_t before = 0;
  {
    TTraceWriter writer(prog, out);
    writer.Start(stack);
    int32_t steps = 0;
    before = Allocations();
    for (auto _ : state) {
      // Step `steps` ran the instruction at `pc`; a push leaves items + 1 items, a jnz items.
      int32_t pc = steps & 1;
      if (pc == 0) stack[items] = TStackItem::Number(1);
      stack.SetCount(items + 1 - pc);
      int32_t firstChanged = format == TFormat::kRewrite ? 0 : items;
      if (format == TFormat::kString) {
        std::string line = TraceLine(prog, steps, pc, stack);
        std::fwrite(line.data(), 1, line.size(), out);
        bytes += line.size();
      } else {
        writer.Line(steps, pc, stack, firstChanged);
      }
      steps = (steps + 1) % kMaxSteps;
    }
  }
  AllocationsPerIteration(state, before);
  std::fclose(out);
  if (format != TFormat::kString) {
    // The writer's lines are as long as those of TraceLine.
    size_t iterations = static_cast<size_t>(state.iterations());
    bytes = (iterations + 1) / 2 * pushLine + iterations / 2 * jumpLine;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  TimePer(state, "per_item", items);
}

}  // namespace

void RegisterTraceBenchmarks(const TSizes& sizes) {
  const struct {
    const char* name;
    TFormat format;
  } kCases[] = {
      {"Trace/writer_top_changes", TFormat::kIncremental},
      {"Trace/writer_from_scratch", TFormat::kRewrite},
      {"Trace/TraceLine_string", TFormat::kString},
  };
  for (const auto& c : kCases) {
    std::string name = std::string(c.name) + "/items:" + std::to_string(sizes.traceItems);
    TFormat format = c.format;
    int32_t items = sizes.traceItems;
    benchmark::RegisterBenchmark(name.c_str(), [format, items](benchmark::State& state) {
      TraceLines(state, format, items);
    });
  }
}

}  // namespace skladar::bench
