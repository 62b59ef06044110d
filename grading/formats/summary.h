// SPDX-License-Identifier: MIT
// The class at a glance: one self-contained HTML page about a whole class's results.
#ifndef SKLADAR_GRADING_FORMATS_SUMMARY_H_
#define SKLADAR_GRADING_FORMATS_SUMMARY_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "grading/class_grade.h"
#include "grading/exercise.h"

namespace skladar {

// Gathers what the page shows as the results come, keeping a bounded amount per test, so a class
// of any size fits: the score histogram, each test's passes, the commonest messages of its
// failures, the submissions that ran longest, and the exercise's parameters.
class TClassSummary {
 public:
  explicit TClassSummary(const TExercise& ex);

  // Counts one submission's result.
  void Add(const TSubmissionResult& result);

  // The page: UTF-8 HTML that loads nothing (no scripts, no links, a policy that forbids both) and
  // opens from disk. Every text that comes from a submission is escaped.
  std::string Html() const;

 private:
  struct TLongRun {
    int64_t steps;
    std::string who;  // UTF-8
  };

  const TExercise& ex;
  size_t submissions = 0;
  size_t unreadable = 0;
  int64_t scoreSum = 0;
  std::vector<size_t> bins;    // by tenths of the highest score, the last for full marks
  std::vector<size_t> passed;  // by test
  std::vector<size_t> failed;  // by test: failed or error
  std::vector<std::map<std::string, size_t>> messages;  // by test: Windows-1250 messages
  std::vector<TLongRun> longest;                        // the longest, longest first
};

// `text` (UTF-8) with &, <, >, " and ' written as HTML character references.
std::string HtmlEscape(const std::string& text);

}  // namespace skladar

#endif  // SKLADAR_GRADING_FORMATS_SUMMARY_H_
