// SPDX-License-Identifier: MIT
#include "grading/formats/csv.h"

#include <string_view>

#include "grading/code_page.h"

namespace skladar {

namespace {

// A spreadsheet takes a cell that begins with one of these for a formula.
bool LooksLikeFormula(const std::string& text) {
  // Only the first character counts: "a=b.txt" is left as it is.
  return !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
}

}  // namespace

void AppendCsvField(std::string& out, const std::string& raw) {
  // The apostrophe goes in before the check for quotes, so it ends up inside them: =1,2.txt
  // becomes "'=1,2.txt".
  const std::string text = LooksLikeFormula(raw) ? "'" + raw : raw;
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    // A quote inside a quoted field is doubled, or it would end the field early.
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string CsvHeader(const TExercise& ex) {
  std::string out = "submission,score,max_score";
  for (const TExerciseTest& t : ex.tests) {
    out += ',';
    AppendCsvField(out, t.name);
  }
  out += '\n';
  return out;
}

std::string CsvRow(const TSubmissionResult& r) {
  std::string out;
  AppendCsvField(out, BytesToUtf8(r.submission));
  out += ',' + std::to_string(r.score) + ',' + std::to_string(r.maxScore);
  // Scores carry no test names, so r.tests must be in the order of ex.tests for them to fall under
  // the right columns of CsvHeader.
  for (const TTestResult& t : r.tests) out += ',' + std::to_string(t.score);
  out += '\n';
  return out;
}

}  // namespace skladar
