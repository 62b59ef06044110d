// SPDX-License-Identifier: MIT
#include "grading/exercise.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "base/check.h"
#include "engine/run.h"
#include "grading/class_run.h"
#include "grading/code_page.h"
#include "grading/random.h"
#include "grading/reversal.h"
#include "machine/limits.h"
#include "text/diagnostic.h"
#include "text/reader.h"

namespace skladar {

namespace {

// Builds the built-in reversal exercise and random tests, finds the expected final stacks, and
// turns a passed test into points and a verdict. An exercise gets its tests first;
// CompleteExpected then fills in the expected stacks, by reversing the items itself or by running
// the reference program. RuleScore and CorrectVerdict read the same rules against a bit set of
// executed instructions. Fault texts are returned in UTF-8 and converted where they are printed,
// while verdicts are put together in Windows-1250 from the start.
std::string ItemLimitFault() {
  return "testni skladi naloge imajo skupaj ve\xC4\x8D kot " + std::to_string(kMaxExerciseItems) +
         " elementov";
}

// A test of the built-in reversal exercise.
TExerciseTest ReversalTest(const char* name, const char* stack) {
  TExerciseTest t;
  t.name = name;
  t.stackName = name;
  t.points = 10;
  TReader reader{std::string_view(stack)};
  TDiagnostic error;
  // The stack texts are literals in this program, so one that does not read is a mistake in the
  // code and not in anyone's input.
  bool read = t.stack.ReadFrom(reader, &error);
  SKLADAR_CHECK(read);
  Compact(t.stack);
  return t;
}

// Checks a test stack as Grade does and gives the final stack of a correct reversal. On failure
// prints Grade's message for the test stack to `err`.
bool ReversalOf(const TExerciseTest& t, std::vector<TStackItem>& expected, std::FILE* err) {
  const TStack& s = t.stack;
  if (!CheckReversalStack(s, t.stackName.c_str(), err)) return false;
  // The arithmetic relies on the check above: it needs a number n on top and at least n items
  // under it. For 7 1 2 3 3, c is 5, n is 3 and d is 1, so 7 is kept and the items at 3, 2 and 1
  // follow, which gives 7 3 2 1. With n = 0 just the count goes.
  int32_t c = s.Count();
  int32_t n = s[c - 1].number;
  int32_t d = c - n - 1;
  expected.assign(s.Items(), s.Items() + d);
  for (int32_t j = 0; j < n; ++j) expected.push_back(s[c - 2 - j]);
  return true;
}

// "a", "a in b", "a, b in c": the display names of the instructions of `rules` that `pick` accepts.
template <typename Pick>
std::string InstructionList(const std::vector<TScoreRule>& rules, Pick pick, int& count) {
  // The names keep the order of the rules. OpInfo's result is used unchecked, so a rule must hold
  // a real instruction code.
  std::vector<const char*> names;
  for (const TScoreRule& r : rules) {
    if (pick(r)) names.push_back(OpInfo(r.opcode)->display);
  }
  // The caller needs the number to choose between the singular and the plural of the word before
  // the list.
  count = static_cast<int>(names.size());
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? " in " : ", ";
    list += names[i];
  }
  return list;
}

// "(7/10 točk)." in Windows-1250.
std::string Points(int32_t score, int32_t points) {
  return "(" + std::to_string(score) + "/" + std::to_string(points) + " to\xE8k).";
}

}  // namespace

// The tests come back without expected stacks; CompleteExpected has to run before a result can be
// compared with them.
TExercise ReversalExercise() {
  TExercise ex;
  ex.name = "reverse";
  ex.title = "Obrni elemente pod \xC5\xA1tevcem";
  ex.text =
      "Na vrhu sklada je \xC5\xA1tevilo n. Program naj ga odstrani in obrne vrstni red n elementov "
      "pod njim; globlji elementi naj ostanejo, kot so bili. Re\xC5\xA1itev, ki izvede ukaz mark, "
      "dobi 7 od 10 to\xC4\x8Dk.";
  ex.points = 10;
  ex.judge = TJudge::kReversal;
  // 70 percent of a test's 10 points is the 7 that the text above promises, so the two must change
  // together.
  ex.rules.push_back(TScoreRule{opMark, 70});
  ex.tests.push_back(ReversalTest("three", "1 2 3 3"));
  ex.tests.push_back(ReversalTest("deeper", "7 1 2 3 3"));
  ex.tests.push_back(ReversalTest("none", "5 0"));
  ex.tests.push_back(ReversalTest("marks", "mark 4 1"));
  ex.tests.push_back(ReversalTest("long", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 20"));
  TTestGenerator gen;
  gen.count = 5;
  gen.nMin = 0;
  gen.nMax = 30;
  gen.valueMin = -1000;
  gen.valueMax = 1000;
  gen.belowMin = 0;
  gen.belowMax = 3;
  // The seed settles the five generated stacks. Another seed, or another order of draws in
  // GenerateTests, gives the exercise different tests.
  gen.seed = 15;
  gen.points = 10;
  for (TExerciseTest& t : GenerateTests(gen)) ex.tests.push_back(std::move(t));
  return ex;
}

std::vector<TExerciseTest> GenerateTests(const TTestGenerator& gen) {
  std::vector<TExerciseTest> tests;
  TSplitMix64 rng(gen.seed);
  for (int32_t i = 0; i < gen.count; ++i) {
    // The order of the draws decides which stacks a seed gives: first below, then n, then the
    // items from the bottom up. Moving, adding or dropping a draw changes every later value of the
    // generator.
    int32_t below = rng.Between(gen.belowMin, gen.belowMax);
    int32_t n = rng.Between(gen.nMin, gen.nMax);
    int32_t items = below + n + (gen.countOnTop ? 1 : 0);
    TExerciseTest t;
    t.name = gen.name + "-" + std::to_string(i + 1);
    t.stackName = t.name;
    t.points = gen.points;
    t.visibility = gen.visibility;
    t.feedback = gen.feedback;
    t.generator = gen.name;
    t.stack.Reset(items);
    for (int32_t k = 0; k < below + n; ++k) {
      bool deep = k < below && gen.ownBelowValues;
      // With markPercent 0 the first condition stops before a number is drawn, so generators
      // without marks keep their sequence. At 25 the draws 0 to 24 give a mark, which is 25 of 100
      // values, and a mark draws no value of its own.
      if (gen.markPercent > 0 && rng.Between(0, 99) < gen.markPercent) {
        t.stack[k] = TStackItem::Mark();
        continue;
      }
      t.stack[k] = TStackItem::Number(deep ? rng.Between(gen.belowValueMin, gen.belowValueMax)
                                           : rng.Between(gen.valueMin, gen.valueMax));
    }
    // With below = 2 and n = 3 the items fill places 0 to 4 and the count goes to place 5, the
    // last of the 6 reserved above.
    if (gen.countOnTop) t.stack[below + n] = TStackItem::Number(n);
    t.stack.SetCount(items);
    tests.push_back(std::move(t));
  }
  return tests;
}

const char* VisibilityName(TVisibility v) {
  switch (v) {
    case TVisibility::kVisible:
      return "visible";
    case TVisibility::kHidden:
      return "hidden";
    case TVisibility::kAfterDueDate:
      return "after_due_date";
    case TVisibility::kAfterPublished:
      // This value leaves the switch for the return at the end, so the function has a result on
      // every path.
      break;
  }
  return "after_published";
}

bool CompleteExpected(TExercise& ex, std::FILE* err) {
  // The total starts with the test stacks and the expected stacks already given; below, each stack
  // found by the reference program is added to it.
  int64_t items = ExerciseItems(ex);
  for (TExerciseTest& t : ex.tests) {
    // The reversal judge works out the expected stack anew even when the test has one, and does
    // not look at the reference program.
    if (ex.judge == TJudge::kReversal) {
      if (!ReversalOf(t, t.expected, err)) return false;
      t.hasExpected = true;
      continue;
    }
    if (t.hasExpected) continue;
    std::string name = Utf8ToCp1250(t.name);
    std::string at = t.origin.empty() ? std::string() : t.origin + ": ";
    if (ex.reference == nullptr) {
      std::fprintf(err,
                   "%sTest \"%s\" nima pri\xE8"
                   "akovanega sklada, naloga pa nima referen\xE8nega programa.\n",
                   at.c_str(), name.c_str());
      return false;
    }
    TRunOutcome run = RunOnStack(*ex.reference, t.stack, ex.maxSteps);
    if (run.end != TStop::kEnded) {
      std::fprintf(err,
                   "%sReferen\xE8ni program \"%s\" se na testu \"%s\" ne izvede do konca: %s\n",
                   at.c_str(), ex.referenceName.c_str(), name.c_str(), run.message.c_str());
      return false;
    }
    // The size has to be read before run.final is moved into the test. Checking after every run
    // stops the loop at the first result that goes over the limit, before more memory is filled.
    items += static_cast<int64_t>(run.final.size());
    if (items > kMaxExerciseItems) {
      std::fprintf(err, "%s%s\n", at.c_str(), Utf8ToCp1250(ItemLimitFault()).c_str());
      return false;
    }
    t.expected = std::move(run.final);
    t.hasExpected = true;
  }
  return true;
}

int64_t ExerciseItems(const TExercise& ex) {
  int64_t items = 0;
  for (const TExerciseTest& t : ex.tests) {
    items += t.stack.Count();
    if (t.hasExpected) items += static_cast<int64_t>(t.expected.size());
  }
  return items;
}

std::string ExerciseLimitFault(const TExercise& ex) {
  if (ExerciseItems(ex) > kMaxExerciseItems) return ItemLimitFault();
  // The sum is kept in 64 bits so that it can pass the 32-bit limit and be noticed: 2148 tests of
  // 1000000 points give 2148000000, more than 2147483647.
  int64_t points = 0;
  for (const TExerciseTest& t : ex.tests) points += t.points;
  if (points > INT32_MAX) {
    return "testi naloge dajo skupaj ve\xC4\x8D kot " + std::to_string(INT32_MAX) + " to\xC4\x8Dk";
  }
  return "";
}

bool CheckExerciseLimits(const TExercise& ex, const std::string& name, std::FILE* err) {
  std::string fault = ExerciseLimitFault(ex);
  if (fault.empty()) return true;
  std::fprintf(err, "Naloga \"%s\": %s.\n", name.c_str(), Utf8ToCp1250(fault).c_str());
  return false;
}

std::string TestNameFault(const std::string& name) {
  if (name.empty()) return "ime testa je prazno";
  for (const char* column : {"submission", "score", "max_score"}) {
    if (name == column) {
      return "ime testa \"" + name + "\" je ime stolpca izida (submission, score, max_score)";
    }
  }
  // The bytes are taken as unsigned because the letters of UTF-8 outside ASCII use bytes from 0x80
  // up. As signed characters these would be negative, and a name with such a letter would be
  // refused as if it held a control character.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return "ime testa vsebuje kontrolni znak";
  }
  return "";
}

void Compact(TStack& stack) {
  // A stack without spare room is left alone; otherwise its items move to a new one of the exact
  // size.
  if (stack.MaxSize() == stack.Count()) return;
  TStack exact(stack.Count());
  std::copy(stack.Items(), stack.Items() + stack.Count(), exact.Items());
  exact.SetCount(stack.Count());
  stack = std::move(exact);
}

int32_t RuleScore(const TExercise& ex, int32_t points, uint32_t used) {
  int64_t score = points;
  for (const TScoreRule& r : ex.rules) {
    // The division rounds down after each rule, so the order of the rules can matter: 3 points
    // with 50 and then 70 percent become 1 and then 0, but with 70 first they become 2 and then 1.
    // The product is formed in 64 bits, since a large score times 100 would not fit in 32.
    if ((used & OpcodeBit(r.opcode)) != 0) score = score * r.percent / 100;
  }
  return static_cast<int32_t>(score);
}

std::string CorrectVerdict(const TExercise& ex, int32_t score, int32_t points, uint32_t used) {
  if (ex.rules.empty()) return "Tvoja re\x9Aitev je pravilna " + Points(score, points);
  int count = 0;
  std::string usedList = InstructionList(
      ex.rules, [&](const TScoreRule& r) { return (used & OpcodeBit(r.opcode)) != 0; }, count);
  // Executed instructions that have a rule are named even if the rule takes nothing away, as one
  // of 100 percent does.
  if (count > 0) {
    return "Tvoja resitev je pravilna, vendar je izvedla tudi " +
           std::string(count == 1 ? "ukaz " : "ukaze ") + usedList + " " + Points(score, points);
  }
  // None of the instructions with a rule was executed, so all of them are listed as avoided. This
  // call overwrites count, which now chooses the word form for the whole list.
  std::string all = InstructionList(
      ex.rules, [](const TScoreRule&) { return true; }, count);
  return "Tvoja re\x9Aitev je pravilna in ne uporablja " +
         std::string(count == 1 ? "ukaza " : "ukazov ") + all + " " + Points(score, points);
}

}  // namespace skladar
