// SPDX-License-Identifier: MIT
#include "similar/fingerprint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace skladar {
namespace {

// Checks winnowing on tables of hand-written hashes, and k-grams on small programs that first go
// through Normalize. The winnowing cases compare hash and position, while the k-gram cases compare
// only counts, so that no hash value is fixed in the tests. The last tests cover what the
// comparison relies on: equal code hashes alike, order and constants matter, and a long enough
// shared run leaves a common fingerprint.
struct TWinnowCase {
  const char* name;
  std::vector<uint64_t> hashes;
  int window;
  std::vector<TFingerprint> kept;
};

bool operator==(const TFingerprint& x, const TFingerprint& y) {
  return x.hash == y.hash && x.position == y.position;
}

// The example from the winnowing paper's figure, and the edges.
const TWinnowCase kWinnowCases[] = {
    {"paper",
     {77, 74, 42, 17, 98, 50, 17, 98, 8, 88, 67, 39, 77, 74, 42, 17, 98},
     4,
     {{17, 3}, {17, 6}, {8, 8}, {39, 11}, {17, 15}}},
    {"rightmost_of_equal", {5, 5, 5, 5}, 2, {{5, 1}, {5, 2}, {5, 3}}},
    {"fewer_than_a_window", {9, 3, 7}, 4, {{3, 1}}},
    {"window_one_keeps_all", {4, 2, 4}, 1, {{4, 0}, {2, 1}, {4, 2}}},
    {"empty", {}, 4, {}},
};

class WinnowTest : public ::testing::TestWithParam<TWinnowCase> {};

TEST_P(WinnowTest, Kept) {
  std::vector<TFingerprint> got = Winnow(GetParam().hashes, GetParam().window);
  // Stops the test on a size mismatch, since the loop below indexes the expected list by got's
  // size.
  ASSERT_EQ(got.size(), GetParam().kept.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(got[i] == GetParam().kept[i]) << i << ": " << got[i].hash << "@" << got[i].position;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WinnowTest, ::testing::ValuesIn(kWinnowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The counts refer to the normalised tokens, not to the words in the text. In chains_apart the
// jump to l cuts the code into two chains of three and the closing push and jnz vanish, so k 3
// gives 2 k-grams; one joined chain of six would give 4.
struct TGramCase {
  const char* name;
  const char* text;
  int k;
  size_t count;  // how many k-grams
};

const TGramCase kGramCases[] = {
    {"longer_than_k", "add sub mul dup pop exch", 3, 2},  // dup pop goes: add sub mul exch
    {"exactly_k", "add sub mul", 3, 1},
    {"shorter_than_k_is_one", "add", 5, 1},
    {"chains_apart", "add sub mul l: add sub mul push(1) jnz(l)", 3, 2},
    {"empty", "% nothing", 3, 0},
};

class KGramTest : public ::testing::TestWithParam<TGramCase> {};

TEST_P(KGramTest, Count) {
  EXPECT_EQ(KGrams(Normalize(GetParam().text, nullptr), GetParam().k).size(), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Cases, KGramTest, ::testing::ValuesIn(kGramCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KGramTest, SameTokensSameHashesAndOrderCounts) {
  // Three tokens with k 3 make a single k-gram, so each list holds one hash and a differs from c
  // by order alone.
  std::vector<uint64_t> a = Hashes(KGrams(Normalize("add sub mul", nullptr), 3));
  std::vector<uint64_t> b = Hashes(KGrams(Normalize("ADD % x\n sub mul", nullptr), 3));
  std::vector<uint64_t> c = Hashes(KGrams(Normalize("sub add mul", nullptr), 3));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // Constants count.
  EXPECT_NE(Hashes(KGrams(Normalize("push(1) add", nullptr), 2)),
            Hashes(KGrams(Normalize("push(2) add", nullptr), 2)));
}

TEST(KGramTest, SharedRunOfWindowPlusKMinusOneGivesACommonFingerprint) {
  // Two programs around a common run of 8 tokens (window 4, k 5).
  const std::string common = "push(3) push(1) roll add exch push(1) sub mul ";
  // The run's 8 tokens hold 8 - 5 + 1 = 4 k-grams, exactly one window of 4. They start at token 3
  // here and at token 1 in b, but their hashes are the same, so that window has the same smallest
  // hash in both.
  std::vector<uint64_t> a = Hashes(KGrams(Normalize("dup dup add " + common + "lt", nullptr), 5));
  std::vector<uint64_t> b = Hashes(KGrams(Normalize("gt " + common + "eq eq eq", nullptr), 5));
  std::set<uint64_t> inB;
  // Only hashes are compared, because the positions differ between the two programs.
  for (const TFingerprint& f : Winnow(b, 4)) inB.insert(f.hash);
  bool shared = false;
  for (const TFingerprint& f : Winnow(a, 4)) shared = shared || inB.count(f.hash) > 0;
  EXPECT_TRUE(shared);
}

}  // namespace
}  // namespace skladar
