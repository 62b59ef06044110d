// SPDX-License-Identifier: MIT
#include "grading/formats/gradebook.h"

#include "grading/code_page.h"
#include "grading/formats/csv.h"

namespace skladar {

// Builds the header and the rows of a grade file for Canvas or Moodle, with the same book value
// needed for both so that the columns line up.
std::string GradeColumn(const TExercise& ex) { return ex.title.empty() ? ex.name : ex.title; }

std::string GradebookHeader(TGradebook book, const TExercise& ex) {
  std::string out =
      book == TGradebook::kCanvas ? "Student,ID,SIS User ID,SIS Login ID,Section," : "Identifier,";
  AppendCsvField(out, GradeColumn(ex));
  out += '\n';
  return out;
}

std::string GradebookRow(TGradebook book, const TSubmissionResult& result) {
  std::string out = book == TGradebook::kCanvas ? "," : "";
  AppendCsvField(out, BytesToUtf8(result.id));
  // For Canvas, one comma before the ID and four after it leave the other columns empty and put
  // the score sixth.
  out += book == TGradebook::kCanvas ? ",,,," : ",";
  out += std::to_string(result.score);
  out += '\n';
  return out;
}

}  // namespace skladar
