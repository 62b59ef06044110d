// SPDX-License-Identifier: MIT
// The CSV output: one row for each submission, one column for each test.
#ifndef SKLADAR_GRADING_FORMATS_CSV_H_
#define SKLADAR_GRADING_FORMATS_CSV_H_

#include <string>

#include "grading/class_grade.h"
#include "grading/exercise.h"

namespace skladar {

// The header "submission,score,max_score," and the tests' names, then a row for each submission
// with the points each test gave. Fields with a comma, a quote or a line break are quoted (RFC
// 4180); the text is UTF-8 and lines end with a line feed. A field that begins with "=", "+", "-",
// "@", a tab or a carriage return, which a spreadsheet would take for a formula, gets an apostrophe
// in front of it.

// Appends `raw` as one field, quoted when it must be and with an apostrophe in front when a
// spreadsheet would take it for a formula (students name their files).
void AppendCsvField(std::string& out, const std::string& raw);

// The header line alone.
std::string CsvHeader(const TExercise& ex);

// The row of one submission.
std::string CsvRow(const TSubmissionResult& result);

}  // namespace skladar

#endif  // SKLADAR_GRADING_FORMATS_CSV_H_
