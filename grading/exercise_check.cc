// SPDX-License-Identifier: MIT
#include "grading/exercise_check.h"

#include <cstddef>
#include <vector>

#include "grading/class_grade.h"
#include "grading/class_run.h"
#include "grading/code_page.h"
#include "grading/formats/report.h"

namespace skladar {

namespace {

// Checks an exercise against itself and reports in UTF-8, with a line for each test and generator
// and a summary at the end. CheckExercise has TestFault run the reference program on a test stack
// and SameAgain draw a generator's tests a second time. A failed check is counted and the loop
// goes on, so one report shows every test that fails. The result is true when both counts stay at
// zero.
constexpr char kOk[] = "v redu  ";
constexpr char kBad[] = "NAPAKA  ";

std::vector<TStackItem> Items(const TStack& s) {
  return std::vector<TStackItem>(s.Items(), s.Items() + s.Count());
}

// The verdict on one test; empty when it holds.
std::string TestFault(const TExercise& ex, const TExerciseTest& t, int32_t& steps) {
  // Set first, so that the caller reads 0 when there is no program to run.
  steps = 0;
  if (ex.reference == nullptr) return "";
  TRunOutcome run = RunOnStack(*ex.reference, t.stack, ex.maxSteps);
  steps = run.steps;
  // This check comes before the comparison, because a run that was stopped has not left its final
  // stack.
  if (run.end != TStop::kEnded) {
    return "referen\xC4\x8Dni program se ne izvede do konca: " + Cp1250ToUtf8(run.message);
  }
  // A negative position means that the two stacks do not differ.
  if (t.hasExpected && FirstDifference(run.final, t.expected) >= 0) {
    return "pri\xC4\x8D"
           "akovani sklad " +
           StackText(t.expected) + " ni kon\xC4\x8Dni sklad referen\xC4\x8Dnega programa " +
           StackText(run.final);
  }
  // Doubling in 64 bits cannot overflow. With a limit of 1000, 500 steps pass and 501 are
  // reported.
  if (int64_t{run.steps} * 2 > ex.maxSteps) {
    return "referen\xC4\x8Dni program porabi " + std::to_string(run.steps) +
           " korakov, ve\xC4\x8D kot polovico omejitve " + std::to_string(ex.maxSteps);
  }
  return "";
}

// Whether `gen` makes the tests of `ex` that it made before once more.
bool SameAgain(const TExercise& ex, const TTestGenerator& gen) {
  std::vector<TExerciseTest> again = GenerateTests(gen);
  // Counts this generator's tests alone, so the k-th of them is compared with the k-th new one.
  // The tests must therefore still stand in the order in which they were made.
  size_t k = 0;
  for (const TExerciseTest& t : ex.tests) {
    if (t.generator != gen.name || k >= again.size()) continue;
    const TExerciseTest& a = again[k++];
    if (a.name != t.name || Items(a.stack) != Items(t.stack)) return false;
  }
  return true;
}

}  // namespace

bool CheckExercise(const TExercise& ex, std::string& out) {
  size_t bad = 0;
  for (const TExerciseTest& t : ex.tests) {
    int32_t steps = 0;
    std::string fault = TestFault(ex, t, steps);
    if (!fault.empty()) {
      ++bad;
      out += kBad + t.name + ": " + fault + "\n";
    } else if (ex.reference == nullptr) {
      out += kOk + t.name +
             (ex.judge == TJudge::kReversal ? ": pri\xC4\x8D"
                                              "akovani sklad je obrat\n"
                                            : ": pri\xC4\x8D"
                                              "akovani sklad je podan\n");
    } else {
      out += kOk + t.name + ": " + std::to_string(steps) + " korakov\n";
    }
  }
  size_t badGenerators = 0;
  for (const TTestGenerator& gen : ex.generators) {
    if (SameAgain(ex, gen)) {
      // The conversion to std::string is needed because two character arrays cannot be joined with
      // +.
      out += kOk + std::string("tvorjeni testi \"") + gen.name + "\" so ob drugi tvorbi enaki\n";
    } else {
      ++badGenerators;
      out += kBad + std::string("tvorjeni testi \"") + gen.name +
             "\" so ob drugi tvorbi druga\xC4\x8Dni\n";
    }
  }
  out += "Naloga \"" + ex.name + "\" (testov: " + std::to_string(ex.tests.size()) + "): ";
  if (bad == 0 && badGenerators == 0) {
    out += ex.reference == nullptr ? "ni referen\xC4\x8Dnega programa, vse drugo je v redu.\n"
                                   : "referen\xC4\x8Dni program opravi vse.\n";
    return true;
  }
  out += "ni v redu: " + std::to_string(bad);
  if (badGenerators > 0)
    out += ", tvorjenih testov, ki niso enaki: " + std::to_string(badGenerators);
  out += ".\n";
  return false;
}

}  // namespace skladar
