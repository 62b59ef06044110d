// SPDX-License-Identifier: MIT
// The one reader of input files: which kinds each policy opens, bounded reads, read errors.
#include "base/input_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/failing_file.h"
#include "testing/files.h"
#include "testing/temp_dir.h"
#include "testing/temp_file.h"

namespace skladar {
namespace {

// A folder holding one file of every kind that the policies tell apart.
class Kinds {
 public:
  Kinds() {
    dir.Write("file.txt", "1 2 3");
    EXPECT_EQ(0, ::mkdir((dir / "folder").c_str(), 0700));
    EXPECT_EQ(0, ::mkfifo((dir / "fifo").c_str(), 0600));
    EXPECT_EQ(0, ::symlink("file.txt", (dir / "link").c_str()));
    EXPECT_EQ(0, ::symlink("missing.txt", (dir / "dangling").c_str()));
  }
  std::string operator/(const std::string& name) const { return dir / name; }

 private:
  TempDir dir;
};

TEST(InputFile, EachPolicyOpensItsKinds) {
  Kinds kinds;
  struct Row {
    std::string path;  // in the folder of Kinds, or absolute
    TFilePolicy policy;
    std::string reason;  // empty when the file opens
  };
  const std::string link = "je simbolna povezava, ki ji sledim le z --follow-symlinks";
  const std::string missing = SystemReason(ENOENT);
  const std::vector<Row> rows = {
      {"file.txt", kNamedFile, ""},
      {"file.txt", HandedIn(false), ""},
      {"link", kNamedFile, ""},
      {"link", HandedIn(true), ""},
      {"link", HandedIn(false), link},
      {"dangling", HandedIn(false), link},
      {"dangling", kNamedFile, missing},
      {"missing.txt", kNamedFile, missing},
      {"missing.txt", HandedIn(false), missing},
      // A folder is never read, whatever the policy.
      {"folder", kNamedFile, "je mapa"},
      {"folder", HandedIn(true), "je mapa"},
      // A FIFO without a writer is refused at once, not waited for.
      {"fifo", HandedIn(true), "je cev FIFO"},
      {"/dev/null", HandedIn(true), "je naprava"},
      {"/dev/null", kNamedFile, ""},
  };
  for (const Row& row : rows) {
    std::string path = row.path[0] == '/' ? row.path : kinds / row.path;
    TInputFile file;
    bool opened = file.Open(path, row.policy);
    EXPECT_EQ(row.reason.empty(), opened) << row.path;
    EXPECT_EQ(opened, file.get() != nullptr) << row.path;
    EXPECT_EQ(row.reason, file.Reason()) << row.path;
  }
}

TEST(InputFile, ANamedFifoIsReadAsCatReadsIt) {
  Kinds kinds;
  // A writer that is there before the open, so that the open does not wait; it leaves after
  // writing, so that the reader sees the end.
  int writer = ::open((kinds / "fifo").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(5, ::write(writer, "7 8 9", 5));
  TInputFile file;
  ASSERT_TRUE(file.Open(kinds / "fifo", kNamedFile));
  ::close(writer);
  std::string bytes;
  TBoundedRead read = ReadBounded(file.get(), 100, 1000, bytes);
  EXPECT_FALSE(read.failed);
  EXPECT_EQ(5, read.size);
  EXPECT_EQ("7 8 9", bytes);
}

TEST(InputFile, TheHandleClosesItsFile) {
  Kinds kinds;
  int before = OpenFileCount();
  {
    TInputFile file;
    ASSERT_TRUE(file.Open(kinds / "file.txt", kNamedFile));
    // Opening again closes the file opened first.
    ASSERT_TRUE(file.Open(kinds / "link", kNamedFile));
    EXPECT_EQ(before + 1, OpenFileCount());
    EXPECT_FALSE(file.Open(kinds / "folder", kNamedFile));
    EXPECT_EQ(before, OpenFileCount());
    ASSERT_TRUE(file.Open(kinds / "file.txt", kNamedFile));
  }
  EXPECT_EQ(before, OpenFileCount());
}

TEST(ReadBounded, KeepsTheLimitAndCountsPastIt) {
  struct Row {
    std::string text;
    size_t limit;
    int64_t countTo;
    int64_t size;
    std::string kept;
  };
  const std::vector<Row> rows = {
      {"", 5, 100, 0, ""},
      {"abcde", 5, 100, 5, "abcde"},
      {"abcdefgh", 5, 100, 8, "abcde"},
      // A stream still going at the bound is taken to be that long.
      {"abcdefgh", 5, 7, 7, "abcde"},
      // The bound is at least one past the limit, which tells a stream too long.
      {"abcdefgh", 5, 0, 6, "abcde"},
  };
  for (const Row& row : rows) {
    // A pipe cannot seek, so its bytes are read and counted.
    int fds[2];
    ASSERT_EQ(0, ::pipe(fds));
    ASSERT_EQ(static_cast<ssize_t>(row.text.size()),
              ::write(fds[1], row.text.data(), row.text.size()));
    ::close(fds[1]);
    std::FILE* f = ::fdopen(fds[0], "rb");
    ASSERT_NE(nullptr, f);
    std::string bytes = "left over";
    TBoundedRead read = ReadBounded(f, row.limit, row.countTo, bytes);
    std::fclose(f);
    EXPECT_FALSE(read.failed) << row.text;
    EXPECT_EQ(row.size, read.size) << row.text << " " << row.countTo;
    EXPECT_EQ(row.kept, bytes) << row.text << " " << row.countTo;
  }
}

TEST(ReadBounded, ASeekableFileTooLongIsNotReadAndOneThatFitsIsReadFromItsStart) {
  TempFile file("0123456789");
  std::fseek(file.get(), 4, SEEK_SET);
  std::string bytes;
  TBoundedRead read = ReadBounded(file.get(), 5, 100, bytes);
  EXPECT_EQ(10, read.size);
  EXPECT_EQ("", bytes);
  EXPECT_EQ(0, std::ftell(file.get()));

  std::fseek(file.get(), 4, SEEK_SET);
  read = ReadBounded(file.get(), 10, 100, bytes);
  EXPECT_EQ(10, read.size);
  EXPECT_EQ("0123456789", bytes);
}

TEST(ReadBounded, AReadErrorIsAnError) {
  FailingFile in("abc");
  std::string bytes;
  TBoundedRead read = ReadBounded(in.get(), 100, 1000, bytes);
  EXPECT_TRUE(read.failed);
  EXPECT_EQ(EIO, read.error);
  EXPECT_EQ(3, read.size);
}

TEST(ReadInputFile, TellsWhatStoppedIt) {
  Kinds kinds;
  TFileFailure failure;
  std::string reason;
  std::string bytes;
  auto whole = [&](std::FILE* f) { return !ReadBounded(f, 100, 1000, bytes).failed; };
  EXPECT_TRUE(ReadInputFile(kinds / "file.txt", HandedIn(false), failure, reason, whole));
  EXPECT_EQ(TFileFailure::kNone, failure);
  EXPECT_EQ("1 2 3", bytes);

  EXPECT_FALSE(ReadInputFile(kinds / "folder", kNamedFile, failure, reason, whole));
  EXPECT_EQ(TFileFailure::kOpen, failure);
  EXPECT_EQ("je mapa", reason);

  // What the reading function returns stands when nothing failed.
  EXPECT_FALSE(ReadInputFile(kinds / "file.txt", kNamedFile, failure, reason,
                             [](std::FILE*) { return false; }));
  EXPECT_EQ(TFileFailure::kNone, failure);
  EXPECT_EQ("", reason);

  // A read error, here that of reading a folder's stream, has the system's reason.
  EXPECT_FALSE(ReadInputFile(kinds / "file.txt", kNamedFile, failure, reason, [](std::FILE* f) {
    int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::dup2(fd, ::fileno(f));
    ::close(fd);
    errno = 0;
    return std::fgetc(f) != EOF;
  }));
  EXPECT_EQ(TFileFailure::kRead, failure);
  EXPECT_EQ(SystemReason(EISDIR), reason);
}

}  // namespace
}  // namespace skladar
