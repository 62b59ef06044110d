// SPDX-License-Identifier: MIT
// A temporary file for tests: bytes to read from, or a sink whose contents can be read back.
#ifndef SKLADAR_TESTING_TEMP_FILE_H_
#define SKLADAR_TESTING_TEMP_FILE_H_

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace skladar {

// An unnamed temporary file open for reading and writing, holding `bytes` and positioned at its
// start; closed (and so gone) at the end of the scope. Failures throw.
class TempFile {
 public:
  explicit TempFile(std::string_view bytes = "") : f(std::tmpfile()) {
    if (f == nullptr) throw std::runtime_error("tmpfile failed");
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
      std::fclose(f);
      throw std::runtime_error("cannot write a temporary file");
    }
    std::rewind(f);
  }
  ~TempFile() { std::fclose(f); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  std::FILE* get() const { return f; }

  // Everything the file holds, including what is still buffered; the position stays where it is.
  std::string Contents() const {
    std::fflush(f);
    struct stat st;
    if (fstat(fileno(f), &st) != 0) throw std::runtime_error("fstat failed");
    std::string text(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = pread(fileno(f), &text[done], text.size() - done, static_cast<off_t>(done));
      if (n <= 0) throw std::runtime_error("pread failed");
      done += static_cast<size_t>(n);
    }
    return text;
  }

  // Empties the file and starts writing at its beginning again.
  void Clear() {
    std::fflush(f);
    if (ftruncate(fileno(f), 0) != 0) throw std::runtime_error("ftruncate failed");
    std::rewind(f);
  }

 private:
  std::FILE* f;
};

}  // namespace skladar

#endif  // SKLADAR_TESTING_TEMP_FILE_H_
