// SPDX-License-Identifier: MIT
#include "grading/formats/json.h"

#include <cstddef>

#include "grading/code_page.h"
#include "grading/formats/json_writer.h"
#include "grading/formats/report.h"

namespace skladar {

namespace {

// Writes results as JSON in two forms: a full record of each submission, alone or in an array, and
// the results.json for Gradescope. Both build one string by appending, and share AppendTestHead
// for the fields that open each test. Commas are written by hand between the fields, so a new
// field needs its own separator. Text is turned into UTF-8 before it reaches AppendJsonString,
// which does not convert it.
const char* StatusName(TTestStatus status) {
  switch (status) {
    case TTestStatus::kPassed:
      return "passed";
    case TTestStatus::kFailed:
      return "failed";
    case TTestStatus::kError:
      break;
  }
  return "error";
}

// The name is written without escaping, so it must be a plain literal with no quotes or
// backslashes.
void AppendField(std::string& out, const char* name) {
  out += '"';
  out += name;
  out += "\": ";
}

void AppendNumber(std::string& out, const char* name, long long value) {
  AppendField(out, name);
  out += std::to_string(value);
}

// The fields with which every form shows a test, each followed by ", ": its name, score, highest
// score and `status`.
void AppendTestHead(std::string& out, const TExerciseTest& test, const TTestResult& r,
                    const char* status) {
  AppendField(out, "name");
  AppendJsonString(out, test.name);
  out += ", ";
  AppendNumber(out, "score", r.score);
  out += ", ";
  AppendNumber(out, "max_score", r.maxScore);
  out += ", ";
  AppendField(out, "status");
  AppendJsonString(out, status);
  out += ", ";
}

}  // namespace

std::string JsonSubmission(const TExercise& ex, const TSubmissionResult& result) {
  std::string out = "{";
  AppendField(out, "submission");
  AppendJsonString(out, BytesToUtf8(result.submission));
  out += ", ";
  AppendField(out, "id");
  AppendJsonString(out, BytesToUtf8(result.id));
  out += ", ";
  AppendNumber(out, "score", result.score);
  out += ", ";
  AppendNumber(out, "max_score", result.maxScore);
  out += ", ";
  AppendField(out, "tests");
  out += '[';
  for (size_t i = 0; i < result.tests.size(); ++i) {
    // Results and tests are paired by index, so ex.tests must have an entry for each result, in
    // the same order.
    const TTestResult& r = result.tests[i];
    if (i > 0) out += ", ";
    out += '{';
    AppendTestHead(out, ex.tests[i], r, StatusName(r.status));
    AppendField(out, "visibility");
    AppendJsonString(out, VisibilityName(ex.tests[i].visibility));
    out += ", ";
    AppendNumber(out, "steps", r.steps);
    out += ", ";
    AppendField(out, "message");
    AppendJsonString(out, Cp1250ToUtf8(r.message));
    out += ", ";
    AppendField(out, "expected");
    AppendJsonStack(out, ex.tests[i].expected);
    out += ", ";
    AppendField(out, "got");
    // Null tells a program that did not run from one that ended with an empty stack, which gives
    // [].
    if (r.ran) {
      AppendJsonStack(out, r.got);
    } else {
      out += "null";
    }
    out += '}';
  }
  out += "]}";
  return out;
}

std::string FormatJson(const TExercise& ex, const std::vector<TSubmissionResult>& results) {
  std::string out = "[\n";
  for (size_t i = 0; i < results.size(); ++i) {
    out += JsonSubmission(ex, results[i]);
    // The last object gets no comma, since JSON allows none before the closing bracket. With no
    // results the output is still a valid empty array.
    out += i + 1 < results.size() ? ",\n" : "\n";
  }
  out += "]\n";
  return out;
}

std::string FormatGradescope(const TExercise& ex, const TSubmissionResult& result) {
  std::string out = "{\n  ";
  AppendNumber(out, "score", result.score);
  out += ",\n  ";
  AppendField(out, "output");
  std::string heading = ReportHeading(ex, result);
  // A submission that could not be read says why once for all its tests, where the student looks
  // first.
  if (result.unreadable && !result.tests.empty()) {
    // ReportTestDetails leaves the message out for a test that is not visible, so the heading is
    // where the student is sure to see the reason.
    heading += Cp1250ToUtf8(result.tests.front().message) + "\n";
  }
  AppendJsonString(out, heading);
  out += ",\n  ";
  AppendField(out, "tests");
  out += "[\n";
  for (size_t i = 0; i < result.tests.size(); ++i) {
    const TTestResult& r = result.tests[i];
    out += "    {";
    // This form has only two states, so an error counts as failed; JsonSubmission keeps the two
    // apart.
    AppendTestHead(out, ex.tests[i], r, r.status == TTestStatus::kPassed ? "passed" : "failed");
    AppendField(out, "visibility");
    AppendJsonString(out, VisibilityName(ex.tests[i].visibility));
    out += ", ";
    AppendField(out, "output");
    // The details come from the report, not from the raw stacks, so a test that is not visible
    // shows only the line saying that its details are hidden.
    AppendJsonString(out, ReportTestDetails(ex.tests[i], r));
    out += i + 1 < result.tests.size() ? "},\n" : "}\n";
  }
  out += "  ]\n}\n";
  return out;
}

}  // namespace skladar
