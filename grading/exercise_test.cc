// SPDX-License-Identifier: MIT
#include "grading/exercise.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grading/code_page.h"

namespace skladar {
namespace {

// Checks how score rules change the points of a correct solution and the wording of its verdict.
// Each case of the first test turns its instructions into a bit mask, gets a score from RuleScore
// and hands that score with the same mask to CorrectVerdict. The second test gives every opcode a
// rule and looks at both ends of the long list of names that results.
TEST(ExerciseRules, ScoresAndVerdicts) {
  struct Case {
    std::vector<TScoreRule> rules;
    std::vector<TOpcode> used;
    int32_t points;
    int32_t score;
    const char* verdict;  // UTF-8
  } cases[] = {
      {{}, {opMark}, 10, 10, "Tvoja rešitev je pravilna (10/10 točk)."},
      {{{opMark, 70}},
       {opDup},
       10,
       10,
       "Tvoja rešitev je pravilna in ne uporablja ukaza mark (10/10 točk)."},
      {{{opMark, 70}},
       {opMark},
       10,
       7,
       "Tvoja resitev je pravilna, vendar je izvedla tudi ukaz mark (7/10 točk)."},
      {{{opMark, 70}},
       {opMark},
       5,
       3,  // rounded down
       "Tvoja resitev je pravilna, vendar je izvedla tudi ukaz mark (3/5 točk)."},
      {{{opMark, 50}, {opRoll, 50}, {opMul, 0}},
       {},
       8,
       8,
       "Tvoja rešitev je pravilna in ne uporablja ukazov mark, roll in mul (8/8 točk)."},
      {{{opMark, 50}, {opRoll, 50}, {opMul, 0}},
       {opRoll, opMark},
       8,
       2,  // the rules multiply
       "Tvoja resitev je pravilna, vendar je izvedla tudi ukaze mark in roll (2/8 točk)."},
      {{{opMark, 50}, {opRoll, 50}, {opMul, 0}},
       {opMul},
       8,
       0,
       "Tvoja resitev je pravilna, vendar je izvedla tudi ukaz mul (0/8 točk)."},
      {{{opMark, 100}},
       {opMark},
       1000000,
       1000000,
       "Tvoja resitev je pravilna, vendar je izvedla tudi ukaz mark (1000000/1000000 točk)."},
  };
  for (const Case& c : cases) {
    TExercise ex;
    ex.rules = c.rules;
    uint32_t used = 0;
    // The mask drops the order of the instructions, so {opRoll, opMark} must still give "mark in
    // roll".
    for (TOpcode op : c.used) used |= OpcodeBit(op);
    int32_t score = RuleScore(ex, c.points, used);
    EXPECT_EQ(score, c.score) << c.verdict;
    // The verdict is in Windows-1250; converting it lets the table hold UTF-8 text.
    EXPECT_EQ(Cp1250ToUtf8(CorrectVerdict(ex, score, c.points, used)), c.verdict);
  }
}

TEST(ExerciseRules, EveryInstructionInARuleIsNamed) {
  TExercise ex;
  uint32_t used = 0;
  for (int op = 1; op <= kOpcodeCount; ++op) {
    // At 100 percent a rule takes no points away, so the verdict still says 10/10.
    ex.rules.push_back(TScoreRule{static_cast<TOpcode>(op), 100});
    used |= OpcodeBit(op);
  }
  std::string verdict = CorrectVerdict(ex, 10, 10, used);
  EXPECT_NE(verdict.find("exch, dup, pop"), std::string::npos) << verdict;
  // The verdict is searched unconverted here, so č is the single byte E8.
  EXPECT_NE(verdict.find("cleartomark in jnz (10/10 to\xE8k)."), std::string::npos) << verdict;
}

}  // namespace
}  // namespace skladar
