// SPDX-License-Identifier: MIT
// The one way every input is read: opened by the kind of file its caller accepts, read within the
// caller's limit, closed by its handle.
#ifndef SKLADAR_BASE_INPUT_FILE_H_
#define SKLADAR_BASE_INPUT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace skladar {

// Which files an open accepts. A folder is never read.
struct TFilePolicy {
  // Only a regular file: a FIFO or a device is refused, and the open never blocks (the file is
  // opened without waiting for a FIFO's writer and its kind is checked on the open file itself).
  bool regularOnly = false;
  // Whether a symbolic link is followed; when it is not, a link is refused with its own reason.
  bool followSymlinks = true;
};

// A file that a user names, read as cat reads it: any kind but a folder, links followed, a FIFO
// waited for (process substitution is a real use).
constexpr TFilePolicy kNamedFile{false, true};

// A file handed in, which is hostile: a regular file only, never blocking, a link only on request.
constexpr TFilePolicy HandedIn(bool followSymlinks) { return TFilePolicy{true, followSymlinks}; }

// One input file, open for reading in binary mode while the object lives; the handle closes it.
class TInputFile {
 public:
  TInputFile() = default;
  ~TInputFile();
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;

  // Opens `path` as `policy` allows (closing the file open before, if any). Returns false, with
  // Reason() telling why, when it cannot be opened or is of a kind the policy refuses.
  bool Open(const std::string& path, TFilePolicy policy);

  // The open stream, or null.
  std::FILE* get() const { return f; }

  // Whether a read of the stream has failed; if so, Reason() tells why.
  bool ReadFailed();

  // Why the file could not be opened or read: the system's text or the kind of file (Windows-1250,
  // no line break, such as "je mapa").
  const std::string& Reason() const { return reason; }

 private:
  std::FILE* f = nullptr;
  std::string reason;
};

// What a bounded read found.
struct TBoundedRead {
  // The bytes the stream held, as far as they were counted: more than the limit means too long.
  int64_t size = 0;
  // Whether a read failed (not the end of the stream); `size` is then what came before.
  bool failed = false;
  // The system's error number of the failed read (0 when the stream did not set one).
  int error = 0;
};

// Reads the stream `f` into `bytes`, keeping at most `limit` bytes. A stream that can seek is read
// from its start, and one whose size is past the limit is not read at all: `size` is that size.
// Any other stream is read to its end, bytes past the limit only counted, not kept, up to `countTo`
// bytes in all (at least limit + 1): a stream still going there is taken to be that long. The
// caller closes `f`.
TBoundedRead ReadBounded(std::FILE* f, size_t limit, int64_t countTo, std::string& bytes);

// What stopped ReadInputFile.
enum class TFileFailure {
  kNone,  // the file was read; the result is what the reading function returned
  kOpen,  // it could not be opened, or is of a kind the policy refuses
  kRead,  // a read failed on the way
};

// Opens `path` as `policy` allows, passes the open stream to `read` (a function of std::FILE* that
// returns whether it read what it needed) and closes it again. Returns what `read` returned, or
// false when the file could not be opened or a read failed half-way: `failure` then tells which
// and `reason` why (both are reset first).
template <typename Read>
bool ReadInputFile(const std::string& path, TFilePolicy policy, TFileFailure& failure,
                   std::string& reason, Read&& read) {
  TInputFile file;
  failure = TFileFailure::kNone;
  reason.clear();
  if (!file.Open(path, policy)) {
    failure = TFileFailure::kOpen;
    reason = file.Reason();
    return false;
  }
  bool ok = read(file.get());
  if (file.ReadFailed()) {
    failure = TFileFailure::kRead;
    reason = file.Reason();
    return false;
  }
  return ok;
}

// The system's text for the error `error`, for messages.
std::string SystemReason(int error);

// "<what> "<path>" (<reason>)." with a line feed: how the class form names an unreadable file.
std::string UnreadableMessage(const char* what, const std::string& path, const std::string& reason);

}  // namespace skladar

#endif  // SKLADAR_BASE_INPUT_FILE_H_
