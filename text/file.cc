// SPDX-License-Identifier: MIT
#include "text/file.h"

namespace skladar {

std::FILE* OpenInput(const char* name) {
  if (name == nullptr) return nullptr;
  std::FILE* f = std::fopen(name, "rb");
  if (f == nullptr) return nullptr;
  // fopen succeeds on a directory; only a read tells it apart from a file. The byte read is put
  // back, so the stream still starts at its beginning (also when it is a pipe).
  int c = std::getc(f);
  if (c == EOF ? std::ferror(f) != 0 : std::ungetc(c, f) == EOF) {
    std::fclose(f);
    return nullptr;
  }
  if (c == EOF) std::clearerr(f);
  return f;
}

void CloseFile(std::FILE* f) {
  if (f == nullptr || f == stdin || f == stdout || f == stderr) return;
  std::fclose(f);
}

}  // namespace skladar
