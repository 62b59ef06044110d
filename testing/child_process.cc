// SPDX-License-Identifier: MIT
#include "testing/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "testing/files.h"
#include "testing/temp_dir.h"

namespace skladar {

namespace {

// Runs one child process and collects how it ended and what it wrote. RunChild prepares paths,
// arguments and pipes, forks, and lets the child wire its standard streams before it executes the
// command or calls `call`. Meanwhile the parent's helper threads feed input and FIFOs and drain
// pipes, while WaitOrKill polls for the end. The helpers share only the `childDone` flag and are
// joined before the result is completed from the wait status and the captured files.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("child process: " + what + ": " + std::strerror(errno));
}

// Writes `data` to `fd` until done or the reader is gone.
void WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // With SIGPIPE ignored, a reader that has gone shows up here as EPIPE and the rest of the data
    // is dropped.
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Everything `fd` delivers up to its end.
std::string ReadAll(int fd) {
  std::string text;
  char buf[65536];
  while (true) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // The end comes only when every copy of the writing end is closed. A read error also ends the
    // loop and keeps what has arrived.
    if (n <= 0) return text;
    text.append(buf, static_cast<size_t>(n));
  }
}

// Waits until the child opens the FIFO `path` for reading, then writes `data` into it. Gives up
// once the child has ended without opening it.
void FeedFifo(const std::string& path, const std::string& data,
              const std::atomic<bool>& childDone) {
  while (true) {
    // A non-blocking open for writing fails with ENXIO while nobody reads the FIFO. A blocking one
    // would hang if the child never opened it.
    int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      // Back to blocking mode, since WriteAll would take EAGAIN from a full FIFO for a reader that
      // has gone.
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      WriteAll(fd, data);
      close(fd);
      return;
    }
    if (errno != ENXIO || childDone) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Waits for `pid` and returns its wait status; a child still running after `timeoutMs` is killed
// and `timedOut` set.
int WaitOrKill(pid_t pid, int timeoutMs, bool& timedOut) {
  int wstatus = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    pid_t w = waitpid(pid, &wstatus, WNOHANG);
    if (w == pid) return wstatus;
    if (w < 0 && errno != EINTR) Fail("waitpid");
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child, so the status normally reports SIGKILL: signal 9, which Status()
      // shows as 137.
      waitpid(pid, &wstatus, 0);
      timedOut = true;
      return wstatus;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The two ends of a pipe, closed on the way out unless given away.
struct TPipe {
  // -1 marks an end that is not open or was given away, so Close can be repeated.
  int fd[2] = {-1, -1};
  void Open() {
    if (pipe2(fd, O_CLOEXEC) != 0) Fail("pipe2");
  }
  void Close(int end) {
    if (fd[end] >= 0) close(fd[end]);
    fd[end] = -1;
  }
  ~TPipe() {
    Close(0);
    Close(1);
  }
};

}  // namespace

TChildResult RunChild(const TChild& child) {
  signal(SIGPIPE, SIG_IGN);
  TempDir captured;
  const std::string outPath = child.out == TSink::kFile ? child.outFile : captured / "stdout";
  const std::string errPath = captured / "stderr";
  const std::string inPath = child.inputFile.empty() ? "/dev/null" : child.inputFile;

  std::vector<std::string> argStore = child.argv;
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  // execvp needs this terminator. It also means that a size of 1 stands for an empty command.
  argv.push_back(nullptr);

  TPipe in, out, err;
  if (child.input) in.Open();
  if (child.out == TSink::kPipe || child.out == TSink::kClosedPipe) out.Open();
  if (child.err == TSink::kPipe || child.err == TSink::kClosedPipe) err.Open();
  if (child.out == TSink::kClosedPipe) out.Close(0);
  if (child.err == TSink::kClosedPipe) err.Close(0);

  // Everything the child needs is prepared above: between fork and exec it only calls
  // async-signal-safe functions, unless it runs `call`.
  pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    signal(SIGPIPE, child.ignoreSigpipe ? SIG_IGN : SIG_DFL);
    int inFd = child.input ? in.fd[0] : open(inPath.c_str(), O_RDONLY);
    int outFd =
        out.fd[1] >= 0 ? out.fd[1] : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Sharing one descriptor shares the file offset, so neither stream overwrites the other.
    int errFd = child.err == TSink::kStdout ? outFd
                : err.fd[1] >= 0            ? err.fd[1]
                                 : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (inFd < 0 || outFd < 0 || errFd < 0) _exit(125);
    if (dup2(inFd, 0) < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(125);
    // Comes after the opens, so relative input and output paths still refer to the test's working
    // directory.
    if (!child.dir.empty() && chdir(child.dir.c_str()) != 0) _exit(125);
    if (child.addressSpace != 0) {
      rlimit limit = {child.addressSpace, child.addressSpace};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    }
    // _exit runs no destructors, so the child does not remove the `captured` folder the parent
    // still reads.
    if (argv.size() == 1) _exit(child.call ? child.call() : 125);
    execvp(argv[0], argv.data());
    _exit(126);
  }

  // The parent must drop its copies of the child's ends, or ReadAll would never see the end of the
  // output.
  in.Close(0);
  out.Close(1);
  err.Close(1);
  TChildResult r;
  std::atomic<bool> childDone{false};
  std::vector<std::thread> helpers;
  if (child.input) {
    int fd = in.fd[1];
    // The thread now owns this end, and its close is what gives the child end of input.
    in.fd[1] = -1;
    helpers.emplace_back([fd, &child] {
      WriteAll(fd, *child.input);
      close(fd);
    });
  }
  if (out.fd[0] >= 0) helpers.emplace_back([&] { r.out = ReadAll(out.fd[0]); });
  if (err.fd[0] >= 0) helpers.emplace_back([&] { r.err = ReadAll(err.fd[0]); });
  for (const auto& fifo : child.fifos) {
    helpers.emplace_back([&fifo, &childDone] { FeedFifo(fifo.first, fifo.second, childDone); });
  }

  int wstatus = WaitOrKill(pid, child.timeoutMs, r.timedOut);
  // Must precede the joins: a FeedFifo whose FIFO was never opened loops until it sees this.
  childDone = true;
  for (std::thread& t : helpers) t.join();

  if (WIFEXITED(wstatus)) r.exitCode = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) r.signal = WTERMSIG(wstatus);
  if (child.out == TSink::kCapture) r.out = ReadFile(outPath);
  if (child.err == TSink::kCapture) r.err = ReadFile(errPath);
  return r;
}

}  // namespace skladar
