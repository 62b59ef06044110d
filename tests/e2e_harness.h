// Runs the built skladar executable in a scratch directory and captures what it prints.
#ifndef SKLADAR_TESTS_E2E_HARNESS_H
#define SKLADAR_TESTS_E2E_HARNESS_H

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

namespace detail {

namespace fs = std::filesystem;

[[noreturn]] inline void Fail(const std::string& what) {
  throw std::runtime_error("e2e harness: " + what + ": " + std::strerror(errno));
}

inline void WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the reader went away
    done += static_cast<size_t>(n);
  }
}

inline std::string ReadWhole(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits until the tool opens the FIFO for reading, then writes `data` into it. Gives up once the
// tool has exited without opening it.
inline void FeedFifo(const fs::path& p, const std::string& data,
                     const std::atomic<bool>& childDone) {
  for (;;) {
    int fd = open(p.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      WriteAll(fd, data);
      close(fd);
      return;
    }
    if (errno != ENXIO || childDone) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Owns the scratch directory: <tmp>/work is the tool's working directory, the captured streams
// sit beside it.
class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (fs::temp_directory_path() / "skladar-e2e-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) Fail("mkdtemp");
    root_ = tmpl;
    fs::create_directory(root_ / "work");
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  fs::path Work() const { return root_ / "work"; }
  fs::path Root() const { return root_; }

 private:
  fs::path root_;
};

// Waits for the child `pid` and returns its wait status; a child still running after
// `timeoutMs` is killed, and `timedOut` is set.
inline int WaitOrKill(pid_t pid, int timeoutMs, bool& timedOut) {
  int wstatus = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    pid_t w = waitpid(pid, &wstatus, WNOHANG);
    if (w == pid) return wstatus;
    if (w < 0 && errno != EINTR) Fail("waitpid");
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      timedOut = true;
      return wstatus;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace detail

// Makes a fresh directory holding `files`, runs the tool there with `args` (not counting the
// program's own name), and removes the directory again. Standard input is /dev/null unless
// `stdinData` is given, in which case it is a pipe that delivers those bytes and then closes.
inline Result Run(const std::vector<File>& files, const std::vector<std::string>& args,
                  const std::optional<std::string>& stdinData = std::nullopt,
                  int timeoutMs = 30000) {
  using namespace detail;
  // A pipe whose reader has gone must not kill the test process.
  signal(SIGPIPE, SIG_IGN);

  ScratchDir dir;
  for (const File& f : files) {
    fs::path p = dir.Work() / f.path;
    fs::create_directories(p.parent_path());
    switch (f.kind) {
      case FileKind::Regular: {
        std::ofstream o(p, std::ios::binary);
        o.write(f.content.data(), static_cast<std::streamsize>(f.content.size()));
        o.close();
        if (!o) Fail("writing " + p.string());
        if (f.size > f.content.size()) fs::resize_file(p, f.size);
        break;
      }
      case FileKind::Directory:
        fs::create_directories(p);
        break;
      case FileKind::Fifo:
        if (mkfifo(p.c_str(), 0600) != 0) Fail("mkfifo " + p.string());
        break;
    }
  }

  const std::string bin = SKLADAR_BIN;
  const std::string workDir = dir.Work().string();
  const std::string outPath = (dir.Root() / "stdout").string();
  const std::string errPath = (dir.Root() / "stderr").string();
  std::vector<std::string> argStore;
  argStore.push_back(bin);
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  int inPipe[2] = {-1, -1};
  if (stdinData && pipe2(inPipe, O_CLOEXEC) != 0) Fail("pipe2");

  pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    // Only async-signal-safe calls from here on.
    signal(SIGPIPE, SIG_DFL);
    if (chdir(workDir.c_str()) != 0) _exit(125);
    int in = stdinData ? inPipe[0] : open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(125);
    if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(125);
    execv(bin.c_str(), argv.data());
    _exit(126);
  }

  std::atomic<bool> childDone{false};
  std::vector<std::thread> feeders;
  if (stdinData) {
    close(inPipe[0]);
    int wfd = inPipe[1];
    feeders.emplace_back([wfd, &stdinData] {
      WriteAll(wfd, *stdinData);
      close(wfd);
    });
  }
  for (const File& f : files) {
    if (f.kind != FileKind::Fifo) continue;
    fs::path p = dir.Work() / f.path;
    feeders.emplace_back([p, &f, &childDone] { FeedFifo(p, f.content, childDone); });
  }

  Result r;
  int wstatus = WaitOrKill(pid, timeoutMs, r.timedOut);
  childDone = true;
  for (std::thread& t : feeders) t.join();

  if (WIFEXITED(wstatus))
    r.status = WEXITSTATUS(wstatus);
  else if (WIFSIGNALED(wstatus))
    r.status = 128 + WTERMSIG(wstatus);
  r.out = ReadWhole(outPath);
  r.err = ReadWhole(errPath);
  return r;
}

}  // namespace e2e

#endif
