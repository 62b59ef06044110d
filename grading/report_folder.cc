// SPDX-License-Identifier: MIT
#include "grading/report_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "base/input_file.h"

namespace skladar {

namespace {

// Writes all of `bytes` to `fd`; false with errno set on failure.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  // write may take only part of the bytes: if it takes 4 of 10, the next call starts at offset 4.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, and Write would take an error of 0 for success.
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

TReportFolder::~TReportFolder() {
  if (fd >= 0) ::close(fd);
}

std::string TReportFolder::PathOf(const std::string& name) const {
  return (std::filesystem::path(dir) / name).string();
}

void TReportFolder::ProtectInputs(const std::vector<std::string>& paths) {
  for (const std::string& p : paths) {
    struct stat st;
    // stat follows links, so the identity recorded is the target's, and a hard link to an input
    // matches too.
    if (::stat(p.c_str(), &st) != 0) continue;
    inputs.push_back(TInput{st.st_dev, st.st_ino, inputNames.size()});
    inputNames.push_back(p);
  }
  std::sort(inputs.begin(), inputs.end());
}

std::string TReportFolder::ReplacesInput(const std::string& name) const {
  struct stat st;
  // A link in the folder is compared as itself, because the rename in Write replaces the link and
  // not its target.
  if (fd < 0 || ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return "";
  TInput key{st.st_dev, st.st_ino, 0};
  auto it = std::lower_bound(inputs.begin(), inputs.end(), key);
  // lower_bound gives the first input not less than key, so it is a match unless key is less than
  // it. The index plays no part in the order.
  if (it == inputs.end() || key < *it) return "";
  return "Poro\xE8ilo \"" + PathOf(name) + "\" je ista datoteka kot vhodna datoteka \"" +
         inputNames[it->index] + "\".\n";
}

bool TReportFolder::OpenFolder(bool create, std::string& message) {
  if (fd >= 0) return true;
  // The failure was reported once; later calls return false and leave message as it is.
  if (failed) return false;
  if (create) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      failed = true;
      message = UnreadableMessage("Ne morem ustvariti mape za poro\xE8ila", dir,
                                  SystemReason(ec.value()));
      return false;
    }
  }
  fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    // A folder that does not exist yet is not a lasting failure: failed stays unset, so a later
    // Write can still make it.
    if (!create && error == ENOENT) return false;
    failed = true;
    message = UnreadableMessage("Ne morem odpreti mape za poro\xE8ila", dir, SystemReason(error));
    return false;
  }
  return true;
}

bool TReportFolder::CheckNames(const std::vector<std::string>& names, std::string& message) {
  // With no folder there is nothing to replace, and the untouched message means success, so
  // message must come in empty.
  if (!OpenFolder(false, message)) return message.empty();
  for (const std::string& name : names) {
    message = ReplacesInput(name);
    if (!message.empty()) return false;
  }
  return true;
}

bool TReportFolder::Write(const std::string& name, const std::string& bytes, std::string& message) {
  message.clear();
  if (!OpenFolder(true, message)) return false;
  message = ReplacesInput(name);
  if (!message.empty()) return false;
  std::string temp;
  int out = -1;
  for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
    // For "ana.txt" in process 4321 the first name is ".ana.txt.4321-0.tmp". If it is taken, the
    // next serial is tried; another error ends the loop.
    temp = "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
    out = ::openat(fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (out < 0 && errno != EEXIST) break;
  }
  int error = 0;
  if (out < 0) {
    error = errno;
  } else {
    bool written = WriteAll(out, bytes);
    if (!written) error = errno;
    // close can report a write error that came late, but must not hide an earlier one. The rename
    // runs only when both succeeded; otherwise the temporary file is removed and the old report
    // stays.
    if (::close(out) != 0 && written) error = errno;
    if (error == 0 && ::renameat(fd, temp.c_str(), fd, name.c_str()) != 0) error = errno;
    if (error != 0) ::unlinkat(fd, temp.c_str(), 0);
  }
  if (error == 0) return true;
  message = UnreadableMessage("Ne morem zapisati poro\xE8ila", PathOf(name), SystemReason(error));
  return false;
}

}  // namespace skladar
