// SPDX-License-Identifier: MIT
// A small pseudo-random generator that gives the same numbers on every platform.
#ifndef SKLADAR_GRADING_RANDOM_H_
#define SKLADAR_GRADING_RANDOM_H_

#include <cstdint>

namespace skladar {

// SplitMix64: 64-bit state, exact unsigned arithmetic only, so a seed gives the same sequence with
// every compiler, library and processor (unlike the distributions of <random>).
class TSplitMix64 {
 public:
  explicit TSplitMix64(uint64_t seed) : state(seed) {}

  // The next 64 random bits.
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

  // A number from `lo` to `hi`, both included; `lo` must not exceed `hi`.
  int32_t Between(int32_t lo, int32_t hi) {
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int32_t>(lo + static_cast<int64_t>(Next() % span));
  }

 private:
  uint64_t state;
};

}  // namespace skladar

#endif  // SKLADAR_GRADING_RANDOM_H_
