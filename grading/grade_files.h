// SPDX-License-Identifier: MIT
// Grading a submission with a verdict that tells the student's faults from the grader's.
#ifndef SKLADAR_GRADING_GRADE_FILES_H_
#define SKLADAR_GRADING_GRADE_FILES_H_

#include <cstdio>

#include "grading/verdict.h"

namespace skladar {

// Grades the program in the file `outputName` on the test stack in the file `inputName` and writes
// every message and the verdict to `rept`, byte for byte as Grade writes its report. A null name
// counts as a file that cannot be opened. Never throws: when memory runs out, the message that says
// so goes to `rept` and the verdict is kGraderFault.
TGradeOutcome GradeToStream(const char* inputName, const char* outputName, std::FILE* rept);

// Grades as GradeToStream does into the report file `reportName`, created or replaced, as Grade
// does. A report that cannot be created or written in full, or that is the same file as the test
// stack or the submission (which is then left untouched, as is every other file), gives
// kGraderFault with score 0. Never throws.
TGradeOutcome GradeFiles(const char* inputName, const char* outputName, const char* reportName);

}  // namespace skladar

#endif  // SKLADAR_GRADING_GRADE_FILES_H_
