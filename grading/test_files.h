// SPDX-License-Identifier: MIT
// Tests given as stack description files on the command line.
#ifndef SKLADAR_GRADING_TEST_FILES_H_
#define SKLADAR_GRADING_TEST_FILES_H_

#include <cstdio>
#include <string>
#include <vector>

#include "grading/exercise.h"

namespace skladar {

// Adds a test to `ex` for every stack description file in `paths`, or in a folder of `paths` (its
// files in the order of their names, hidden ones left out). A test is named after its file without
// the extension and is worth the exercise's points; it replaces the exercise's test of that name,
// or else comes after the others. On the first fault (a file that cannot be read or is no stack
// description, two files giving the same name, a name that TestNameFault refuses, more items than
// the exercise may hold) prints one message to `err` and returns false. A file is read only when
// it is a regular file, and a symbolic link only when `followSymlinks` is set.
bool AddTestFiles(TExercise& ex, const std::vector<std::string>& paths, std::FILE* err,
                  bool followSymlinks = false);

// The name of the test that the file `path` gives: its name without the folder and the extension.
std::string TestNameOf(const std::string& path);

}  // namespace skladar

#endif  // SKLADAR_GRADING_TEST_FILES_H_
