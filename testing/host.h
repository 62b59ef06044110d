// SPDX-License-Identifier: MIT
// What a test needs of the machine beyond the built tools: a program on the PATH, a tracer that
// may trace, an identity. Each check returns the reason to skip with (for GTEST_SKIP), or an empty
// string when the machine has what the test needs.
#ifndef SKLADAR_TESTING_HOST_H_
#define SKLADAR_TESTING_HOST_H_

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "testing/child_process.h"

namespace skladar {

// Whether `program` is an executable file in a folder of the PATH.
inline bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t from = 0;
  while (from <= dirs.size()) {
    size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    std::string dir = dirs.substr(from, to - from);
    std::string file = (dir.empty() ? "." : dir) + "/" + program;
    struct stat st;
    if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0) {
      return true;
    }
    from = to + 1;
  }
  return false;
}

// Why a test that runs `program` (of the Debian package `package`) cannot run here, or "".
inline std::string NeedProgram(const std::string& program, const std::string& package) {
  if (OnPath(program)) return "";
  return "needs " + program + ", which is not installed (apt-get install " + package + ")";
}

// Why a test cannot inject faults with strace here, or "": strace is missing, or it may not trace
// (ptrace is refused in many containers, and by Yama's ptrace_scope). Asked once.
inline std::string NeedStrace() {
  static const std::string reason = [] {
    std::string missing = NeedProgram("strace", "strace");
    if (!missing.empty()) return missing;
    TChild child;
    child.argv = {"strace", "-qq", "-o", "/dev/null", "true"};
    child.timeoutMs = 10000;
    TChildResult r = RunChild(child);
    if (r.Status() == 0) return std::string();
    std::string why = r.err.substr(0, r.err.find('\n'));
    if (why.empty()) why = "exit status " + std::to_string(r.Status());
    return "needs strace to trace a child, which it may not do here (" + why +
           "): ptrace is not permitted, as in many containers or under Yama's ptrace_scope";
  }();
  return reason;
}

// Why a test cannot write to /dev/full here, the device whose every write fails with ENOSPC, or
// "" (a container may lack it).
inline std::string NeedFullDevice() {
  struct stat st;
  if (stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode)) return "";
  return "needs the device /dev/full, which this machine lacks";
}

// Whether the test runs as root, whom file permissions do not stop.
inline bool RunsAsRoot() { return geteuid() == 0; }

}  // namespace skladar

#endif  // SKLADAR_TESTING_HOST_H_
