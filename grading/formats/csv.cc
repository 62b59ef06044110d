// SPDX-License-Identifier: MIT
#include "grading/formats/csv.h"

#include "grading/code_page.h"

namespace skladar {

namespace {

void AppendField(std::string& out, const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string CsvHeader(const TExercise& ex) {
  std::string out = "submission,score,max_score";
  for (const TExerciseTest& t : ex.tests) {
    out += ',';
    AppendField(out, t.name);
  }
  out += '\n';
  return out;
}

std::string CsvRow(const TSubmissionResult& r) {
  std::string out;
  AppendField(out, BytesToUtf8(r.submission));
  out += ',' + std::to_string(r.score) + ',' + std::to_string(r.maxScore);
  for (const TTestResult& t : r.tests) out += ',' + std::to_string(t.score);
  out += '\n';
  return out;
}

}  // namespace skladar
