// SPDX-License-Identifier: MIT
// Grading submissions against every test of an exercise.
#ifndef SKLADAR_GRADING_CLASS_GRADE_H_
#define SKLADAR_GRADING_CLASS_GRADE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "grading/exercise.h"
#include "machine/item.h"

namespace skladar {

// How a submission did on one test.
enum class TTestStatus {
  kPassed,  // the run ended with the expected final stack
  kFailed,  // the run ended with another stack, an instruction failed, or it ran too long
  kError,   // the submission does not load (or cannot be read)
};

// The result of one test.
struct TTestResult {
  TTestStatus status = TTestStatus::kError;
  int32_t score = 0;
  int32_t maxScore = 0;
  int32_t steps = 0;
  std::string message;  // the run's message or verdict, Windows-1250, without a line break
  bool ran = false;     // whether the program ran, so that `got` holds its final stack
  std::vector<TStackItem> got;
  // The first index where `got` and the expected stack differ (the shorter count when one is the
  // start of the other), or -1 when they are equal.
  int32_t firstDifference = -1;
};

// One submission of a class as the command line gave it.
struct TSubmission {
  std::string named;    // as named on the command line: a file, or a folder that holds it
  std::string path;     // the file that is graded
  std::string id;       // the student's identifier, UTF-8 or bytes as the platform named it
  bool folder = false;  // whether `named` is a folder, whose report is named by the identifier
  // When not empty, why nothing in `named` can be graded (Windows-1250, one line): the submission
  // then has the status of an unreadable one.
  std::string fault;
};

// The result of one submission: one test result for each test of the exercise, in its order.
struct TSubmissionResult {
  std::string submission;  // the file as named on the command line
  std::string id;          // the student's identifier
  int32_t score = 0;
  int32_t maxScore = 0;
  // The submission could not be read (missing, no regular file, a link not followed, a read
  // error): every test has the status kError, score 0 and the reason as its message.
  bool unreadable = false;
  // Memory ran out while grading it: `tests` is empty and the result counts for nothing.
  bool outOfMemory = false;
  std::vector<TTestResult> tests;
};

// How submissions are read and what their results keep.
struct TGradeOptions {
  bool followSymlinks = false;  // whether a submission that is a symbolic link is read
  bool keepFinalStacks =
      true;  // whether each test result keeps `got`, which not every output needs
};

// Grades the program in the file `path` on every test of `ex`, whose tests all have their expected
// stacks. The file is read only when it is a regular file, and a symbolic link only when the
// options say so. Never throws. Safe to call from several threads at once.
TSubmissionResult GradeSubmission(const TExercise& ex, const std::string& path,
                                  const TGradeOptions& options = TGradeOptions());

// GradeSubmission for one submission of a class: its file, or its fault for every test.
TSubmissionResult GradeSubmission(const TExercise& ex, const TSubmission& submission,
                                  const TGradeOptions& options);

// The sentence that follows the load message of a submission that begins with a UTF-8 byte order
// mark, in Windows-1250 without a line break.
const char* ByteOrderMarkHint();

// Grades every submission with up to `jobs` threads and hands each result to `emit` as soon as
// those of all submissions before it have been handed on: in the order of `paths`, one call at a
// time, whatever `jobs` is. Grading keeps only a few submissions ahead of the next one handed on,
// so a class of any size needs little memory. Returns false, with no further result handed on,
// when memory ran out. `emit` must not throw.
bool GradeClassInOrder(const TExercise& ex, const std::vector<std::string>& paths, int jobs,
                       const std::function<void(TSubmissionResult&&)>& emit,
                       const TGradeOptions& options = TGradeOptions());

// GradeClassInOrder for submissions whose file, identifier or fault is known.
bool GradeClassInOrder(const TExercise& ex, const std::vector<TSubmission>& submissions, int jobs,
                       const std::function<void(TSubmissionResult&&)>& emit,
                       const TGradeOptions& options = TGradeOptions());

// The most results that wait for an earlier one when grading with `jobs` threads.
size_t ResultWindow(int jobs);

// Grades every submission with up to `jobs` threads. The results are in the order of `paths`
// whatever `jobs` is.
std::vector<TSubmissionResult> GradeClass(const TExercise& ex,
                                          const std::vector<std::string>& paths, int jobs);

// The first index where `a` and `b` differ, or -1 when they are equal.
int32_t FirstDifference(const std::vector<TStackItem>& a, const std::vector<TStackItem>& b);

}  // namespace skladar

#endif  // SKLADAR_GRADING_CLASS_GRADE_H_
