// SPDX-License-Identifier: MIT
// The outcome of grading one submission, as the grading library tells it to its own front ends.
#ifndef SKLADAR_GRADING_VERDICT_H_
#define SKLADAR_GRADING_VERDICT_H_

#include <cstdint>
#include <string>

namespace skladar {

// Who must act on a grading: nobody, the student, or the grader who set it up.
enum class TVerdict {
  kCorrect,      // the submission is correct
  kNotCorrect,   // the submission does not load, fails, runs too long or leaves a wrong stack
  kGraderFault,  // the test stack, the submission file or the report is at fault, or memory ran out
};

// The verdict of one grading with its score (10, or 7 when the submission executed mark, for a
// correct one; 0 otherwise) and, for a grader's fault, the one message that says which file and
// why: Windows-1250 text ending in a line feed, empty for the other verdicts.
struct TGradeOutcome {
  TVerdict verdict = TVerdict::kGraderFault;
  int32_t score = 0;
  std::string message;
};

}  // namespace skladar

#endif  // SKLADAR_GRADING_VERDICT_H_
