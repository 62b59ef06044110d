// SPDX-License-Identifier: MIT
// The JSON outputs: a list of submissions, JSON Lines, and Gradescope's results.json.
#ifndef SKLADAR_GRADING_FORMATS_JSON_H_
#define SKLADAR_GRADING_FORMATS_JSON_H_

#include <string>
#include <vector>

#include "grading/class_grade.h"
#include "grading/exercise.h"

namespace skladar {

// One JSON object for a submission: submission, id, score, max_score and tests, each test with
// name, score, max_score, status (passed, failed or error), visibility, steps, message (UTF-8),
// expected and got (null when the program did not run): everything, for the teacher. On one line,
// without a line break.
std::string JsonSubmission(const TExercise& ex, const TSubmissionResult& result);

// A JSON array of the submissions' objects, one a line.
std::string FormatJson(const TExercise& ex, const std::vector<TSubmissionResult>& results);

// The results.json that Gradescope's autograder reads, for one submission: score, output (the
// report's heading), and tests with name, score, max_score, status (passed or failed), visibility
// and output (the report's lines about the test, which hide the stacks of a test not visible).
std::string FormatGradescope(const TExercise& ex, const TSubmissionResult& result);

}  // namespace skladar

#endif  // SKLADAR_GRADING_FORMATS_JSON_H_
