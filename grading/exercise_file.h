// SPDX-License-Identifier: MIT
// Reading an exercise from its TOML file.
#ifndef SKLADAR_GRADING_EXERCISE_FILE_H_
#define SKLADAR_GRADING_EXERCISE_FILE_H_

#include <cstdio>
#include <string>

#include "grading/exercise.h"

namespace skladar {

// Reads the exercise file `path` into `ex`, with its stack files and reference program (named
// relative to the file's folder), its generated tests and the expected stack of every test. On the
// first fault prints one message "path:line: what is wrong" (Windows-1250) to `err` and returns
// false. Every file is read only when it is a regular file, and a symbolic link only when
// `followSymlinks` is set; the exercise file may hold at most 16 MiB.
bool ReadExerciseFile(const std::string& path, TExercise& ex, std::FILE* err,
                      bool followSymlinks = false);

// How ReadExerciseFile may read an exercise.
struct TExerciseReadOptions {
  bool followSymlinks = false;  // whether files that are symbolic links are read
  bool testsMayFollow = false;  // an exercise without tests is read, for --tests to add them
  // Whether every test gets its expected stack from the judge; without it the tests that gave
  // none are left without, for a check that runs the reference itself.
  bool completeExpected = true;
};

// ReadExerciseFile with `options`.
bool ReadExerciseFile(const std::string& path, TExercise& ex, std::FILE* err,
                      const TExerciseReadOptions& options);

}  // namespace skladar

#endif  // SKLADAR_GRADING_EXERCISE_FILE_H_
