// SPDX-License-Identifier: MIT
#include "similar/normalize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skladar {
namespace {

// Checks Normalize mostly through NormalizedText, so that an expected result reads as a line of
// instructions with "|" between chains. A table covers one rule per case, and three spellings of
// one summing program must come out the same. The remaining tests look at the tokens themselves,
// for what the text form does not show: source lines and the codes that the fingerprints are made
// from.
struct TNormCase {
  const char* name;
  const char* text;
  const char* normalized;
};

// In goto_followed_not_emitted, push(5) jnz(b) emits nothing and sends the walk to b, which gives
// sub; push(1) jnz(a) then leads to add, which stops at b because a jump goes there. Hence "sub |
// add", the reverse of the text's order. In label_between_keeps_pair, the jump to l could arrive
// between push(1) and pop, so the two may not cancel.
const TNormCase kCases[] = {
    {"comments_layout_case", "% a sum\n  PUSH(0)   Exch % start\n\nadd", "push(0) exch add"},
    {"empty", "", ""},
    {"push_pop", "push(1) push(0) pop add", "push(1) add"},
    {"dup_pop", "push(1) dup pop add", "push(1) add"},
    {"exch_exch", "push(1) exch exch add", "push(1) add"},
    {"mark_cleartomark", "mark cleartomark add", "add"},
    {"push0_jnz_never_jumps", "push(0) jnz(x) add x:", "add"},
    {"nested_pairs", "dup dup exch exch pop pop add", "add"},
    {"label_between_keeps_pair", "push(1) l: pop push(1) jnz(l)", "push(1) | pop"},
    {"constants_kept", "push(7) push(-3) add", "push(7) push(-3) add"},
    {"goto_followed_not_emitted", "push(5) jnz(b) a: add b: sub push(1) jnz(a)", "sub | add"},
    {"loop_back_jump", "l: dup jnz(l)", "dup jnz(L1)"},
    {"falls_into_a_target", "dup jnz(x) add x: sub", "dup jnz(L1) add | sub"},
    {"unreached_code_dropped", "push(1) jnz(e) add sub e:", ""},
    {"unused_label_does_not_cut", "add l: sub", "add sub"},
    {"does_not_load_keeps_tokens", "add bogus sub jnz(nowhere) mul", "add sub jnz(?) mul"},
};

class NormalizeTest : public ::testing::TestWithParam<TNormCase> {};

TEST_P(NormalizeTest, Text) {
  EXPECT_EQ(NormalizedText(Normalize(GetParam().text, nullptr)), GetParam().normalized);
}

INSTANTIATE_TEST_SUITE_P(Cases, NormalizeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The example sum written three ways: as shipped, with its labels renamed and its blocks in
// another order (with the jumps that this needs), and with do-nothing pairs put in.
const char kSum[] = "        push(0) exch\n"
                    "loop:   dup jnz(round)\n"
                    "        pop\n"
                    "        push(1) jnz(end)\n"
                    "round:  push(3) push(1) roll\n"
                    "        add\n"
                    "        exch push(1) sub\n"
                    "        push(1) jnz(loop)\n"
                    "end:\n";
// The constants 9 and 2 before the jumps differ from kSum's on purpose: any nonzero push before a
// jnz makes it unconditional, and both are left out of the result. The block Konec is nothing but
// such a jump, so it adds no tokens.
const char kSumReordered[] = "push(0) exch push(9) jnz(Zanka)\n"
                             "Krog: push(3) push(1) roll add exch push(1) sub push(2) jnz(Zanka)\n"
                             "Konec: push(1) jnz(Ven)\n"
                             "Zanka: dup jnz(Krog) pop push(1) jnz(Konec)\n"
                             "Ven:\n";
// Of the three exch in a row the first two cancel and one is left, as in kSum.
const char kSumPadded[] = "push(0) dup pop exch exch exch\n"
                          "l: dup jnz(r) pop push(4) pop push(1) jnz(e)\n"
                          "r: push(3) push(1) roll add exch push(1) sub push(1) jnz(l)\n"
                          "e:\n";

TEST(NormalizeTest, RenamedReorderedAndPaddedCopiesAreTheSame) {
  // Starts as false, so the check below passes only if Normalize sets it.
  bool loaded = false;
  std::string shipped = NormalizedText(Normalize(kSum, &loaded));
  EXPECT_TRUE(loaded);
  // The jump shows L2 because the loop head took number 1 when the first chain fell into it. In
  // kSumReordered the head also gets 1, there from the jump to Zanka.
  EXPECT_EQ(shipped, "push(0) exch | dup jnz(L2) pop | push(3) push(1) roll add exch push(1) sub");
  EXPECT_EQ(NormalizedText(Normalize(kSumReordered, nullptr)), shipped);
  EXPECT_EQ(NormalizedText(Normalize(kSumPadded, nullptr)), shipped);
}

TEST(NormalizeTest, TokensKeepTheirLinesAndWhereChainsBegin) {
  std::vector<TNormToken> tokens = Normalize(kSumReordered, nullptr);
  // Guards the indexing below, which reads up to tokens[2].
  ASSERT_GE(tokens.size(), 4u);
  EXPECT_EQ(tokens[0].firstLine, 1);  // push(0)
  EXPECT_FALSE(tokens[0].joinsPrevious);
  EXPECT_TRUE(tokens[1].joinsPrevious);
  EXPECT_EQ(tokens[2].firstLine, 4);  // dup, reached by the jump
  EXPECT_FALSE(tokens[2].joinsPrevious);
}

TEST(NormalizeTest, CodesTellInstructionsAndConstantsButNotLabelNumbers) {
  std::vector<TNormToken> a =
      Normalize("push(1) push(2) dup jnz(x) add x: sub l: dup jnz(l)", nullptr);
  // Fixes the layout first, as the indexes below depend on it: a[3] and a[7] are the two jnz, with
  // labels 1 and 2.
  ASSERT_EQ(NormalizedText(a), "push(1) push(2) dup jnz(L1) add | sub | dup jnz(L2)");
  EXPECT_NE(a[0].Code(), a[1].Code());
  EXPECT_NE(a[2].Code(), a[3].Code());
  // Equal although the labels differ, so a copied block keeps its hashes when the code around it
  // shifts the numbering.
  EXPECT_EQ(a[3].Code(), a[7].Code());
}

}  // namespace
}  // namespace skladar
