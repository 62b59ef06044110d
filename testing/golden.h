// SPDX-License-Identifier: MIT
// Golden files: an output compared with the file that holds what it must be.
#ifndef SKLADAR_TESTING_GOLDEN_H_
#define SKLADAR_TESTING_GOLDEN_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/files.h"

namespace skladar {

// Expects `actual` to be the bytes of the golden file `folder + name`. With
// SKLADAR_UPDATE_GOLDEN=1 in the environment it writes `actual` there instead, for a change that
// means to change the output (review the diff before committing it).
inline void ExpectGolden(const std::string& folder, const std::string& name,
                         const std::string& actual) {
  std::string path = folder + name;
  const char* update = std::getenv("SKLADAR_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, actual);
    return;
  }
  EXPECT_EQ(actual, ReadFile(path)) << "golden file " << name;
}

}  // namespace skladar

#endif  // SKLADAR_TESTING_GOLDEN_H_
