// SPDX-License-Identifier: MIT
/* A grader outside the tool, written in C: calls Grade from the shared grading library on the files
 * named on its command line and checks the result, the score and the report it writes.
 *
 *   grade_c_api INPUT SUBMISSION REPORT EXPECTED_SCORE
 *
 * EXPECTED_SCORE is 10, 7 or 0; for 0 the report must hold the verdict that the result is wrong.
 * Exits with 0 when everything matches, 1 otherwise, 2 on a wrong command line. */
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "grading/grade.h"

static const char* ExpectedReport(int score) {
  switch (score) {
    case 10:
      return "Tvoja re\x9A"
             "itev je pravilna in ne uporablja ukaza mark (10/10 to\xE8"
             "k).\n";
    case 7:
      return "Tvoja resitev je pravilna, vendar je izvedla tudi ukaz mark (7/10 to\xE8"
             "k).\n";
    default:
      return "Vsebina sklada po koncu izvajanja programa ni prava.\n";
  }
}

/* Whether the file `path` holds exactly `expected`. */
static int ReportIs(const char* path, const char* expected) {
  char buf[1024];
  size_t n;
  int extra;
  FILE* f = fopen(path, "rb");
  if (f == NULL) return 0;
  n = fread(buf, 1, sizeof buf, f);
  extra = getc(f);
  fclose(f);
  return extra == EOF && n == strlen(expected) && memcmp(buf, expected, n) == 0;
}

static int failures = 0;

static void Check(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "FAILED: %s\n", what);
    ++failures;
  }
}

int main(int argc, char** argv) {
  const char* input;
  const char* submission;
  const char* report;
  int expected;
  int32_t score = -1;
  bool correct;

  if (argc != 5) {
    fprintf(stderr, "usage: %s INPUT SUBMISSION REPORT EXPECTED_SCORE\n", argv[0]);
    return 2;
  }
  input = argv[1];
  submission = argv[2];
  report = argv[3];
  expected = atoi(argv[4]);

  correct = Grade(input, submission, report, -12345, &score);
  Check(correct == (expected != 0), "result");
  Check(score == expected, "score");
  Check(ReportIs(report, ExpectedReport(expected)), "report");

  /* The same again without a place for the score; the report is replaced, not extended. */
  correct = Grade(input, submission, report, 0, NULL);
  Check(correct == (expected != 0), "result without score");
  Check(ReportIs(report, ExpectedReport(expected)), "report without score");

  /* A report that cannot be created. */
  score = 99;
  Check(!Grade(input, submission, NULL, 0, &score), "result without report");
  Check(score == 0, "score without report");

  if (failures == 0) printf("%s: %d points as expected\n", submission, expected);
  return failures == 0 ? 0 : 1;
}
