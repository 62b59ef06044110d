// SPDX-License-Identifier: MIT
#include "grading/class_grade.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "grading/code_page.h"
#include "grading/exercise.h"
#include "grading/exercise_file.h"
#include "grading/formats/json.h"
#include "grading/grade.h"
#include "grading/random.h"
#include "machine/stack.h"
#include "testing/files.h"
#include "testing/temp_dir.h"
#include "testing/temp_file.h"

namespace skladar {
namespace {

// Checks the class grader from several sides: against fixed scores of the shipped examples,
// against the single-submission Grade, and against itself with different numbers of threads. Small
// helpers load exercises and make stacks and programs, some of them random but from fixed seeds,
// so a failing round comes back on the next run. A test that starts from ReversalExercise calls
// CompleteExpected before it grades, because the expected stacks are filled in there. Results are
// compared as scores, statuses, messages or whole JSON texts.
const std::string kExamples = std::string(SKLADAR_SOURCE_DIR) + "/examples/";

// Loads a shipped exercise by its file name. EXPECT is used because ASSERT cannot return from a
// function with a result; after a failed read the test goes on with whatever `ex` then holds, and
// the reader's message stands in the log.
TExercise ExerciseFile(const std::string& name) {
  TExercise ex;
  TempFile err;
  bool read = ReadExerciseFile(kExamples + "exercises/" + name, ex, err.get());
  EXPECT_TRUE(read) << err.Contents();
  return ex;
}

// Each row pairs an exercise with a program written for it or for another one, so partial, low and
// zero scores are covered as well as full ones. The maximum is part of the row because it differs:
// the sum exercise gives 95 points, the others 100.
TEST(ShippedExercises, GradeTheExamples) {
  struct Case {
    const char* exercise;
    const char* program;
    int32_t score, maxScore;
  } cases[] = {
      {"reverse.toml", "reverse.txt", 100, 100}, {"reverse.toml", "reverse_mark.txt", 70, 100},
      {"reverse.toml", "sum.txt", 10, 100},      {"sum.toml", "sum.txt", 95, 95},
      {"sum.toml", "max.txt", 10, 95},           {"max.toml", "max.txt", 100, 100},
      {"max.toml", "reverse.txt", 10, 100},      {"max.toml", "countdown.txt", 0, 100},
  };
  for (const Case& c : cases) {
    TExercise ex = ExerciseFile(c.exercise);
    TSubmissionResult r = GradeSubmission(ex, kExamples + c.program);
    EXPECT_EQ(r.score, c.score) << c.exercise << " " << c.program;
    EXPECT_EQ(r.maxScore, c.maxScore) << c.exercise << " " << c.program;
    EXPECT_FALSE(r.unreadable);
  }
}

TEST(ShippedExercises, TheBuiltInReversalIsTheFile) {
  TExercise file = ExerciseFile("reverse.toml");
  TExercise builtIn = ReversalExercise();
  TempFile err;
  // Only the built-in exercise is completed here; the expected stacks of the one read from the
  // file are compared below as the reader left them.
  ASSERT_TRUE(CompleteExpected(builtIn, err.get()));
  EXPECT_EQ(builtIn.name, file.name);
  EXPECT_EQ(builtIn.title, file.title);
  EXPECT_EQ(builtIn.text, file.text);
  // ASSERT rather than EXPECT, since indexing rules[0] after a wrong size would read outside the
  // vector. The same holds for the test counts before the loop.
  ASSERT_EQ(builtIn.rules.size(), 1u);
  ASSERT_EQ(file.rules.size(), 1u);
  EXPECT_EQ(builtIn.rules[0].opcode, file.rules[0].opcode);
  EXPECT_EQ(builtIn.rules[0].percent, file.rules[0].percent);
  ASSERT_EQ(builtIn.tests.size(), file.tests.size());
  for (size_t i = 0; i < file.tests.size(); ++i) {
    const TExerciseTest& a = builtIn.tests[i];
    const TExerciseTest& b = file.tests[i];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.points, b.points);
    // The items are copied into vectors so that the count and every item are compared in one step.
    EXPECT_EQ(std::vector<TStackItem>(a.stack.Items(), a.stack.Items() + a.stack.Count()),
              std::vector<TStackItem>(b.stack.Items(), b.stack.Items() + b.stack.Count()))
        << a.name;
    EXPECT_EQ(a.expected, b.expected) << a.name;
  }
  // Equal fields do not yet prove equal grading, so both exercises also judge the same programs
  // and their whole JSON texts must match.
  for (const char* program : {"reverse.txt", "reverse_mark.txt", "sum.txt", "countdown.txt"}) {
    EXPECT_EQ(JsonSubmission(builtIn, GradeSubmission(builtIn, kExamples + program)),
              JsonSubmission(file, GradeSubmission(file, kExamples + program)))
        << program;
  }
}

// Pins the generator's output for one seed. The count lies last on each stack: "random-1: -7 1 1"
// is -7 below, the single value 1 and then n = 1, while "random-3: -6 0" has one item below and n
// = 0.
TEST(GeneratedTests, TheSameSeedGivesTheSameStacksEverywhere) {
  TTestGenerator gen;
  gen.count = 3;
  gen.nMin = 0;
  gen.nMax = 4;
  gen.valueMin = -9;
  gen.valueMax = 9;
  gen.belowMin = 0;
  gen.belowMax = 1;
  gen.seed = 15;
  std::vector<std::string> shown;
  for (const TExerciseTest& t : GenerateTests(gen)) {
    std::string s = t.name + ":";
    for (int32_t i = 0; i < t.stack.Count(); ++i) s += " " + std::to_string(t.stack[i].number);
    shown.push_back(s);
  }
  // Fixed once from SplitMix64: a change here changes every exercise's generated tests.
  EXPECT_EQ(shown,
            (std::vector<std::string>{"random-1: -7 1 1", "random-2: 5 1", "random-3: -6 0"}));
}

// A random stack of the reversal exercise; one in ten is not a valid test stack.
std::string RandomStack(TSplitMix64& rng) {
  // One item in seven is a mark, the others are numbers from -5 to 5, so marks also turn up among
  // the values to be reversed.
  auto item = [&] {
    return rng.Between(0, 6) == 0 ? std::string("mark") : std::to_string(rng.Between(-5, 5));
  };
  // `below` is drawn before `n`, and this order matters: the seed fixes the sequence of draws, so
  // swapping them changes all later stacks and programs.
  int32_t below = rng.Between(0, 3), n = rng.Between(0, 12);
  std::string s;
  for (int32_t i = 0; i < below + n; ++i) s += item() + " ";
  // Cases 0 to 3 spoil the count on top: no items at all, a mark in its place, a count larger than
  // the items present, or a negative one. With below = 2 and n = 3 there are five items, and case
  // 2 asks for 6 to 8.
  switch (rng.Between(0, 19)) {
    case 0:
      return "";
    case 1:
      return s + "mark";
    case 2:
      return s + std::to_string(below + n + 1 + rng.Between(0, 2));
    case 3:
      return s + std::to_string(-1 - rng.Between(0, 2));
    default:
      return s + std::to_string(n);
  }
}

// A random submission: a reversal (with or without mark, perhaps spoiled) or random instructions.
std::string RandomProgram(TSplitMix64& rng) {
  static const char* const kWords[] = {
      "exch",        "dup",         "pop",     "copy",    "index",   "roll",  "add",
      "sub",         "mul",         "lt",      "gt",      "eq",      "ne",    "mark",
      "counttomark", "cleartomark", "push(0)", "push(1)", "push(2)", "jnz(a)"};
  std::string reverse = ReadFile(kExamples + "reverse.txt");
  switch (rng.Between(0, 9)) {
    case 0:
      return reverse;
    case 1:
      return ReadFile(kExamples + "reverse_mark.txt");
    case 2:
      return "mark cleartomark\n" + reverse;
    case 3:
      // The reversal is followed by one more push, so an otherwise right result gets an extra item
      // on top.
      return reverse + "push(0)\n";
    case 4:
      // The parenthesis stays open, so this submission cannot be loaded.
      return "push(";
    default:
      break;
  }
  // The text always ends with the label a:, which gives jnz(a) a target. With this prefix the
  // label stands at the start as well, so it appears twice.
  std::string p = rng.Between(0, 1) == 0 ? "a: " : "";
  int32_t words = rng.Between(0, 8);
  // The upper bound 19 is the last index of the 20 words; a word added to the list needs a larger
  // bound to be drawn.
  for (int32_t i = 0; i < words; ++i) p += std::string(kWords[rng.Between(0, 19)]) + " ";
  return p + "a:";
}

// Uses Grade as the reference: each round writes a random stack and program, grades them with
// Grade, and then expects the class grader to give the same verdict, score and message for a
// single test of 10 points. Rounds whose stack is refused compare only the refusal.
TEST(ReversalProperty, AgreesWithGradeOnEveryStackAndSubmission) {
  TempDir dir;
  TSplitMix64 rng(2026);
  TExercise file = ExerciseFile("reverse.toml");
  int judged = 0;
  for (int round = 0; round < 400; ++round) {
    std::string stackPath = dir.Write("test.stack", RandomStack(rng));
    std::string program = dir.Write("program.txt", RandomProgram(rng));
    std::string reportPath = dir / "report.txt";
    // Starts at -1 so that a score which Grade failed to write cannot pass for a real 0.
    int32_t gradeScore = -1;
    bool correct = Grade(stackPath.c_str(), program.c_str(), reportPath.c_str(), 0, &gradeScore);
    std::string report = ReadFile(reportPath);

    TExercise ex = ReversalExercise();
    ex.tests.clear();
    TExerciseTest t;
    t.name = "t";
    t.stackName = stackPath;
    t.points = 10;
    TDiagnostic stackErr;
    std::FILE* f = std::fopen(stackPath.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    bool read = t.stack.ReadFrom(f, &stackErr);
    std::fclose(f);
    if (!read) {
      // The stack's own message is compared without an added line feed, unlike a test's message
      // below, which is stored without one.
      EXPECT_EQ(stackErr.message, report);
      continue;
    }
    // `t` is moved from here; the rest of the round reads the test through ex.tests[0].
    ex.tests.push_back(std::move(t));
    TempFile err;
    if (!CompleteExpected(ex, err.get())) {
      // A test stack that Grade refuses: the class grader refuses it with the same message.
      EXPECT_EQ(err.Contents(), report) << round;
      EXPECT_EQ(gradeScore, 0);
      continue;
    }
    TSubmissionResult r = GradeSubmission(ex, program);
    ASSERT_EQ(r.tests.size(), 1u);
    EXPECT_EQ(r.tests[0].status == TTestStatus::kPassed, correct) << round;
    EXPECT_EQ(r.tests[0].score, gradeScore) << round;
    EXPECT_EQ(r.tests[0].message + "\n", report) << round;
    ++judged;

    // The exercise file, with its reference program, judges the same.
    file.tests.resize(1);
    file.tests[0] = ex.tests[0];
    // The copied test already carries the expected stack of the built-in exercise. Clearing the
    // flag makes CompleteExpected work it out again for the file's exercise, otherwise both sides
    // would share one answer.
    file.tests[0].hasExpected = false;
    ASSERT_TRUE(CompleteExpected(file, err.get())) << err.Contents();
    TSubmissionResult rf = GradeSubmission(file, program);
    EXPECT_EQ(rf.tests[0].score, gradeScore) << round;
    EXPECT_EQ(rf.tests[0].message, r.tests[0].message) << round;
  }
  // Rounds with a refused stack leave the loop body early. This bound keeps the test from passing
  // while hardly any submission was really compared.
  EXPECT_GT(judged, 300);
}

// The submissions of a class: which kind each one is, and its program.
enum class Kind { kCorrect, kAlmost, kFailing, kEndless, kNotLoading };

// The kind decides what the test below expects, so a program and its branch there must change
// together. kNotLoading leaves the switch and gets the text with the open parenthesis.
std::string ProgramOf(Kind kind) {
  switch (kind) {
    case Kind::kCorrect:
      return ReadFile(kExamples + "reverse.txt");
    case Kind::kAlmost:
      return ReadFile(kExamples + "reverse_mark.txt");
    case Kind::kFailing:
      // More pops than any test stack of the exercise has items, so one of them fails for lack of
      // an operand.
      return "pop pop pop pop pop pop pop pop pop pop pop pop pop pop pop pop pop pop pop pop "
             "pop pop pop pop pop pop pop pop pop pop pop pop pop pop pop pop pop\n";
    case Kind::kEndless:
      // The pushed 1 is never zero, so the jump is always taken and only the step limit ends the
      // run.
      return "loop: push(1) jnz(loop)\n";
    case Kind::kNotLoading:
      break;
  }
  return "push(1\n";
}

// Grades 60 random submissions in one thread and checks each result by its kind. That run then
// serves as the reference for the runs with more threads.
TEST(ClassRun, EveryKindOfSubmissionInAnyNumberOfThreads) {
  TempDir dir;
  TExercise ex = ReversalExercise();
  TempFile err;
  ASSERT_TRUE(CompleteExpected(ex, err.get()));
  TSplitMix64 rng(11);
  std::vector<std::string> paths;
  std::vector<Kind> kinds;
  for (int i = 0; i < 60; ++i) {
    // The bounds cover the five values of Kind; a new kind needs a larger upper bound.
    Kind kind = static_cast<Kind>(rng.Between(0, 4));
    kinds.push_back(kind);
    paths.push_back(dir.Write("s" + std::to_string(i) + ".txt", ProgramOf(kind)));
  }
  std::vector<TSubmissionResult> one = GradeClass(ex, paths, 1);
  ASSERT_EQ(one.size(), paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    const TSubmissionResult& r = one[i];
    // Results come in the order of the paths, which is what lets kinds[i] be matched with one[i].
    EXPECT_EQ(r.submission, paths[i]);
    EXPECT_EQ(r.maxScore, 100);
    ASSERT_EQ(r.tests.size(), ex.tests.size());
    for (const TTestResult& t : r.tests) {
      // Messages are Windows-1250 while the literals here are UTF-8, so "več" would not match
      // without the conversion.
      std::string message = Cp1250ToUtf8(t.message);
      switch (kinds[i]) {
        case Kind::kCorrect:
          EXPECT_EQ(t.status, TTestStatus::kPassed);
          EXPECT_EQ(t.score, 10);
          break;
        case Kind::kAlmost:
          EXPECT_EQ(t.status, TTestStatus::kPassed);
          // The submission is right but uses an instruction that the rule lowers to 70 percent: 7
          // of 10 points in each test, still counted as passed.
          EXPECT_EQ(t.score, 7);
          break;
        case Kind::kFailing:
          EXPECT_EQ(t.status, TTestStatus::kFailed);
          EXPECT_NE(message.find("ukaz pop zahteva"), std::string::npos) << message;
          break;
        case Kind::kEndless:
          EXPECT_EQ(t.status, TTestStatus::kFailed);
          EXPECT_EQ(t.steps, 10000);
          EXPECT_EQ(message, "Program bi se izvajal več kot 10000 korakov.");
          break;
        case Kind::kNotLoading:
          EXPECT_EQ(t.status, TTestStatus::kError);
          // The program was never started, which sets this error apart from a failure during a
          // run.
          EXPECT_FALSE(t.ran);
          EXPECT_NE(message.find("pričakoval bi \")\""), std::string::npos) << message;
          break;
      }
    }
  }
  std::string expected = FormatJson(ex, one);
  // 64 threads are more than the 60 submissions, so some threads may find nothing to do. The JSON
  // must be identical each time, order included.
  for (int jobs : {2, 3, 8, 64}) EXPECT_EQ(FormatJson(ex, GradeClass(ex, paths, jobs)), expected);
}

// An unreadable submission still gets one result for each test and scores 0, so it keeps its place
// in the class results. The end of the message is the system's own text for a missing file.
TEST(ClassRun, AMissingSubmissionGetsErrorsWithTheReason) {
  TExercise ex = ReversalExercise();
  TempFile err;
  ASSERT_TRUE(CompleteExpected(ex, err.get()));
  TSubmissionResult r = GradeSubmission(ex, "/nonexistent/s.txt");
  EXPECT_TRUE(r.unreadable);
  EXPECT_EQ(r.score, 0);
  ASSERT_EQ(r.tests.size(), ex.tests.size());
  EXPECT_EQ(
      r.tests[0].message,
      "Ne morem odpreti izhodne datoteke \"/nonexistent/s.txt\" (No such file or directory).");
}

// Grade and the class grader at once from many threads, each with its own files: ThreadSanitizer
// runs this to show that they share no state.
TEST(ThreadSafety, GradeAndClassGradingRunTogether) {
  TempDir dir;
  // 7 lies below the values 1 2 3, and the last 3 is their count.
  std::string stack = dir.Write("t.stack", "7 1 2 3 3\n");
  std::string correct = dir.Write("c.txt", ReadFile(kExamples + "reverse.txt"));
  std::string marked = dir.Write("m.txt", ReadFile(kExamples + "reverse_mark.txt"));
  TExercise ex = ReversalExercise();
  TempFile err;
  ASSERT_TRUE(CompleteExpected(ex, err.get()));
  std::vector<std::thread> threads;
  // One counter for each thread: a thread writes only its own element, and the main thread reads
  // them after the joins, so no lock is needed.
  std::vector<int> failures(8, 0);
  for (int k = 0; k < 8; ++k) {
    // `k` is captured by value because the loop changes it while the threads run. The rest is
    // captured by reference and outlives them, as they are joined before the test ends.
    threads.emplace_back([&, k] {
      std::string report = dir / ("r" + std::to_string(k) + ".txt");
      for (int i = 0; i < 20; ++i) {
        int32_t score = 0;
        // Threads with an even and an odd `k` start with different programs, so both kinds are
        // graded side by side.
        bool mark = (i + k) % 2 == 0;
        bool ok =
            Grade(stack.c_str(), (mark ? marked : correct).c_str(), report.c_str(), 0, &score);
        // Grade judges one stack for 10 points, or 7 with the deduction; GradeSubmission below
        // adds up the whole exercise, hence 100 or 70.
        if (!ok || score != (mark ? 7 : 10)) ++failures[k];
        TSubmissionResult r = GradeSubmission(ex, mark ? marked : correct);
        if (r.score != (mark ? 70 : 100)) ++failures[k];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int k = 0; k < 8; ++k) EXPECT_EQ(failures[k], 0) << k;
  // The same path 40 times, so several threads may read one file at once.
  std::vector<std::string> paths(40, correct);
  for (const TSubmissionResult& r : GradeClass(ex, paths, 8)) EXPECT_EQ(r.score, 100);
}

}  // namespace
}  // namespace skladar
