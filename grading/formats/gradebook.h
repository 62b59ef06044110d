// SPDX-License-Identifier: MIT
// The CSV files that course platforms' gradebooks import: one row a student, one grade column.
#ifndef SKLADAR_GRADING_FORMATS_GRADEBOOK_H_
#define SKLADAR_GRADING_FORMATS_GRADEBOOK_H_

#include <string>

#include "grading/class_grade.h"
#include "grading/exercise.h"

namespace skladar {

// The gradebooks written.
enum class TGradebook {
  kCanvas,  // Canvas: Student, ID, SIS User ID, SIS Login ID, Section and the grade column
  kMoodle,  // Moodle's CSV grade import: Identifier and the grade column, mapped when imported
};

// The grade column's name: the exercise's title, or its name when it has none.
std::string GradeColumn(const TExercise& ex);

// The header line of `book`'s file, UTF-8, ending in a line feed.
std::string GradebookHeader(TGradebook book, const TExercise& ex);

// The row of one submission: its identifier as the platform gave it (only a field that a
// spreadsheet would take for a formula is changed, as in the CSV) and its score.
std::string GradebookRow(TGradebook book, const TSubmissionResult& result);

}  // namespace skladar

#endif  // SKLADAR_GRADING_FORMATS_GRADEBOOK_H_
