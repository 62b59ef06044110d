// SPDX-License-Identifier: MIT
#include "grading/class_grade.h"

#include <cstdio>
#include <mutex>
#include <new>
#include <optional>
#include <utility>

#include "engine/run.h"
#include "grading/class_run.h"
#include "grading/thread_pool.h"
#include "text/diagnostic.h"
#include "text/file.h"
#include "text/program.h"

namespace skladar {

namespace {

constexpr char kOutOfMemory[] = "Zmanjkalo je pomnilnika.";

// Every test of `ex` with the same status and message, as when the submission does not load.
void AllTests(const TExercise& ex, TSubmissionResult& result, const std::string& message) {
  result.tests.clear();
  for (const TExerciseTest& t : ex.tests) {
    TTestResult r;
    r.status = TTestStatus::kError;
    r.maxScore = t.points;
    r.message = message;
    result.tests.push_back(std::move(r));
  }
}

void Grade(const TExercise& ex, const std::string& path, TSubmissionResult& result) {
  TProgram prog;
  std::FILE* f = OpenInput(path.c_str());
  if (f == nullptr) {
    result.unreadable = true;
    AllTests(ex, result, "Ne morem odpreti izhodne datoteke \"" + path + "\".");
    return;
  }
  TDiagnostic error;
  bool loaded = prog.Load(f, &error);
  CloseFile(f);
  if (!loaded) {
    AllTests(ex, result, MessageLine(error.message));
    return;
  }
  for (const TExerciseTest& t : ex.tests) {
    TRunOutcome run = RunOnStack(prog, t.stack);
    TTestResult r;
    r.maxScore = t.points;
    r.steps = run.steps;
    r.ran = true;
    r.got = std::move(run.final);
    r.firstDifference = FirstDifference(r.got, t.expected);
    if (run.end != TStop::kEnded) {
      r.status = TTestStatus::kFailed;
      r.message = std::move(run.message);
    } else if (r.firstDifference >= 0) {
      r.status = TTestStatus::kFailed;
      r.message = "Vsebina sklada po koncu izvajanja programa ni prava.";
    } else {
      r.status = TTestStatus::kPassed;
      r.score = RuleScore(ex, t.points, run.used);
      r.message = CorrectVerdict(ex, r.score, t.points, run.used);
    }
    result.score += r.score;
    result.tests.push_back(std::move(r));
  }
}

}  // namespace

int32_t FirstDifference(const std::vector<TStackItem>& a, const std::vector<TStackItem>& b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<int32_t>(i);
  }
  return a.size() == b.size() ? -1 : static_cast<int32_t>(n);
}

TSubmissionResult GradeSubmission(const TExercise& ex, const std::string& path) {
  TSubmissionResult result;
  result.submission = path;
  for (const TExerciseTest& t : ex.tests) result.maxScore += t.points;
  try {
    Grade(ex, path, result);
  } catch (const std::bad_alloc&) {
    result.score = 0;
    result.unreadable = true;
    AllTests(ex, result, kOutOfMemory);
  }
  return result;
}

void GradeClassInOrder(const TExercise& ex, const std::vector<std::string>& paths, int jobs,
                       const std::function<void(TSubmissionResult&&)>& emit) {
  // Results wait here until all before them are handed on; one thread at a time hands them on.
  std::vector<std::optional<TSubmissionResult>> ready(paths.size());
  std::mutex mutex;
  size_t next = 0;
  bool emitting = false;
  ParallelFor(paths.size(), jobs, [&](size_t i) {
    TSubmissionResult result = GradeSubmission(ex, paths[i]);
    std::unique_lock<std::mutex> lock(mutex);
    ready[i] = std::move(result);
    if (emitting) return;  // the thread that is handing results on takes this one too
    emitting = true;
    while (next < ready.size() && ready[next].has_value()) {
      TSubmissionResult out = std::move(*ready[next]);
      ready[next].reset();
      ++next;
      lock.unlock();
      emit(std::move(out));
      lock.lock();
    }
    emitting = false;
  });
}

std::vector<TSubmissionResult> GradeClass(const TExercise& ex,
                                          const std::vector<std::string>& paths, int jobs) {
  std::vector<TSubmissionResult> results;
  results.reserve(paths.size());
  GradeClassInOrder(ex, paths, jobs,
                    [&](TSubmissionResult&& r) { results.push_back(std::move(r)); });
  return results;
}

}  // namespace skladar
