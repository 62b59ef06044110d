// Whole files for tests: read back byte for byte, written in one go.
#ifndef SKLADAR_TESTING_FILES_H_
#define SKLADAR_TESTING_FILES_H_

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

}  // namespace skladar

#endif  // SKLADAR_TESTING_FILES_H_
