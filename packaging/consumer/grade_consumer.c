// SPDX-License-Identifier: MIT
/* A grader outside the tool, built against an installed Skladar: grades one submission through the
 * grading library and checks the score and the verdict it gets. */
#include <skladar/grade.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  int32_t score = -1;
  int32_t expected;
  bool correct;

  if (argc != 5) {
    fprintf(stderr, "usage: %s TEST-STACK SUBMISSION REPORT EXPECTED-SCORE\n", argv[0]);
    return 2;
  }
  expected = (int32_t)atoi(argv[4]);
  correct = Grade(argv[1], argv[2], argv[3], 0, &score);
  printf("%s: %s, %d points\n", argv[2], correct ? "correct" : "not correct", (int)score);
  if (score != expected || correct != (expected > 0)) {
    fprintf(stderr, "%s: expected %d points\n", argv[2], (int)expected);
    return 1;
  }
  return 0;
}
