// SPDX-License-Identifier: MIT
#include "grading/submissions.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <regex>
#include <unordered_map>
#include <utility>

#include "base/input_file.h"

namespace skladar {

namespace {

// The most names of a folder that a fault lists.
constexpr size_t kListedNames = 5;

// `path` without the slashes at its end (but "/" stays).
std::string Trimmed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The last component of `path`.
std::string LastName(const std::string& path) {
  std::string p = Trimmed(path);
  size_t slash = p.rfind('/');
  return slash == std::string::npos || p.size() == 1 ? p : p.substr(slash + 1);
}

bool EndsWithTxt(const std::string& name) {
  if (name.size() < 5) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return end == ".txt";
}

// "a, b, c" of the first kListedNames of `names`, with how many more there are.
std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  for (size_t i = 0; i < names.size() && i < kListedNames; ++i) {
    if (i > 0) list += ", ";
    list += names[i];
  }
  if (names.size() > kListedNames) {
    list += " in \x9A"
            "e " +
            std::to_string(names.size() - kListedNames);
  }
  return list;
}

struct TCloseFolder {
  void operator()(DIR* d) const { ::closedir(d); }
};

// A folder open for reading, closed with the object.
using TFolder = std::unique_ptr<DIR, TCloseFolder>;

// Opens the folder `dir` for reading, through a link only when `followLink`. Returns an empty
// folder, with errno set, when it cannot.
TFolder OpenFolder(const std::string& dir, bool followLink) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
  if (fd < 0) return TFolder();
  TFolder d(::fdopendir(fd));
  if (d == nullptr) {
    int error = errno;
    ::close(fd);
    errno = error;
  }
  return d;
}

// A name in a folder, and whether it is a folder too.
struct TEntry {
  std::string name;
  bool folder = false;
};

// Reads the names in the open folder `d` into `entries` in their order, hidden ones (a name that
// begins with ".") left out, at most `limit`; a link to a folder is a folder only when
// `followLinks`. Returns false with errno set when reading fails half way (`entries` then holds
// what was read), or with `tooMany` set when there are more.
bool ReadEntries(DIR* d, bool followLinks, size_t limit, std::vector<TEntry>& entries,
                 bool& tooMany) {
  tooMany = false;
  errno = 0;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '\0' || e->d_name[0] == '.') continue;
    if (entries.size() >= limit) {
      tooMany = true;
      break;
    }
    struct stat st;
    TEntry entry;
    entry.name = e->d_name;
    entry.folder =
        ::fstatat(::dirfd(d), e->d_name, &st, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(st.st_mode);
    entries.push_back(std::move(entry));
    errno = 0;
  }
  int error = errno;
  std::sort(entries.begin(), entries.end(),
            [](const TEntry& a, const TEntry& b) { return a.name < b.name; });
  errno = error;
  return error == 0 && !tooMany;
}

// Finds the one .txt file of the folder `dir` into `s.path`, or says in `s.fault` why not.
void FindTxtFile(const std::string& dir, TSubmission& s) {
  TFolder d = OpenFolder(dir, false);
  if (d == nullptr && errno == ELOOP) d = OpenFolder(dir, true);
  if (d == nullptr) {
    s.fault = "Ne morem odpreti mape z oddajo \"" + dir + "\" (" + SystemReason(errno) + ").";
    return;
  }
  std::vector<TEntry> entries;
  bool tooMany = false;
  // A folder that fails half way is judged on the names read.
  ReadEntries(d.get(), false, entries.max_size(), entries, tooMany);
  std::vector<std::string> all, txt;
  for (const TEntry& e : entries) {
    all.push_back(e.name);
    if (!e.folder && EndsWithTxt(e.name)) txt.push_back(e.name);
  }
  if (txt.size() == 1) {
    s.path = Trimmed(dir) + "/" + txt.front();
    return;
  }
  if (txt.empty()) {
    s.fault = "V mapi z oddajo \"" + dir + "\" ni datoteke .txt (" +
              (all.empty() ? std::string("mapa je prazna") : "vsebuje " + NameList(all)) +
              "); izberite datoteko z --file.";
  } else {
    s.fault = "V mapi z oddajo \"" + dir + "\" je ve\xE8 datotek .txt (" + NameList(txt) +
              "); izberite eno z --file.";
  }
}

}  // namespace

bool CheckFileName(const std::string& name, std::string& why) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    why = "--file \"" + name + "\" mora biti ime datoteke brez mape";
    return false;
  }
  return true;
}

bool FindSubmissions(const std::vector<std::string>& named, const TSubmissionRules& rules,
                     std::vector<TSubmission>& out, std::string& message) {
  std::regex pattern;
  if (!rules.idPattern.empty()) {
    try {
      pattern = std::regex(rules.idPattern, std::regex::ECMAScript);
    } catch (const std::regex_error&) {
      message = "--id-pattern \"" + rules.idPattern + "\" ni pravilen regularni izraz.";
      return false;
    }
    if (pattern.mark_count() != 1) {
      message = "--id-pattern \"" + rules.idPattern +
                "\" mora imeti natanko eno skupino v oklepajih (ima jih " +
                std::to_string(pattern.mark_count()) + ").";
      return false;
    }
  }
  out.clear();
  out.reserve(named.size());
  std::unordered_map<std::string, size_t> seen;
  for (const std::string& n : named) {
    TSubmission s;
    s.named = n;
    s.path = n;
    s.id = n;
    struct stat st;
    bool folder = ::lstat(n.c_str(), &st) == 0 &&
                  (S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && rules.followSymlinks &&
                                           ::stat(n.c_str(), &st) == 0 && S_ISDIR(st.st_mode)));
    if (folder) {
      s.folder = true;
      s.id = LastName(n);
      if (!rules.file.empty()) {
        s.path = Trimmed(n) + "/" + rules.file;
      } else {
        FindTxtFile(n, s);
      }
    }
    if (!rules.idPattern.empty()) {
      std::smatch m;
      std::string name = LastName(n);
      if (!std::regex_search(name, m, pattern) || !m[1].matched || m[1].length() == 0) {
        message = "--id-pattern \"" + rules.idPattern + "\" ne najde identifikatorja v imenu \"" +
                  name + "\" oddaje \"" + n + "\".";
        return false;
      }
      s.id = m[1].str();
    }
    // A file named without a pattern has no identifier of a platform: its path stands in, and
    // naming it twice grades it twice.
    bool platformId = s.folder || !rules.idPattern.empty();
    auto [it, added] =
        platformId ? seen.emplace(s.id, out.size()) : std::make_pair(seen.end(), true);
    if (!added) {
      message = "oddaji \"" + out[it->second].named + "\" in \"" + n +
                "\" imata isti identifikator \"" + s.id + "\".";
      return false;
    }
    out.push_back(std::move(s));
  }
  return true;
}

bool ListSubmissions(const std::string& dir, bool followSymlinks, size_t limit,
                     std::vector<std::string>& paths, std::string& why) {
  TFolder d = OpenFolder(dir, followSymlinks);
  if (d == nullptr) {
    why = SystemReason(errno);
    return false;
  }
  std::vector<TEntry> entries;
  bool tooMany = false;
  if (!ReadEntries(d.get(), followSymlinks, limit, entries, tooMany)) {
    why = tooMany ? "ima ve\xE8 kot " + std::to_string(limit) + " vnosov" : SystemReason(errno);
    return false;
  }
  std::string prefix = Trimmed(dir);
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  for (const TEntry& e : entries) {
    if (e.folder || EndsWithTxt(e.name)) paths.push_back(prefix + e.name);
  }
  return true;
}

}  // namespace skladar
