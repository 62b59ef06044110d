// SPDX-License-Identifier: MIT
// Files for tests: whole files read back byte for byte or written in one go, and the count of open
// files that shows a leak.
#ifndef SKLADAR_TESTING_FILES_H_
#define SKLADAR_TESTING_FILES_H_

#include <dirent.h>

#include <fstream>
#include <ios>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace skladar {

// The bytes of the file `path`; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates or replaces the file `path` with `bytes`; throws when that fails.
inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The number of file descriptors the process has open, counting the one that lists them; a leak
// shows as a count that grew. Throws when /proc/self/fd cannot be listed.
inline int OpenFileCount() {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) throw std::runtime_error("cannot list /proc/self/fd");
  int count = 0;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(dir);
  return count;
}

}  // namespace skladar

#endif  // SKLADAR_TESTING_FILES_H_
