// SPDX-License-Identifier: MIT
#include "grading/random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace skladar {
namespace {

TEST(SplitMix64, GivesTheReferenceSequence) {
  // The first outputs of SplitMix64 from the state 0, as its authors' code gives them.
  TSplitMix64 rng(0);
  EXPECT_EQ(rng.Next(), 0xE220A8397B1DCDAFu);
  EXPECT_EQ(rng.Next(), 0x6E789E6AA1B965F4u);
  EXPECT_EQ(rng.Next(), 0x06C45D188009454Fu);
}

TEST(SplitMix64, BetweenStaysInItsBoundsAndReachesThem) {
  TSplitMix64 rng(42);
  bool sawLo = false, sawHi = false;
  for (int i = 0; i < 1000; ++i) {
    int32_t v = rng.Between(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 2);
    sawLo = sawLo || v == -2;
    sawHi = sawHi || v == 2;
  }
  EXPECT_TRUE(sawLo && sawHi);
}

TEST(SplitMix64, BetweenOverTheWholeRangeIsTheDrawsLowThirtyTwoBits) {
  // 2^32 values: the span does not overflow, and a draw maps to INT32_MIN plus its low 32 bits.
  TSplitMix64 zero(0);
  EXPECT_EQ(zero.Between(INT32_MIN, INT32_MAX), -81932881);  // 0xE220A8397B1DCDAF
  TSplitMix64 rng(42), twin(42);
  bool sawNegative = false, sawPositive = false;
  for (int i = 0; i < 100; ++i) {
    int32_t v = rng.Between(INT32_MIN, INT32_MAX);
    int64_t low = static_cast<int64_t>(twin.Next() & 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<int64_t>(v), static_cast<int64_t>(INT32_MIN) + low);
    sawNegative = sawNegative || v < 0;
    sawPositive = sawPositive || v > 0;
    EXPECT_EQ(rng.Between(7, 7), 7);  // one value, still one draw
    twin.Next();
  }
  EXPECT_TRUE(sawNegative && sawPositive);
}

}  // namespace
}  // namespace skladar
