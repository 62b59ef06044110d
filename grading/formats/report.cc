// SPDX-License-Identifier: MIT
#include "grading/formats/report.h"

#include <cstddef>
#include <cstdint>

#include "grading/code_page.h"
#include "machine/stack.h"

namespace skladar {

namespace {

// The labels of the three stacks, all of the same width in characters.
constexpr char kTestLabel[] = "  Testni sklad:      ";
// The literal is split because the "a" that follows is a hex digit and would be read as part of
// the escape \x8D.
constexpr char kExpectedLabel[] = "  Pri\xC4\x8D"
                                  "akovani sklad: ";
constexpr char kGotLabel[] = "  Kon\xC4\x8Dni sklad:      ";
// Counted in characters, not bytes: č takes two bytes but one column. A changed label must keep
// this width, or the mark under the first difference shifts.
constexpr size_t kLabelWidth = 21;

std::string ItemText(const TStackItem& item) {
  return item.isMark ? "mark" : std::to_string(item.number);
}

// The column in StackText(items) where item `index` starts (or would start, past the end).
size_t ItemColumn(const std::vector<TStackItem>& items, int32_t index) {
  size_t col = 2 + std::to_string(items.size()).size();  // "(n)"
  for (int32_t i = 0; i < index && i < static_cast<int32_t>(items.size()); ++i) {
    col += 1 + ItemText(items[static_cast<size_t>(i)]).size();
  }
  // The last 1 is the space before the item. For "(3) 1 mark 2" and index 2 the sum is 3 + 2 + 5 +
  // 1 = 11, the column of the final 2, counted from 0.
  return col + 1;
}

std::string StatusText(TTestStatus status) {
  switch (status) {
    case TTestStatus::kPassed:
      return "opravljen";
    case TTestStatus::kFailed:
      return "ni opravljen";
    case TTestStatus::kError:
      break;
  }
  return "napaka";
}

}  // namespace

std::string StackText(const std::vector<TStackItem>& items) {
  std::string text = "(" + std::to_string(items.size()) + ")";
  for (const TStackItem& item : items) text += " " + ItemText(item);
  return text;
}

std::string ReportHeading(const TExercise& ex, const TSubmissionResult& result) {
  std::string out = "Naloga: " + ex.name;
  if (!ex.title.empty()) out += " - " + ex.title;
  if (!ex.text.empty()) out += "\n" + ex.text;
  out += "\nOddaja: " + BytesToUtf8(result.submission);
  out += "\nSkupaj: " + std::to_string(result.score) + "/" + std::to_string(result.maxScore) +
         " to\xC4\x8Dk\n";
  return out;
}

std::string ReportTestDetails(const TExerciseTest& test, const TTestResult& result) {
  // Returning before anything is added keeps the message and the feedback hidden as well as the
  // stacks.
  if (test.visibility != TVisibility::kVisible) return "  (podrobnosti tega testa so skrite)\n";
  std::vector<TStackItem> initial(test.stack.Items(), test.stack.Items() + test.stack.Count());
  std::string out = kTestLabel + StackText(initial) + "\n";
  out += kExpectedLabel + StackText(test.expected) + "\n";
  if (result.ran) {
    out += kGotLabel + StackText(result.got) + "\n";
    // A negative index means there is no difference to mark. An index equal to the size of the
    // final stack puts the mark where the missing item would stand.
    if (result.firstDifference >= 0) {
      // This line must directly follow the final stack, since the spaces place the mark under an
      // item of the line above.
      out += std::string(kLabelWidth + ItemColumn(result.got, result.firstDifference), ' ');
      out += "^ prva razlika\n";
    }
    out += "  Korakov: " + std::to_string(result.steps) + "\n";
  } else {
    out += kGotLabel + std::string("(program se ni izvajal)\n");
  }
  out += "  Sporo\xC4\x8Dilo: " + Cp1250ToUtf8(result.message) + "\n";
  // Feedback is for a failed test only; one that ended in an error shows just its message.
  if (result.status == TTestStatus::kFailed && !test.feedback.empty()) {
    // Line breaks at the end are dropped, or each would leave an indented blank line.
    std::string feedback = test.feedback;
    while (!feedback.empty() && feedback.back() == '\n') feedback.pop_back();
    out += "  Namig: ";
    // Later lines of the feedback are indented by nine spaces, the width of "  Namig: ", so they
    // line up with the first.
    for (char c : feedback) out += c == '\n' ? std::string("\n         ") : std::string(1, c);
    out += "\n";
  }
  return out;
}

std::string FormatReport(const TExercise& ex, const TSubmissionResult& result, bool utf8) {
  std::string out = ReportHeading(ex, result);
  for (size_t i = 0; i < result.tests.size(); ++i) {
    const TTestResult& r = result.tests[i];
    out += "\nTest \"" + ex.tests[i].name + "\": " + StatusText(r.status) + ", " +
           std::to_string(r.score) + "/" + std::to_string(r.maxScore) + " to\xC4\x8Dk\n";
    out += ReportTestDetails(ex.tests[i], r);
  }
  // The parts are all built in UTF-8 and converted once here, so ReportHeading and
  // ReportTestDetails can also serve the JSON output.
  return utf8 ? out : Utf8ToCp1250(out);
}

}  // namespace skladar
