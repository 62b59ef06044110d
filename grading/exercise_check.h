// SPDX-License-Identifier: MIT
// An exercise that checks itself: its reference program against every one of its tests.
#ifndef SKLADAR_GRADING_EXERCISE_CHECK_H_
#define SKLADAR_GRADING_EXERCISE_CHECK_H_

#include <string>

#include "grading/exercise.h"

namespace skladar {

// Checks `ex`, read without expected stacks found for it (so that those it gives are its own):
// on every test its reference program, when it has one, must run to its end in at most half of the
// exercise's step limit and leave the expected stack where the test gives one; every generator must
// make the same tests a second time. Appends one line a test and a generator, and a summary line,
// to `out` (UTF-8), and returns whether all of it holds.
bool CheckExercise(const TExercise& ex, std::string& out);

}  // namespace skladar

#endif  // SKLADAR_GRADING_EXERCISE_CHECK_H_
