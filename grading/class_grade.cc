// SPDX-License-Identifier: MIT
#include "grading/class_grade.h"

#include <cstdio>
#include <new>
#include <utility>

#include "base/input_file.h"
#include "engine/run.h"
#include "grading/class_run.h"
#include "grading/thread_pool.h"
#include "text/diagnostic.h"
#include "text/program.h"

namespace skladar {

namespace {

// Runs submitted programs on the tests of an exercise and turns each run into a status, score and
// message. Grade does the work for one file, and GradeSubmission wraps it so that running out of
// memory becomes a flag in the result instead of an exception. The ordered class functions call it
// from several threads and use that flag to stop. Each call fills its own result and only reads
// the shared exercise.
constexpr char kCannotOpen[] = "Ne morem odpreti izhodne datoteke";
constexpr char kCannotRead[] = "Ne morem prebrati izhodne datoteke";

// Every test of `ex` with the same status and message, as when the submission does not load.
void AllTests(const TExercise& ex, TSubmissionResult& result, const std::string& message) {
  // One result is made for each test, so outputs can rely on the same number and order as in the
  // exercise. The scores keep their default of 0.
  result.tests.clear();
  for (const TExerciseTest& t : ex.tests) {
    TTestResult r;
    r.status = TTestStatus::kError;
    r.maxScore = t.points;
    r.message = message;
    result.tests.push_back(std::move(r));
  }
}

// Whether the file begins with the three bytes of a UTF-8 byte order mark.
bool StartsWithByteOrderMark(std::FILE* f) {
  unsigned char head[3];
  // Load has already moved through the file, hence the seek to its start. A file shorter than
  // three bytes gives false.
  return std::fseek(f, 0, SEEK_SET) == 0 && std::fread(head, 1, 3, f) == 3 && head[0] == 0xEF &&
         head[1] == 0xBB && head[2] == 0xBF;
}

void Grade(const TExercise& ex, const std::string& path, const TGradeOptions& options,
           TSubmissionResult& result) {
  TDiagnostic error;
  TProgram prog;
  TFileFailure failure;
  std::string reason;
  bool byteOrderMark = false;
  // The mark is looked for only after a failed load, and inside the callback, where the file is at
  // hand.
  bool loaded =
      ReadInputFile(path, HandedIn(options.followSymlinks), failure, reason, [&](std::FILE* f) {
        if (prog.Load(f, &error)) return true;
        byteOrderMark = StartsWithByteOrderMark(f);
        return false;
      });
  // Tested before `loaded`, so that a read failure is reported as such and not as a fault in the
  // program.
  if (failure != TFileFailure::kNone) {
    result.unreadable = true;
    const char* what = failure == TFileFailure::kOpen ? kCannotOpen : kCannotRead;
    AllTests(ex, result, MessageLine(UnreadableMessage(what, path, reason)));
    return;
  }
  if (!loaded) {
    std::string message = MessageLine(error.message);
    if (byteOrderMark) message += std::string(" ") + ByteOrderMarkHint();
    AllTests(ex, result, message);
    return;
  }
  for (const TExerciseTest& t : ex.tests) {
    // The program is loaded once and run on each test's stack. The step limit ends a program that
    // loops.
    TRunOutcome run = RunOnStack(prog, t.stack, ex.maxSteps);
    TTestResult r;
    r.maxScore = t.points;
    r.steps = run.steps;
    r.ran = true;
    r.got = std::move(run.final);
    // The difference is found before the stack may be dropped, so it stays valid even when `got`
    // is emptied.
    r.firstDifference = FirstDifference(r.got, t.expected);
    if (!options.keepFinalStacks) std::vector<TStackItem>().swap(r.got);
    // A run that stopped early fails with its own message, even if its stack happens to equal the
    // expected one.
    if (run.end != TStop::kEnded) {
      r.status = TTestStatus::kFailed;
      r.message = std::move(run.message);
    } else if (r.firstDifference >= 0) {
      r.status = TTestStatus::kFailed;
      r.message = "Vsebina sklada po koncu izvajanja programa ni prava.";
    } else {
      r.status = TTestStatus::kPassed;
      // The score depends on the exercise's rule and on what the run used, so the verdict gets
      // both the score and the test's points.
      r.score = RuleScore(ex, t.points, run.used);
      r.message = CorrectVerdict(ex, r.score, t.points, run.used);
    }
    result.score += r.score;
    result.tests.push_back(std::move(r));
  }
}

}  // namespace

int32_t FirstDifference(const std::vector<TStackItem>& a, const std::vector<TStackItem>& b) {
  // Only the common length is compared. For {1, 2} and {1, 2, 3} no item differs, the sizes do,
  // and the result is 2; two empty stacks give -1.
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<int32_t>(i);
  }
  return a.size() == b.size() ? -1 : static_cast<int32_t>(n);
}

const char* ByteOrderMarkHint() {
  return "Datoteka se za\xE8ne s tremi bajti EF BB BF, oznako vrstnega reda bajtov UTF-8 (BOM), "
         "ki jo dodajo nekateri urejevalniki (na primer Bele\x9Enica); shranite jo brez nje (v "
         "Bele\x9Enici: Shrani kot, kodiranje UTF-8 namesto UTF-8 z BOM ali ANSI).";
}

TSubmissionResult GradeSubmission(const TExercise& ex, const std::string& path,
                                  const TGradeOptions& options) {
  TSubmission s;
  // A bare path serves as name, file and identifier. The fault stays empty, so the file is really
  // graded.
  s.named = s.path = s.id = path;
  return GradeSubmission(ex, s, options);
}

TSubmissionResult GradeSubmission(const TExercise& ex, const TSubmission& submission,
                                  const TGradeOptions& options) {
  // Declared outside the try block so that the handler can still clear and return it.
  TSubmissionResult result;
  try {
    result.submission = submission.named;
    result.id = submission.id;
    // Added up before loading, so a submission that cannot be read still shows the full maximum.
    for (const TExerciseTest& t : ex.tests) result.maxScore += t.points;
    if (!submission.fault.empty()) {
      result.unreadable = true;
      AllTests(ex, result, submission.fault);
    } else {
      Grade(ex, submission.path, options, result);
    }
  } catch (const std::bad_alloc&) {
    // Nothing here may allocate: what the result held is released, and the caller says it once.
    std::vector<TTestResult>().swap(result.tests);
    std::string().swap(result.submission);
    std::string().swap(result.id);
    result.score = 0;
    result.outOfMemory = true;
  }
  return result;
}

// Four threads give a window of 6. Zero or a negative number counts as one thread and gives 3.
size_t ResultWindow(int jobs) { return static_cast<size_t>(jobs < 1 ? 1 : jobs) + 2; }

bool GradeClassInOrder(const TExercise& ex, const std::vector<std::string>& paths, int jobs,
                       const std::function<void(TSubmissionResult&&)>& emit,
                       const TGradeOptions& options) {
  return ParallelInOrder<TSubmissionResult>(
      paths.size(), jobs, ResultWindow(jobs),
      [&](size_t i, TSubmissionResult& out) {
        out = GradeSubmission(ex, paths[i], options);
        // Returning false reports that memory ran out, which makes the whole call return false.
        return !out.outOfMemory;
      },
      emit);
}

bool GradeClassInOrder(const TExercise& ex, const std::vector<TSubmission>& submissions, int jobs,
                       const std::function<void(TSubmissionResult&&)>& emit,
                       const TGradeOptions& options) {
  return ParallelInOrder<TSubmissionResult>(
      submissions.size(), jobs, ResultWindow(jobs),
      [&](size_t i, TSubmissionResult& out) {
        out = GradeSubmission(ex, submissions[i], options);
        return !out.outOfMemory;
      },
      emit);
}

std::vector<TSubmissionResult> GradeClass(const TExercise& ex,
                                          const std::vector<std::string>& paths, int jobs) {
  std::vector<TSubmissionResult> results;
  // With the space reserved, push_back need not allocate, so the callback keeps the rule that
  // `emit` must not throw.
  results.reserve(paths.size());
  GradeClassInOrder(ex, paths, jobs,
                    [&](TSubmissionResult&& r) { results.push_back(std::move(r)); });
  return results;
}

}  // namespace skladar
