// SPDX-License-Identifier: MIT
#include "grading/test_files.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "base/input_file.h"
#include "grading/code_page.h"
#include "machine/stack.h"
#include "text/diagnostic.h"
#include "text/reader.h"

namespace skladar {

namespace fs = std::filesystem;

namespace {

// The files that `path` names: itself, or the files of the folder it is, by name.
bool Expand(const std::string& path, std::vector<std::string>& files, std::FILE* err) {
  std::error_code ec;
  // A path that does not exist or cannot be examined also counts as no folder here, so it is
  // passed on as a file and its fault is reported when AddTestFiles tries to read it.
  if (!fs::is_directory(path, ec)) {
    files.push_back(path);
    return true;
  }
  std::vector<std::string> found;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    // A separate error code keeps an entry whose kind cannot be told from ending the loop and
    // failing the whole folder.
    std::error_code kindEc;
    if (fs::is_directory(it->path(), kindEc)) continue;
    found.push_back((path.back() == '/' ? path : path + "/") + name);
  }
  if (ec) {
    std::fprintf(err, "Ne morem prebrati mape s testi \"%s\".\n", path.c_str());
    return false;
  }
  // Directory iteration has no set order. Only this folder's files are sorted, so the order of the
  // paths as given is kept.
  std::sort(found.begin(), found.end());
  files.insert(files.end(), found.begin(), found.end());
  return true;
}

}  // namespace

std::string TestNameOf(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  size_t dot = name.rfind('.');
  // Only the last extension goes: "a.b.txt" gives "a.b". A name whose only dot comes first, such
  // as ".txt", stays whole.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return BytesToUtf8(name);
}

bool AddTestFiles(TExercise& ex, const std::vector<std::string>& paths, std::FILE* err,
                  bool followSymlinks) {
  std::vector<std::string> files;
  for (const std::string& p : paths) {
    if (!Expand(p, files, err)) return false;
  }
  // Holds only the names given in this call, so two files with one name are a fault, while a test
  // already in `ex` is replaced.
  std::set<std::string> names;
  int64_t items = ExerciseItems(ex);
  for (const std::string& file : files) {
    TExerciseTest t;
    t.name = TestNameOf(file);
    t.stackName = file;
    t.origin = file;
    t.points = ex.points;
    std::string fault = TestNameFault(t.name);
    if (!fault.empty()) {
      std::fprintf(err, "%s: %s.\n", file.c_str(), Utf8ToCp1250(fault).c_str());
      return false;
    }
    if (!names.insert(t.name).second) {
      std::fprintf(err, "Dve datoteki s testi dajeta test z imenom \"%s\" (druga je \"%s\").\n",
                   Utf8ToCp1250(t.name).c_str(), file.c_str());
      return false;
    }
    TDiagnostic error;
    int64_t left = kMaxExerciseItems - items;
    TFileFailure failure;
    std::string reason;
    // A file that cannot be opened or read shows in `failure`, and content that is no stack
    // description as a false `read` with its message in `error`. The limit is held at 0, since a
    // negative `left` would become a huge size_t.
    bool read = ReadInputFile(file, HandedIn(followSymlinks), failure, reason, [&](std::FILE* f) {
      TReader reader(f);
      return t.stack.ReadFrom(reader, &error, left > 0 ? static_cast<size_t>(left) : 0);
    });
    if (failure != TFileFailure::kNone) {
      const char* what = failure == TFileFailure::kOpen ? "Ne morem odpreti vhodne datoteke"
                                                        : "Ne morem prebrati vhodne datoteke";
      std::fputs(UnreadableMessage(what, file, reason).c_str(), err);
      return false;
    }
    if (!read) {
      std::fprintf(err, "%s: %s", file.c_str(), error.message.c_str());
      return false;
    }
    Compact(t.stack);
    items += t.stack.Count();
    auto same = std::find_if(ex.tests.begin(), ex.tests.end(),
                             [&](const TExerciseTest& old) { return old.name == t.name; });
    // Assigning in place keeps the old test's position in the exercise.
    if (same != ex.tests.end()) {
      *same = std::move(t);
    } else {
      ex.tests.push_back(std::move(t));
    }
  }
  return true;
}

}  // namespace skladar
