// SPDX-License-Identifier: MIT
#include "grading/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace skladar {

namespace {

// What a file of the kind in `mode` is, when it is not a regular file.
const char* KindReason(mode_t mode) {
  if (S_ISDIR(mode)) return "je mapa";
  if (S_ISFIFO(mode)) return "je cev FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "je naprava";
  // Only the lstat branch in Open gets here with a link: fstat on an open descriptor describes the
  // link's target.
  if (S_ISLNK(mode)) return "je simbolna povezava, ki ji sledim le z --follow-symlinks";
  return "ni navadna datoteka";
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

bool TInputFile::Open(const std::string& path, bool followSymlinks) {
  // An object may be opened again: the earlier stream is closed and f nulled first, so a failed
  // Open leaves get() null.
  if (f != nullptr) std::fclose(f);
  f = nullptr;
  reason.clear();
  // O_NONBLOCK keeps a FIFO without a writer from holding the open; the kind is checked on the
  // open file itself, so nothing can swap it in between.
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (followSymlinks ? 0 : O_NOFOLLOW);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    int error = errno;
    struct stat st;
    // ELOOP can also come from a loop of links earlier in the path, so lstat confirms that the
    // last component itself is a link.
    if (!followSymlinks && error == ELOOP && ::lstat(path.c_str(), &st) == 0 &&
        S_ISLNK(st.st_mode)) {
      reason = KindReason(st.st_mode);
    } else {
      reason = SystemReason(error);
    }
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    // The reason is taken before close, which may change errno.
    reason = SystemReason(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = KindReason(st.st_mode);
    ::close(fd);
    return false;
  }
  int fl = ::fcntl(fd, F_GETFL);
  if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
    reason = SystemReason(errno);
    ::close(fd);
    return false;
  }
  // On success the stream owns fd and fclose closes it; on failure fd is still ours to close.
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
  // The first reason is kept. errno is read here, so call this right after the failed read, before
  // anything else can change it.
  if (reason.empty()) reason = error != 0 ? SystemReason(error) : "napaka pri branju";
  return true;
}

bool TInputFile::ReadStream(std::FILE* f, size_t limit, std::string& bytes, bool& tooLong) {
  bytes.clear();
  tooLong = false;
  char block[65536];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
    // bytes never exceeds limit, so the subtraction cannot wrap. With limit 100000, a first block
    // of 65536 leaves 34464, and a second of 34465 sets tooLong.
    if (n > limit - bytes.size()) {
      tooLong = true;
      return false;
    }
    bytes.append(block, n);
  }
  return std::ferror(f) == 0;
}

}  // namespace skladar
