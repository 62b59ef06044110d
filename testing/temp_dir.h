// SPDX-License-Identifier: MIT
// A temporary folder for tests, for the files that a test names.
#ifndef SKLADAR_TESTING_TEMP_DIR_H_
#define SKLADAR_TESTING_TEMP_DIR_H_

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "testing/files.h"

namespace skladar {

// A fresh folder under the temporary directory ($TMPDIR or /tmp), removed with everything in it
// at the end of the scope. Failures to make it throw.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "skladar-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path; }

  // The path of the entry `name` in the folder.
  std::string operator/(const std::string& name) const { return (path / name).string(); }

  // Creates or replaces the file `name` in the folder (and the folders on its way) with `bytes`
  // and returns its path.
  std::string Write(const std::string& name, std::string_view bytes) const {
    std::filesystem::path file = path / name;
    std::filesystem::create_directories(file.parent_path());
    WriteFile(file.string(), bytes);
    return file.string();
  }

 private:
  std::filesystem::path path;
};

}  // namespace skladar

#endif  // SKLADAR_TESTING_TEMP_DIR_H_
