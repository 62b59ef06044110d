// A temporary file for tests: bytes to read from, or a sink whose contents can be read back.
#ifndef SKLADAR_TESTING_TEMP_FILE_H_
#define SKLADAR_TESTING_TEMP_FILE_H_

#include <cstdio>
#include <stdexcept>
#include <string>

namespace skladar {

// A temporary file holding `bytes`, positioned at its start and closed at the end of the scope.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes = "") : f(std::tmpfile()) {
    if (f == nullptr) throw std::runtime_error("tmpfile failed");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
  }
  ~TempFile() { std::fclose(f); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  std::FILE* get() const { return f; }

  // Everything written to the file so far.
  std::string Contents() const {
    std::fflush(f);
    std::rewind(f);
    std::string text;
    int c;
    while ((c = std::getc(f)) != EOF) text += static_cast<char>(c);
    return text;
  }

 private:
  std::FILE* f;
};

}  // namespace skladar

#endif  // SKLADAR_TESTING_TEMP_FILE_H_
