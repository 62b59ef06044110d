// SPDX-License-Identifier: MIT
// The report of one submission, for its student: every test with its stacks, steps and message.
#ifndef SKLADAR_GRADING_FORMATS_REPORT_H_
#define SKLADAR_GRADING_FORMATS_REPORT_H_

#include <string>
#include <vector>

#include "grading/class_grade.h"
#include "grading/exercise.h"
#include "machine/item.h"

namespace skladar {

// The report of `result`: a heading, then for each test its verdict, the test stack, the expected
// and the final stack with the first difference marked, the steps and the run's message. In
// Windows-1250, or in UTF-8 when `utf8` is set.
std::string FormatReport(const TExercise& ex, const TSubmissionResult& result, bool utf8);

// The heading of the report, in UTF-8: the exercise with its text, the submission and its score.
std::string ReportHeading(const TExercise& ex, const TSubmissionResult& result);

// The lines of the report about one test below its verdict line, in UTF-8: its stacks, steps and
// message, and the test's feedback when it failed; for a test that is not visible, one line that
// says its details are hidden.
std::string ReportTestDetails(const TExerciseTest& test, const TTestResult& result);

// A stack as the trace shows it: "(3) 1 mark 2", bottom first.
std::string StackText(const std::vector<TStackItem>& items);

}  // namespace skladar

#endif  // SKLADAR_GRADING_FORMATS_REPORT_H_
