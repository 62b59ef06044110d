// SPDX-License-Identifier: MIT
// skladar_bench: the in-process benchmarks. "--tiny" runs them at tiny sizes; every other argument
// goes to Google Benchmark.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/alloc_count.h"
#include "bench/bench.h"

namespace skladar::bench {

namespace {

// Registers the benchmarks at full or tiny sizes, runs them and sets the exit status. The helpers
// are called with a benchmark's state; Broken also sets this flag, which main reads after the run
// to return 1.
bool broken = false;

}  // namespace

void Broken(benchmark::State& state, const std::string& why) {
  broken = true;
  std::fprintf(stderr, "skladar_bench: a benchmark is broken: %s\n", why.c_str());
  state.SkipWithError(why.c_str());
}

void TimePer(benchmark::State& state, const char* name, double perIteration) {
  // Inverting the rate gives time / (iterations * perIteration): 1000 iterations in 1 ms with 100
  // items each show 10 ns.
  state.counters[name] = benchmark::Counter(
      perIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void AllocationsPerIteration(benchmark::State& state, uint64_t before) {
  // Read before the counter is added, as that insertion may itself allocate.
  double count = static_cast<double>(Allocations() - before);
  state.counters["allocs"] = benchmark::Counter(count, benchmark::Counter::kAvgIterations);
}

}  // namespace skladar::bench

int main(int argc, char** argv) {
  using namespace skladar::bench;
  TSizes sizes{20000, 20000, 1000000, 10000};
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tiny") == 0) {
      sizes = TSizes{200, 200, 10000, 10000};
    } else {
      // `kept` never passes `i`, so no unread argument is overwritten.
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  RegisterTraceBenchmarks(sizes);
  RegisterStepBenchmarks(sizes);
  RegisterLoadBenchmarks(sizes);
  RegisterSessionBenchmarks(sizes);
  // Takes out the flags it knows; what remains is reported as unrecognized.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return broken ? 1 : 0;
}
