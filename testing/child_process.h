// SPDX-License-Identifier: MIT
// Running a child process for tests: a built tool, another command, or a function in a fork.
#ifndef SKLADAR_TESTING_CHILD_PROCESS_H_
#define SKLADAR_TESTING_CHILD_PROCESS_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace skladar {

// Where the child's standard output or standard error goes.
enum class TSink {
  kCapture,     // a file of the runner's own, read back into the result
  kPipe,        // a pipe that the runner drains into the result while the child runs
  kFile,        // the file named by TChild::outFile, created or emptied (standard output only)
  kClosedPipe,  // a pipe whose reading end is closed before the child starts
  kStdout,      // the same place as standard output (standard error only)
};

// What to run and how.
struct TChild {
  // The command: argv[0] is looked up in PATH unless it holds a slash. When it is empty, the
  // child calls `call` instead and exits with the result.
  std::vector<std::string> argv;
  std::function<int()> call;
  std::string dir;  // the child's working directory; empty for the test's own
  // Standard input: these bytes through a pipe; without them the file `inputFile` (from the
  // test's working directory), or /dev/null when that is empty too.
  std::optional<std::string> input;
  std::string inputFile;
  // FIFOs (path, bytes) that the runner feeds once the child opens them for reading.
  std::vector<std::pair<std::string, std::string>> fifos;
  TSink out = TSink::kCapture;
  TSink err = TSink::kCapture;
  std::string outFile;         // for an `out` of TSink::kFile, from the test's working directory
  bool ignoreSigpipe = false;  // the child starts with SIGPIPE ignored instead of its default
  uint64_t addressSpace = 0;   // a limit of the child's address space in bytes, or 0 for none
  int timeoutMs = 30000;       // after this long the child is killed and the result says so
};

// How a child ended and what it wrote.
struct TChildResult {
  std::string out;    // standard output when captured or piped (both streams for kStdout)
  std::string err;    // standard error when captured or piped
  int exitCode = -1;  // the exit status, -1 when a signal ended the child
  int signal = 0;     // the signal that ended the child, 0 when it exited
  bool timedOut = false;

  // The status as a shell shows it: the exit status, or 128 plus the signal.
  int Status() const { return signal != 0 ? 128 + signal : exitCode; }
};

// Runs `child` to its end (or its timeout) and returns what it left. The test process ignores
// SIGPIPE from then on, so that a child that stops reading cannot kill it. Failures of the
// runner itself (fork, pipes, files) throw.
TChildResult RunChild(const TChild& child);

}  // namespace skladar

#endif  // SKLADAR_TESTING_CHILD_PROCESS_H_
