// SPDX-License-Identifier: MIT
#include "base/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

namespace skladar {

namespace {

// What a file of the kind in `mode` is, when it is not a regular file.
const char* KindReason(mode_t mode) {
  if (S_ISDIR(mode)) return "je mapa";
  if (S_ISFIFO(mode)) return "je cev FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "je naprava";
  if (S_ISLNK(mode)) return "je simbolna povezava, ki ji sledim le z --follow-symlinks";
  return "ni navadna datoteka";
}

// The size of a seekable stream, or nothing for a pipe or a terminal. Leaves the stream at its
// start when it can seek.
std::optional<int64_t> SeekSize(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return std::nullopt;
  long size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) return std::nullopt;
  return size;
}

}  // namespace

std::string SystemReason(int error) {
  const char* text = std::strerror(error);
  return text != nullptr ? text : "napaka " + std::to_string(error);
}

std::string UnreadableMessage(const char* what, const std::string& path,
                              const std::string& reason) {
  return std::string(what) + " \"" + path + "\" (" + reason + ").\n";
}

TInputFile::~TInputFile() {
  if (f != nullptr) std::fclose(f);
}

bool TInputFile::Open(const std::string& path, TFilePolicy policy) {
  if (f != nullptr) std::fclose(f);
  f = nullptr;
  reason.clear();
  // O_NONBLOCK keeps a FIFO without a writer from holding the open; the kind is checked on the
  // open file itself, so nothing can swap it in between.
  int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (policy.regularOnly ? O_NONBLOCK : 0) |
              (policy.followSymlinks ? 0 : O_NOFOLLOW);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    int error = errno;
    struct stat st;
    if (!policy.followSymlinks && error == ELOOP && ::lstat(path.c_str(), &st) == 0 &&
        S_ISLNK(st.st_mode)) {
      reason = KindReason(st.st_mode);
    } else {
      reason = SystemReason(error);
    }
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    reason = SystemReason(errno);
    ::close(fd);
    return false;
  }
  // A folder opens for reading, but only its first read would fail.
  if (S_ISDIR(st.st_mode) || (policy.regularOnly && !S_ISREG(st.st_mode))) {
    reason = KindReason(st.st_mode);
    ::close(fd);
    return false;
  }
  // O_NONBLOCK only kept the open from waiting; a regular file is read as any other.
  int fl = policy.regularOnly ? ::fcntl(fd, F_GETFL) : 0;
  if (fl < 0 || (policy.regularOnly && ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0)) {
    reason = SystemReason(errno);
    ::close(fd);
    return false;
  }
  f = ::fdopen(fd, "rb");
  if (f == nullptr) {
    reason = SystemReason(errno);
    ::close(fd);
    return false;
  }
  return true;
}

bool TInputFile::ReadFailed() {
  if (f == nullptr || std::ferror(f) == 0) return false;
  int error = errno;
  if (reason.empty()) reason = error != 0 ? SystemReason(error) : "napaka pri branju";
  return true;
}

TBoundedRead ReadBounded(std::FILE* f, size_t limit, int64_t countTo, std::string& bytes) {
  TBoundedRead read;
  bytes.clear();
  // A file too long is refused before anything is read. A stream that cannot tell its size, or
  // outgrows the size it told, is counted but held only up to the limit.
  std::optional<int64_t> size = SeekSize(f);
  if (size && *size > static_cast<int64_t>(limit)) {
    read.size = *size;
    return read;
  }
  countTo = std::max(countTo, static_cast<int64_t>(limit) + 1);
  // The block is on the heap: the stack of the WebAssembly build is 64 KiB in all
  // (web/build.sh), which a block of this size on it would overflow.
  constexpr size_t kBlockSize = 65536;
  std::unique_ptr<char[]> block(new char[kBlockSize]);
  while (read.size < countTo) {
    int64_t want = std::min(static_cast<int64_t>(kBlockSize), countTo - read.size);
    size_t n = std::fread(block.get(), 1, static_cast<size_t>(want), f);
    if (n == 0) {
      if (std::ferror(f) != 0) read.error = errno;
      break;
    }
    int64_t room = std::max(static_cast<int64_t>(limit) - read.size, int64_t{0});
    bytes.append(block.get(), std::min(n, static_cast<size_t>(room)));
    read.size += static_cast<int64_t>(n);
  }
  read.failed = std::ferror(f) != 0;
  return read;
}

}  // namespace skladar
