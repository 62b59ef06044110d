// SPDX-License-Identifier: MIT
// A stream for tests that delivers some bytes and then fails as a bad disk would.
#ifndef SKLADAR_TESTING_FAILING_FILE_H_
#define SKLADAR_TESTING_FAILING_FILE_H_

#include <errno.h>
#include <stdio.h>
#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace skladar {

// A read-only stream that delivers `bytes` and then fails every read with EIO (or, with
// `endless`, delivers `bytes` over and over and never ends), closed at the end of the scope.
class FailingFile {
 public:
  explicit FailingFile(std::string bytes, bool endless = false)
      : bytes(std::move(bytes)), endless(endless) {
    cookie_io_functions_t io = {};
    io.read = &FailingFile::Read;
    f = fopencookie(this, "rb", io);
    if (f == nullptr) throw std::runtime_error("fopencookie failed");
  }
  ~FailingFile() { fclose(f); }
  FailingFile(const FailingFile&) = delete;
  FailingFile& operator=(const FailingFile&) = delete;

  FILE* get() const { return f; }

 private:
  static ssize_t Read(void* cookie, char* buf, size_t size) {
    auto* self = static_cast<FailingFile*>(cookie);
    if (self->endless && self->at == self->bytes.size()) self->at = 0;
    size_t n = std::min(size, self->bytes.size() - self->at);
    if (n == 0) {
      errno = EIO;
      return -1;
    }
    std::memcpy(buf, self->bytes.data() + self->at, n);
    self->at += n;
    return static_cast<ssize_t>(n);
  }

  std::string bytes;
  bool endless;
  size_t at = 0;
  FILE* f;
};

}  // namespace skladar

#endif  // SKLADAR_TESTING_FAILING_FILE_H_
