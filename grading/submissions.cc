// SPDX-License-Identifier: MIT
#include "grading/submissions.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// Finds the one .txt file of the folder `dir` into `s.path`, or says in `s.fault` why not.
void FindTxtFile(const std::string& dir, TSubmission& s) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == ELOOP) fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
  if (d == nullptr) {
    int error = errno;
    if (fd >= 0) ::close(fd);
    s.fault = "Ne morem odpreti mape z oddajo \"" + dir + "\" (" + SystemReason(error) + ").";
    return;
  }
  std::vector<std::string> all, txt;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name.empty() || name[0] == '.') continue;
    all.push_back(name);
    struct stat st;
    bool folder =
        ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    if (!folder && EndsWithTxt(name)) txt.push_back(name);
  }
  ::closedir(d);
  std::sort(all.begin(), all.end());
  std::sort(txt.begin(), txt.end());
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
      message =
          "skladar-grade: --id-pattern \"" + rules.idPattern + "\" ni pravilen regularni izraz.\n";
      return false;
    }
    if (pattern.mark_count() != 1) {
      message = "skladar-grade: --id-pattern \"" + rules.idPattern +
                "\" mora imeti natanko eno skupino v oklepajih (ima jih " +
                std::to_string(pattern.mark_count()) + ").\n";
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
        message = "skladar-grade: --id-pattern \"" + rules.idPattern +
                  "\" ne najde identifikatorja v imenu \"" + name + "\" oddaje \"" + n + "\".\n";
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
      message = "skladar-grade: oddaji \"" + out[it->second].named + "\" in \"" + n +
                "\" imata isti identifikator \"" + s.id + "\".\n";
      return false;
    }
    out.push_back(std::move(s));
  }
  return true;
}

}  // namespace skladar
