// SPDX-License-Identifier: MIT
/* Grading a submission for the reversal exercise: the interface for graders outside the tool. */
#ifndef SKLADAR_GRADING_GRADE_H_
#define SKLADAR_GRADING_GRADE_H_

#include <stdbool.h>
#include <stdint.h>

#if defined(SKLADAR_GRADE_BUILDING)
#define SKLADAR_GRADE_API __attribute__((visibility("default")))
#else
#define SKLADAR_GRADE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Judges the program in the file `outputName` on the test stack described by the file `inputName`,
 * whose top item is a count n: the program must remove n and reverse the n items below it, leaving
 * the deeper items as they were. Every message and the verdict go to the file `reportName`, which
 * is created or replaced. Returns true when the result is correct; `*score` (unless `score` is
 * null) becomes 10 for a correct result, 7 when the program also executed mark, and 0 otherwise.
 * A null name counts as a file that cannot be opened. `ignored` is not read. */
SKLADAR_GRADE_API bool Grade(const char* inputName, const char* outputName, const char* reportName,
                             int32_t ignored, int32_t* score);

#ifdef __cplusplus
}
#endif

#endif /* SKLADAR_GRADING_GRADE_H_ */
