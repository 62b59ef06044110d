// SPDX-License-Identifier: MIT
// Counts the heap allocations made through operator new in the benchmark binary.
#ifndef SKLADAR_BENCH_ALLOC_COUNT_H_
#define SKLADAR_BENCH_ALLOC_COUNT_H_

#include <cstdint>

namespace skladar::bench {

// The number of allocations made so far.
uint64_t Allocations();

}  // namespace skladar::bench

#endif  // SKLADAR_BENCH_ALLOC_COUNT_H_
