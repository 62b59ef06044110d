// SPDX-License-Identifier: MIT
#include "grading/formats/csv.h"

#include <gtest/gtest.h>

#include <string>

namespace skladar {
namespace {

// Students name their files, and teachers their tests: no cell may become a spreadsheet formula.
TEST(Csv, CellsThatLookLikeFormulasAreText) {
  struct Case {
    const char* name;
    const char* field;
  } cases[] = {
      {"plain.txt", "plain.txt"},
      {"=HYPERLINK(\"x\").txt", "\"'=HYPERLINK(\"\"x\"\").txt\""},
      {"+1.txt", "'+1.txt"},
      {"-x.txt", "'-x.txt"},
      {"@SUM(A1).txt", "'@SUM(A1).txt"},
      {"\tcmd.txt", "'\tcmd.txt"},
      {"\rcmd.txt", "\"'\rcmd.txt\""},
      {"=1,2.txt", "\"'=1,2.txt\""},
      {"a=b.txt", "a=b.txt"},
  };
  for (const Case& c : cases) {
    TSubmissionResult r;
    r.submission = c.name;
    r.maxScore = 10;
    EXPECT_EQ(CsvRow(r), std::string(c.field) + ",0,10\n") << c.name;
  }
  TExercise ex;
  TExerciseTest t;
  t.name = "-minus";
  ex.tests.push_back(t);
  EXPECT_EQ(CsvHeader(ex), "submission,score,max_score,'-minus\n");
}

}  // namespace
}  // namespace skladar
