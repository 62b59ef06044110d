// SPDX-License-Identifier: MIT
// TExecutor::Step per instruction kind. Each case runs one instruction over and over on the same
// stack: after every step the loop puts back the stack's count, the few top items the step
// overwrote, and the address. The "restore only" case times that bookkeeping alone.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/bench.h"
#include "bench/inputs.h"
#include "machine/executor.h"
#include "machine/item.h"
#include "machine/stack.h"
#include "text/program.h"

namespace skladar::bench {

namespace {

TStackItem N(int32_t number) { return TStackItem::Number(number); }
const TStackItem kMark = TStackItem::Mark();

struct TStepCase {
  std::string name;
  std::string program;          // one instruction; jnz jumps back to address 0 or falls off the end
  int32_t below;                // numbers below `top`
  std::vector<TStackItem> top;  // the items above them, top last
  int32_t markDepth = -1;       // when >= 0: a mark replaces the number with this many above it
  int32_t restore = 0;          // the top items the step overwrites
  bool step = true;             // false: time the restoring alone
};

std::vector<TStepCase> StepCases(const TSizes& sizes) {
  const int32_t b = 1000;
  const int32_t big = sizes.rollBlock;
  std::string bigRoll = "roll/k=" + std::to_string(big) + ",j=1";
  return {
      {"(restore only)", "dup", b, {N(5), N(3)}, -1, 2, false},
      {"exch", "exch", b, {}, -1, 2},
      {"dup", "dup", b, {}, -1, 0},
      {"pop", "pop", b, {}, -1, 0},
      {"push", "push(7)", b, {}, -1, 0},
      {"copy/k=1", "copy", b, {N(1)}, -1, 1},
      {"copy/k=10", "copy", b, {N(10)}, -1, 1},
      {"copy/k=100", "copy", b, {N(100)}, -1, 1},
      {"index/k=0", "index", b, {N(0)}, -1, 1},
      {"index/k=500", "index", b, {N(500)}, -1, 1},
      {"roll/k=2,j=1", "roll", b, {N(2), N(1)}, -1, 2},
      {"roll/k=100,j=1", "roll", b, {N(100), N(1)}, -1, 2},
      {"roll/k=100,j=-37", "roll", b, {N(100), N(-37)}, -1, 2},
      {"roll/k=1000,j=1", "roll", b, {N(1000), N(1)}, -1, 2},
      {bigRoll, "roll", big, {N(big), N(1)}, -1, 2},
      {"add", "add", b, {N(5), N(3)}, -1, 2},
      {"sub", "sub", b, {N(5), N(3)}, -1, 2},
      {"mul", "mul", b, {N(5), N(3)}, -1, 2},
      {"lt", "lt", b, {N(5), N(3)}, -1, 2},
      {"ge", "ge", b, {N(5), N(3)}, -1, 2},
      {"eq/numbers", "eq", b, {N(5), N(3)}, -1, 2},
      {"ne/marks", "ne", b, {kMark, kMark}, -1, 2},
      {"mark", "mark", b, {}, -1, 0},
      {"counttomark/j=0", "counttomark", b, {kMark}, -1, 0},
      {"counttomark/j=10", "counttomark", b, {}, 10, 0},
      {"counttomark/j=1000", "counttomark", 2 * b, {}, b, 0},
      {"cleartomark/j=10", "cleartomark", b, {}, 10, 0},
      {"cleartomark/j=1000", "cleartomark", 2 * b, {}, b, 0},
      {"jnz/taken", "l: jnz(l)", b, {N(1)}, -1, 0},
      {"jnz/not_taken", "jnz(l) l:", b, {N(0)}, -1, 0},
  };
}

void Steps(benchmark::State& state, const TStepCase& c) {
  TProgram prog;
  if (!LoadText(prog, c.program) || prog.code.size() != 1) {
    return Broken(state, "the program is not one instruction");
  }
  std::vector<TStackItem> items = VariedItems(static_cast<size_t>(c.below), 5);
  // Numbers only below, so that no stray mark shortens a mark search.
  for (TStackItem& item : items) item = N(item.isMark ? 42 : item.number);
  if (c.markDepth >= 0) items[items.size() - 1 - static_cast<size_t>(c.markDepth)] = kMark;
  items.insert(items.end(), c.top.begin(), c.top.end());

  int32_t n = static_cast<int32_t>(items.size());
  TStack initial(n);
  std::copy(items.begin(), items.end(), initial.Items());
  initial.SetCount(n);
  TExecutor ex;
  ex.Start(&prog, initial);

  TStackItem* stackItems = ex.stack.Items();
  const TStackItem* saved = items.data() + (n - c.restore);
  bool ok = true;
  uint64_t before = Allocations();
  for (auto _ : state) {
    if (c.step) ok &= ex.Step();
    ex.stack.SetCount(n);
    for (int32_t i = 0; i < c.restore; ++i) stackItems[n - c.restore + i] = saved[i];
    ex.pc = 0;
    ex.steps = 0;
    benchmark::ClobberMemory();
  }
  AllocationsPerIteration(state, before);
  if (!ok) Broken(state, "the instruction failed");
}

}  // namespace

void RegisterStepBenchmarks(const TSizes& sizes) {
  for (const TStepCase& c : StepCases(sizes)) {
    benchmark::RegisterBenchmark(("Step/" + c.name).c_str(),
                                 [c](benchmark::State& state) { Steps(state, c); });
  }
}

}  // namespace skladar::bench
