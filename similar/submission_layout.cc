// SPDX-License-Identifier: MIT
#include "similar/submission_layout.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/input_file.h"

namespace skladar {

namespace {

// Turns a path into a submission: an identifier with either the program file to read or the reason
// there is none. Init must succeed first; Resolve, Identify and ListFolder then only read the
// rules it stored. ListFolder passes each fitting entry to Resolve, so a folder entry and a
// command-line argument are treated alike. A fault of one submission goes into its `reason`, while
// a fault of the listed folder fails the whole call.
bool EndsWithTxt(const std::string& name) {
  if (name.size() < 5) return false;  // ".txt" alone is a hidden name
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return tail == ".txt";
}

// The names in the open folder `fd`, which it closes, sorted; false with errno set on failure, or
// with `tooMany` set when there are more than `limit`.
bool ReadNames(int fd, size_t limit, std::vector<std::string>& names, bool& tooMany) {
  tooMany = false;
  // On success the stream owns `fd` and closedir closes it; on failure `fd` is still open and must
  // be closed here.
  DIR* d = ::fdopendir(fd);
  if (d == nullptr) {
    int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  // readdir returns null both at the end and on an error, and only errno tells them apart, so it
  // has to be zero before the call.
  errno = 0;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    // Tested before adding, so exactly `limit` names are accepted and one more sets `tooMany`.
    if (names.size() >= limit) {
      tooMany = true;
      break;
    }
    names.push_back(std::move(name));
    errno = 0;
  }
  int error = errno;
  ::closedir(d);
  // readdir gives no fixed order. Sorting is by byte value, so "B" comes before "a".
  std::sort(names.begin(), names.end());
  errno = error;
  // Stopping at the limit returns true, so a caller has to look at `tooMany` as well.
  return error == 0 || tooMany;
}

}  // namespace

bool TSubmissionLayout::Init(const std::string& file, const std::string& idPattern, bool follow,
                             std::string* err) {
  followSymlinks = follow;
  // Resolve appends the name to a folder's path, so it must not lead to another folder. An empty
  // name means that none was given.
  if (!file.empty() && (file.find('/') != std::string::npos || file == "." || file == "..")) {
    *err = "--file mora biti ime datoteke v mapi, brez \"/\"";
    return false;
  }
  fileName = file;
  hasPattern = !idPattern.empty();
  if (!hasPattern) return true;
  try {
    pattern = std::regex(idPattern, std::regex::ECMAScript);
  } catch (const std::regex_error& e) {
    *err = "--id-pattern ni pravilen regularni izraz (" + std::string(e.what()) + ")";
    return false;
  }
  // Identify reads group 1. Groups written (?:...) are not counted.
  if (pattern.mark_count() != 1) {
    *err = "--id-pattern mora imeti natanko eno skupino v oklepajih";
    return false;
  }
  return true;
}

std::string TSubmissionLayout::Identify(const std::string& arg) const {
  if (!hasPattern) return arg;
  std::smatch m;
  // The pattern may match anywhere: s([0-9]+) on "class/s042.txt" gives "042". A group that took
  // no part or is empty falls back to the argument.
  if (std::regex_search(arg, m, pattern) && m[1].matched && m[1].length() > 0) return m[1].str();
  return arg;
}

TSubmissionPlace TSubmissionLayout::Resolve(const std::string& arg) const {
  TSubmissionPlace place;
  place.id = Identify(arg);
  // O_DIRECTORY makes open fail on anything but a folder, so a named pipe is not waited on.
  // O_NOFOLLOW refuses a link only as the last part of the path.
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followSymlinks ? 0 : O_NOFOLLOW);
  int fd = ::open(arg.c_str(), flags);
  if (fd < 0) {
    // Not a folder (or not one to enter): the file itself, which the reader checks.
    place.path = arg;
    return place;
  }
  std::string dir = arg;
  if (dir.empty() || dir.back() != '/') dir += '/';
  if (!fileName.empty()) {
    ::close(fd);
    place.path = dir + fileName;
    return place;
  }
  std::vector<std::string> names;
  bool tooMany = false;
  if (!ReadNames(fd, kMaxFolderEntries, names, tooMany) && !tooMany) {
    place.reason = "mape ne morem brati: " + SystemReason(errno);
    return place;
  }
  std::vector<std::string> programs;
  for (const std::string& n : names) {
    if (n[0] != '.' && EndsWithTxt(n)) programs.push_back(n);
  }
  if (programs.size() == 1) {
    place.path = dir + programs.front();
  } else if (programs.empty()) {
    place.reason = "mapa nima datoteke .txt";
  } else {
    place.reason = "v mapi je ve\xE8 datotek .txt (" + std::to_string(programs.size()) +
                   "); izberite eno z --file";
  }
  return place;
}

bool TSubmissionLayout::ListFolder(const std::string& dir, size_t limit,
                                   std::vector<TSubmissionPlace>& out, std::string* err) const {
  int fd =
      ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followSymlinks ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    *err = SystemReason(errno);
    return false;
  }
  std::vector<std::string> names;
  bool tooMany = false;
  // The limit counts every entry, hidden and unsuitable ones too, since they are filtered only
  // later.
  if (!ReadNames(fd, limit, names, tooMany)) {
    *err = SystemReason(errno);
    return false;
  }
  if (tooMany) {
    *err = "ima ve\xE8 kot " + std::to_string(limit) + " vnosov";
    return false;
  }
  std::string prefix = dir;
  // `prefix` cannot be empty here: opening an empty path has already failed above.
  if (prefix.back() != '/') prefix += '/';
  for (const std::string& n : names) {
    if (n[0] == '.') continue;
    std::string path = prefix + n;
    struct stat st;
    if (::fstatat(AT_FDCWD, path.c_str(), &st, followSymlinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
      continue;
    }
    if (S_ISDIR(st.st_mode) || EndsWithTxt(n)) out.push_back(Resolve(path));
  }
  return true;
}

}  // namespace skladar
