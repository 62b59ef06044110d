// SPDX-License-Identifier: MIT
// The benchmark binary's parts: each file registers its benchmarks at the sizes asked for.
#ifndef SKLADAR_BENCH_BENCH_H_
#define SKLADAR_BENCH_BENCH_H_

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace skladar::bench {

// The sizes of one run: the full ones, or tiny ones that only prove the benchmarks still work.
struct TSizes {
  int32_t traceItems;   // the stack of a trace line
  int32_t rollBlock;    // the block of the largest roll
  int32_t readItems;    // the items of a stack description file
  size_t programBytes;  // the size of a loaded program
};

void RegisterTraceBenchmarks(const TSizes& sizes);
void RegisterStepBenchmarks(const TSizes& sizes);
void RegisterLoadBenchmarks(const TSizes& sizes);
void RegisterSessionBenchmarks(const TSizes& sizes);

// Marks the benchmark as broken: its figures would mean nothing. The binary then exits with 1.
void Broken(benchmark::State& state, const std::string& why);

// Adds the counter `name`: the time per iteration divided by `perIteration`, in seconds (shown
// with its SI prefix, "12.3n" being 12.3 ns).
void TimePer(benchmark::State& state, const char* name, double perIteration);

// Adds the counter "allocs": heap allocations per iteration, given the count before the loop.
void AllocationsPerIteration(benchmark::State& state, uint64_t before);

}  // namespace skladar::bench

#endif  // SKLADAR_BENCH_BENCH_H_
