// SPDX-License-Identifier: MIT
// skladar-peak-rss: runs a command and writes its peak resident memory, in kilobytes, to a file.
// bench/run.sh uses it where /usr/bin/time -v is missing.
//   skladar-peak-rss OUT_FILE COMMAND [ARG...]
// The command keeps this process's standard streams; the exit status is the command's.
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: skladar-peak-rss OUT_FILE COMMAND [ARG...]\n", stderr);
    return 2;
  }
  pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 2;
  }
  if (child == 0) {
    execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child) {
    std::perror("wait4");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  // Linux reports ru_maxrss in kilobytes.
  std::fprintf(out, "%ld\n", static_cast<long>(usage.ru_maxrss));
  std::fclose(out);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
