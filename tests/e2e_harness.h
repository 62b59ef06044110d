// SPDX-License-Identifier: MIT
// Runs the built skladar executable in a scratch directory and captures what it prints.
#ifndef SKLADAR_TESTS_E2E_HARNESS_H
#define SKLADAR_TESTS_E2E_HARNESS_H

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "testing/child_process.h"
#include "testing/files.h"
#include "testing/temp_dir.h"

namespace e2e {

enum class FileKind { Regular, Directory, Fifo };

// One entry of the scratch directory. A regular file gets `content` byte for byte and, when `size`
// is larger, is then extended to `size` bytes with a hole; a directory ignores both; a FIFO is fed
// `content` by the harness once the tool opens it for reading.
struct File {
  std::string path;
  std::string content;
  FileKind kind = FileKind::Regular;
  std::uintmax_t size = 0;
};

struct Result {
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error, byte for byte
  int status = -1;  // exit status; 128 + signal number when killed by a signal
  bool timedOut = false;
};

// The scratch directory of one run: a fresh temporary folder whose subfolder work/ holds `files`
// and is the working directory of the run; the FIFOs among them are left for the runner to feed.
class Scratch {
 public:
  explicit Scratch(const std::vector<File>& files) : work(dir.Path() / "work") {
    namespace fs = std::filesystem;
    fs::create_directory(work);
    for (const File& f : files) {
      fs::path p = work / f.path;
      fs::create_directories(p.parent_path());
      switch (f.kind) {
        case FileKind::Regular:
          skladar::WriteFile(p.string(), f.content);
          if (f.size > f.content.size()) fs::resize_file(p, f.size);
          break;
        case FileKind::Directory:
          fs::create_directories(p);
          break;
        case FileKind::Fifo:
          if (mkfifo(p.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + p.string());
          fifos.emplace_back(p.string(), f.content);
          break;
      }
    }
  }

  // The working directory of the run.
  const std::filesystem::path& Work() const { return work; }

  // A run there: no command yet, the FIFOs to feed.
  skladar::TChild Child() const {
    skladar::TChild child;
    child.dir = work.string();
    child.fifos = fifos;
    return child;
  }

 private:
  skladar::TempDir dir;
  std::filesystem::path work;
  std::vector<std::pair<std::string, std::string>> fifos;
};

// Makes a fresh directory holding `files`, runs the tool there with `args` (not counting the
// program's own name), and removes the directory again. Standard input is /dev/null unless
// `stdinData` is given, in which case it is a pipe that delivers those bytes and then closes.
inline Result Run(const std::vector<File>& files, const std::vector<std::string>& args,
                  const std::optional<std::string>& stdinData = std::nullopt,
                  int timeoutMs = 30000) {
  Scratch scratch(files);
  skladar::TChild child = scratch.Child();
  child.argv = {SKLADAR_BIN};
  child.argv.insert(child.argv.end(), args.begin(), args.end());
  child.input = stdinData;
  child.timeoutMs = timeoutMs;
  skladar::TChildResult r = skladar::RunChild(child);
  return {r.out, r.err, r.Status(), r.timedOut};
}

}  // namespace e2e

#endif
