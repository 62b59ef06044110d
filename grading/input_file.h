// SPDX-License-Identifier: MIT
// Opening the files of a class grading: regular files only, never blocking, links on request.
#ifndef SKLADAR_GRADING_INPUT_FILE_H_
#define SKLADAR_GRADING_INPUT_FILE_H_

#include <cstddef>
#include <cstdio>
#include <string>

namespace skladar {

// One input file of a class grading, open for reading in binary mode while the object lives.
// Files handed in are hostile: only a regular file is read; a FIFO, a device or a folder is
// refused without blocking on it, and a symbolic link is refused unless links are followed.
class TInputFile {
 public:
  TInputFile() = default;
  ~TInputFile();
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;

  // Opens `path`. Returns false, with Reason() telling why, when it cannot be opened or is not a
  // regular file.
  bool Open(const std::string& path, bool followSymlinks);

  // The open stream, or null.
  std::FILE* get() const { return f; }

  // Whether a read of the stream has failed; if so, Reason() tells why.
  bool ReadFailed();

  // Reads the rest of `f` into `bytes` when it holds at most `limit` bytes, and returns true. When
  // it is longer, stops there with `tooLong` set and returns false; when a read fails, returns
  // false (ferror tells).
  static bool ReadStream(std::FILE* f, size_t limit, std::string& bytes, bool& tooLong);

  // Why the file could not be opened or read: Windows-1250, no line break, such as "je mapa".
  const std::string& Reason() const { return reason; }

 private:
  std::FILE* f = nullptr;
  std::string reason;
};

// The system's text for the error `error`, for messages.
std::string SystemReason(int error);

// "<what> "<path>" (<reason>)." with a line feed: how the class form names an unreadable file.
std::string UnreadableMessage(const char* what, const std::string& path, const std::string& reason);

}  // namespace skladar

#endif  // SKLADAR_GRADING_INPUT_FILE_H_
