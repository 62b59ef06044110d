// SPDX-License-Identifier: MIT
// An exercise for a class: its texts, its test stacks, what a correct result is, and its rules.
#ifndef SKLADAR_GRADING_EXERCISE_H_
#define SKLADAR_GRADING_EXERCISE_H_

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "machine/item.h"
#include "machine/limits.h"
#include "machine/stack.h"
#include "text/instruction.h"
#include "text/program.h"

namespace skladar {

// Who sees the details of a test (its stacks and messages) in the outputs meant for students, in
// the words of Gradescope's results: the stacks of any test that is not kVisible are never shown
// there, only its name, result and points.
enum class TVisibility {
  kVisible,         // "visible": shown at once (the default)
  kHidden,          // "hidden": never shown to the student
  kAfterDueDate,    // "after_due_date": shown after the due date
  kAfterPublished,  // "after_published": shown once the grades are published
};

// The name of `v` as the exercise file and Gradescope's results spell it.
const char* VisibilityName(TVisibility v);

// One test: a stack that a submission starts from, and the final stack it must leave.
struct TExerciseTest {
  std::string name;  // UTF-8; names the test in every output
  int32_t points = 0;
  TStack stack;
  std::string stackName;       // how messages name the test stack: its file, or the test's name
  std::string origin;          // where the test was given ("file:line"), for messages; may be empty
  std::string expectedFile;    // the file that gave `expected`, if a file did
  bool hasExpected = false;    // whether `expected` holds the final stack of a correct result
  bool givenExpected = false;  // whether the exercise gave `expected` (no judge found it)
  std::vector<TStackItem> expected;  // bottom first
  TVisibility visibility = TVisibility::kVisible;
  std::string feedback;   // UTF-8, the teacher's words shown when the test is not passed
  std::string generator;  // the name of the generator that made the test, empty if none did
};

// Executing `opcode` at least once leaves `percent` of a passed test's points.
struct TScoreRule {
  TOpcode opcode = opNone;
  int32_t percent = 100;
};

// How a correct result is found for a test without an expected stack.
enum class TJudge {
  kReference,  // the final stack of the reference program run on the test stack
  kReversal,   // the reversal exercise: the count on top removed and the items below it reversed
};

// Tests drawn at random: `count` stacks of `below` deeper items, `n` items and the count n on
// top, with values in [valueMin, valueMax] (the deeper items in their own range when it is given);
// each item other than the count is a mark with a chance of `markPercent` in a hundred. Without
// `countOnTop` the stack ends with its n items. The same seed gives the same stacks everywhere, and
// a generator that uses none of the later fields draws what it drew before they existed.
struct TTestGenerator {
  std::string name = "random";  // the tests are named name-1, name-2, ...
  int32_t count = 0;
  int32_t nMin = 0, nMax = 0;
  int32_t valueMin = 0, valueMax = 0;
  int32_t belowMin = 0, belowMax = 0;
  bool ownBelowValues = false;  // whether the deeper items take their values from the range below
  int32_t belowValueMin = 0, belowValueMax = 0;
  int32_t markPercent = 0;
  bool countOnTop = true;
  uint64_t seed = 0;
  int32_t points = 0;
  TVisibility visibility = TVisibility::kVisible;
  std::string feedback;
};

// An exercise. It is read-only while submissions are graded, so any number of threads may share
// it.
struct TExercise {
  std::string name;     // a short identifier
  std::string title;    // UTF-8
  std::string text;     // UTF-8, for the students
  int32_t points = 10;  // the points of a test that does not say
  std::vector<TExerciseTest> tests;
  std::vector<TScoreRule> rules;
  TJudge judge = TJudge::kReference;
  std::shared_ptr<const TProgram> reference;  // null when every test has its expected stack
  std::string referenceName;                  // the reference program's file
  int32_t maxSteps = kMaxSteps;               // the most steps a run of a test may execute
  std::vector<TTestGenerator> generators;     // those that made tests, in the file's order
};

// The most steps an exercise may allow a run.
constexpr int32_t kMaxExerciseSteps = 10000000;

// The largest number of points one test may give.
constexpr int32_t kMaxTestPoints = 1000000;

// The most stack items that the tests of one exercise may hold together: their test stacks and
// their expected stacks, those that a reference program finds included. It bounds the memory of an
// exercise (each item takes 8 bytes, twice: once on the test stack and once expected).
constexpr int64_t kMaxExerciseItems = 10000000;

// The items that the test stacks and the expected stacks of `ex` hold together.
int64_t ExerciseItems(const TExercise& ex);

// What is wrong with the limits of the whole exercise, in UTF-8 without a line break: more than
// kMaxExerciseItems items, or points that add up to more than a 32-bit score holds. Empty when
// nothing is.
std::string ExerciseLimitFault(const TExercise& ex);

// Prints "Naloga "name": " and ExerciseLimitFault(ex) (Windows-1250) to `err` and returns false
// when the exercise breaks a limit; true otherwise.
bool CheckExerciseLimits(const TExercise& ex, const std::string& name, std::FILE* err);

// What is wrong with `name` as the name of a test, in UTF-8 without a line break: empty, equal to
// a fixed column of the outputs (submission, score, max_score), or holding a control character
// (which would break a line of the table or of the CSV header). Empty when nothing is.
std::string TestNameFault(const std::string& name);

// Gives `stack` a capacity of its item count: a test stack holds no room for a run, which makes its
// own when it starts.
void Compact(TStack& stack);

// The reversal exercise, built in: the same as examples/exercises/reverse.toml, judged as Grade
// judges.
TExercise ReversalExercise();

// The tests that `gen` describes.
std::vector<TExerciseTest> GenerateTests(const TTestGenerator& gen);

// Gives every test of `ex` without an expected stack the one its judge finds. On failure (a test
// stack the reversal judge refuses, a reference program that does not run to its end, no way to
// find a result) prints one message to `err` and returns false.
bool CompleteExpected(TExercise& ex, std::FILE* err);

// The points that a passed test worth `points` keeps after the rules of `ex`, when `used` has bit k
// set for every instruction code k executed.
int32_t RuleScore(const TExercise& ex, int32_t points, uint32_t used);

// The verdict for a correct result, in Windows-1250 without a line break: for the reversal
// exercise's single mark rule and 10 points, the words of Grade's report.
std::string CorrectVerdict(const TExercise& ex, int32_t score, int32_t points, uint32_t used);

// The bit of `op` in a set of used instructions.
inline uint32_t OpcodeBit(int op) { return uint32_t{1} << op; }

}  // namespace skladar

#endif  // SKLADAR_GRADING_EXERCISE_H_
