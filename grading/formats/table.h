// SPDX-License-Identifier: MIT
// The readable table that the grader prints by default.
#ifndef SKLADAR_GRADING_FORMATS_TABLE_H_
#define SKLADAR_GRADING_FORMATS_TABLE_H_

#include <string>
#include <vector>

#include "grading/class_grade.h"
#include "grading/exercise.h"

namespace skladar {

// A table in UTF-8 with a header line and one line for each submission: its name, score, maximum
// and the points of each test, numbers aligned to the right of their columns.
std::string FormatTable(const TExercise& ex, const std::vector<TSubmissionResult>& results);

}  // namespace skladar

#endif  // SKLADAR_GRADING_FORMATS_TABLE_H_
