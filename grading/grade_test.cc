// SPDX-License-Identifier: MIT
// The grading operation, end to end through Grade: every verdict and message, compared byte for
// byte with the report it writes, plus the names and report paths it must refuse.
#include "grading/grade.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "testing/files.h"
#include "testing/host.h"
#include "testing/temp_dir.h"
#include "tests/expected_text.h"

namespace {

using e2e::kCorrect;
using e2e::kCorrectWithMark;
using e2e::kStepLimit;
using e2e::kWrong;
using skladar::NeedFullDevice;
using skladar::OpenFileCount;
using skladar::ReadFile;
using skladar::WriteFile;

// The names every case passes to Grade, relative to its own directory.
const char* const kInput = "vhod.txt";
const char* const kProgram = "program.txt";
// Since the names are relative, the messages quote them exactly as written here, and the expected
// texts need no path of a temporary folder.
const char* const kReport = "porocilo.txt";

// What a case puts at the place of the input or the submission.
struct Entry {
  enum Kind { kFile, kMissing, kDirectory } kind;
  // Read only for `kFile`; the other two kinds leave it empty.
  std::string bytes;
};

Entry File(std::string bytes) { return {Entry::kFile, std::move(bytes)}; }
Entry Missing() { return {Entry::kMissing, ""}; }
Entry Directory() { return {Entry::kDirectory, ""}; }

// Returns void because ASSERT_EQ needs that. A failed assertion leaves just this function, and the
// calling test goes on with the failure recorded.
void Place(const std::string& path, const Entry& entry) {
  switch (entry.kind) {
    case Entry::kFile:
      WriteFile(path, entry.bytes);
      break;
    case Entry::kMissing:
      // Nothing is removed here: the path is free only because each case starts in a new
      // `WorkDir`.
      break;
    case Entry::kDirectory:
      ASSERT_EQ(0, mkdir(path.c_str(), 0700)) << path;
      break;
  }
}

// A fresh temporary folder that the test works in; the previous working directory comes back
// and the folder goes away with everything in it when the test ends.
class WorkDir {
 public:
  // The old directory is saved before the change. Problems are recorded with ADD_FAILURE because
  // the fatal assertions of GoogleTest cannot be used in a constructor or destructor. If getcwd
  // fails, `oldCwd_` stays empty and the destructor does not try to go back.
  WorkDir() {
    char old[PATH_MAX];
    if (getcwd(old, sizeof old) != nullptr) oldCwd_ = old;
    if (chdir(dir_.Path().c_str()) != 0) ADD_FAILURE() << "cannot work in the temp dir: " << errno;
  }
  // Runs before the members are destroyed, so the process has already left the folder when `dir_`
  // goes away.
  ~WorkDir() {
    if (!oldCwd_.empty() && chdir(oldCwd_.c_str()) != 0) ADD_FAILURE() << "cannot chdir back";
  }
  // A copy would change the working directory a second time when destroyed.
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

  std::string Path() const { return dir_.Path().string(); }

 private:
  skladar::TempDir dir_;
  std::string oldCwd_;
};

// Records every access (open, read, write, create, ...) to the entries of one directory.
class DirWatch {
 public:
  // Sees only what happens after it is built, so a test has to create its files first. The watch
  // covers the directory and its direct entries, not the contents of subdirectories. A failure
  // must be recorded here: without a working watch `Touched` returns an empty list, which is just
  // what the tests hope to see.
  explicit DirWatch(const std::string& dir) {
    // IN_NONBLOCK lets the read in `Touched` fail at once when no event is waiting; otherwise it
    // would block forever in the tests that expect none.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0 || inotify_add_watch(fd_, dir.c_str(), IN_ALL_EVENTS) < 0) {
      ADD_FAILURE() << "inotify: " << errno;
    }
  }
  ~DirWatch() {
    if (fd_ >= 0) close(fd_);
  }
  // A copy would close the same descriptor twice.
  DirWatch(const DirWatch&) = delete;
  DirWatch& operator=(const DirWatch&) = delete;

  // The names of the entries touched so far, one per event ("." for the directory itself).
  std::vector<std::string> Touched() {
    std::vector<std::string> names;
    // The bytes are read in place as `inotify_event`, so the buffer needs the alignment of that
    // type. It has room for an event with the longest file name.
    alignas(inotify_event) char buf[4096];
    ssize_t n;
    // The kernel hands over whole events, so none is split between two reads. Reading also removes
    // them from the queue: a second call to `Touched` reports only what came later.
    while ((n = read(fd_, buf, sizeof buf)) > 0) {
      for (ssize_t at = 0; at < n;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
        // `len` is 0 for an event on the directory itself. Otherwise the name is padded with zero
        // bytes, and building the string from a pointer stops at the first of them.
        names.push_back(ev->len > 0 ? std::string(ev->name) : std::string("."));
        // `len` counts the padding too, so the next event starts right after it. A header of 16
        // bytes with a `len` of 16 moves `at` on by 32.
        at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
      }
    }
    return names;
  }

 private:
  int fd_ = -1;
};

// Left in place of the report before each case, so that a report that is not replaced shows.
const std::string kStaleReport =
    "Stale report from an earlier run, longer than any message the grading writes, so that "
    "whatever the grading leaves of it after its own bytes would show up in the comparison.\n";

// One row of the table: what lies at the two input names, and what Grade must return, store and
// write for it.
struct GradeCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  Entry input;
  Entry program;
  bool correct;
  int32_t score;
  std::string report;
};

// GoogleTest uses this to print a parameter; without it a failure would show the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& os, const GradeCase& c) { return os << c.name; }

// Fills the stack of the test 5 0 (room for 10002 items) to the last place: 5, a mark and 10000
// zeros, by doubling the zeros with copy; then clears back to 5 with cleartomark.
std::string FillStackProgram(bool pushOneMore) {
  // The pop removes the count 0, so that 5, the mark and one zero are on the stack.
  std::string s = "pop mark push(0)\n";
  // Each line copies all the zeros so far: 1 becomes 2, then 4, and after the thirteenth line,
  // with k = 4096, there are 8192. The lines written here are 2 to 14 of the program.
  for (int k = 1; k <= 4096; k *= 2) s += "push(" + std::to_string(k) + ") copy\n";
  s += "push(1808) copy\n";  // line 15: 10002 items
  if (pushOneMore) s += "push(0)\n";
  // Removes the zeros together with the mark, so the result is right and only the use of mark
  // costs points.
  s += "cleartomark\n";
  return s;
}

// A counting loop on the test 5 0 that ends after 2 + 4 * 2498 + 1 steps, followed by no-ops of
// two and three steps.
const std::string kLoop = "push(2498) add\nl: push(1) sub dup jnz(l)\npop\n";

// The rows for the step limit add up as follows. `kLoop` first turns 0 into 2498, then runs four
// instructions in each round until the number is 0, and pops it: 2 + 9992 + 1 = 9995 steps, with 5
// left. No-ops of 2 and 3 steps bring that to 10000, which is accepted; two of 3 steps make 10001,
// which is not.
std::vector<GradeCase> Cases() {
  // The literal is split after \xE8 because a hex escape takes in every hex digit that follows,
  // and the next letter, a, is one. The expected texts hold such letters as single bytes, not as
  // UTF-8.
  const std::string inEmpty = "Vhodna datoteka (\"vhod.txt\") dolo\xE8"
                              "a prazen sklad!\n";
  const std::string inMarkOnTop = "Vhodna datoteka (\"vhod.txt\") dolo\xE8"
                                  "a sklad, ki ima na vrhu zna\xE8"
                                  "ko namesto "
                                  "\x9A"
                                  "tevila!\n";
  // 0x78 is the ASCII code of the x in the test stack 1 x 1.
  const std::string readChar78 = "Napaka pri branju \x9A"
                                 "tevila v -1. vrstici.  Pricakoval bi stevilo, nasel sem znak "
                                 "0x78.\n";
  // The message for the program 5 dup. Several rows with a bad test stack use that same program
  // and still expect the message about the stack, which shows that the stack is checked before the
  // program is loaded.
  const std::string badLoad = "Nepri\xE8"
                              "akovan \"5\" v vrstici 1 (pri\xE8"
                              "akoval bi ukaz ali ime labele).\n";
  // Step by step from 1 2 3 3: pop leaves 1 2 3, exch makes it 1 3 2, and the roll of three items
  // by -1 moves the lowest one to the top, giving 3 2 1.
  const std::string reverse123 = "pop exch push(3) push(-1) roll\n";  // 1 2 3 -> 3 2 1

  // The stack 7 1 2 3 3 has five items and the count 3, so one deeper item, 7, must stay and the
  // result must be 7 3 2 1. The rows around it spoil one thing at a time: the length, the deeper
  // item, or the first or last reversed item. Limits are tested from both sides: pop with 9997
  // spaces is a program of exactly 10000 bytes and accepted, while one more space is refused. A
  // run that fails is not correct even if the stack was right just before, as in
  // ProgramFailsWhereResultRight.
  return {
      // Judged correct, without and with mark.
      {"FiveZeroPop", File("5 0"), File("pop"), true, 10, kCorrect},
      {"FiveZeroTwoPops", File("5 0"), File("pop pop"), false, 0, kWrong},
      {"ZeroPop", File("0"), File("pop"), true, 10, kCorrect},
      {"ZeroEmptyProgram", File("0"), File(""), false, 0, kWrong},
      {"EmptyProgram", File("5 0"), File(""), false, 0, kWrong},
      {"CommentsOnlyProgram", File("1 2 3 3"), File("% nothing\n  \n"), false, 0, kWrong},
      {"OneTwoThreeReversed", File("1 2 3 3"), File(reverse123), true, 10, kCorrect},
      {"OneTwoThreeOnlyCountRemoved", File("1 2 3 3"), File("pop"), false, 0, kWrong},
      {"OneTwoThreeOneMoreItem", File("1 2 3 3"), File(reverse123 + "push(0)"), false, 0, kWrong},
      {"DeeperItemKept", File("7 1 2 3 3"), File(reverse123), true, 10, kCorrect},
      {"DeeperItemKeptOverLines", File("7\r\n1\t2\n 3\r3\n"), File(reverse123), true, 10, kCorrect},
      {"DeeperItemPlusOneOnTop", File("7 1 2 3 3"), File(reverse123 + "push(1)"), false, 0, kWrong},
      {"DeeperItemCountStillOnTop", File("7 1 2 3 3"), File(reverse123 + "push(3)"), false, 0,
       kWrong},
      {"DeeperItemNothingDone", File("7 1 2 3 3"), File(""), false, 0, kWrong},
      {"DeeperItemChanged", File("7 1 2 3 3"),
       File("pop pop pop pop pop push(8) push(3) push(2) push(1)"), false, 0, kWrong},
      {"DeeperItemRebuilt", File("7 1 2 3 3"),
       File("pop pop pop pop pop push(7) push(3) push(2) push(1)"), true, 10, kCorrect},
      {"ReversedWrongOrder", File("7 1 2 3 3"),
       File("pop pop pop pop pop push(7) push(3) push(1) push(2)"), false, 0, kWrong},
      {"FirstReversedItemWrong", File("7 1 2 3 3"),
       File("pop pop pop pop pop push(7) push(9) push(2) push(1)"), false, 0, kWrong},
      {"LastReversedItemWrong", File("7 1 2 3 3"),
       File("pop pop pop pop pop push(7) push(3) push(2) push(9)"), false, 0, kWrong},
      {"CountZeroKeepsAll", File("4 9 0"), File("pop"), true, 10, kCorrect},
      {"CountZeroTopDeeperItemChanged", File("4 9 0"), File("pop pop push(8)"), false, 0, kWrong},
      {"CountZeroPopsTooMuch", File("4 9 0"), File("pop pop"), false, 0, kWrong},
      {"CountOneKeepsAll", File("4 9 1"), File("pop"), true, 10, kCorrect},
      {"JumpPastLastInstruction", File("5 0"), File("pop push(1) jnz(End) pop\nend:"), true, 10,
       kCorrect},

      // Marks are compared as marks; mark lowers the score also when no mark is left.
      {"MarkDeeperPop", File("mark 4 1"), File("pop"), true, 10, kCorrect},
      {"MarkDeeperRebuiltWithMark", File("MARK 4 1"), File("pop pop pop mark push(4)"), true, 7,
       kCorrectWithMark},
      {"MarkDeeperRebuiltWithZero", File("mark 4 1"), File("pop pop pop push(0) push(4)"), false, 0,
       kWrong},
      {"ZeroDeeperRebuiltWithMark", File("0 4 1"), File("pop pop pop mark push(4)"), false, 0,
       kWrong},
      {"MarkExecutedNoneLeft", File("5 0"), File("mark pop pop"), true, 7, kCorrectWithMark},
      {"MarkClearedAgain", File("5 0"), File("pop mark cleartomark"), true, 7, kCorrectWithMark},
      {"MarkWrongResult", File("5 0"), File("mark"), false, 0, kWrong},
      {"StackFilledToCapacity", File("5 0"), File(FillStackProgram(false)), true, 7,
       kCorrectWithMark},

      // The test stack.
      {"InputMissing", Missing(), File("pop"), false, 0,
       "Ne morem odpreti vhodne datoteke \"vhod.txt\".\n"},
      {"InputDirectory", Directory(), File("pop"), false, 0,
       "Ne morem odpreti vhodne datoteke \"vhod.txt\".\n"},
      {"InputEmpty", File(""), File("5 dup"), false, 0, inEmpty},
      {"InputBlank", File(" \r\n\t\n"), File("5 dup"), false, 0, inEmpty},
      {"InputMarkOnTop", File("mark"), File("5 dup"), false, 0, inMarkOnTop},
      {"InputMarkOnTopOfNumbers", File("1 2 5mark"), Missing(), false, 0, inMarkOnTop},
      {"InputCountTooLarge", File("1 2 3"), File("5 dup"), false, 0,
       "Vhodna datoteka (\"vhod.txt\") dolo\xE8"
       "a sklad z 3 elementi in n = 3!\n"},
      {"InputCountOfOne", File("1"), Missing(), false, 0,
       "Vhodna datoteka (\"vhod.txt\") dolo\xE8"
       "a sklad z 1 elementi in n = 1!\n"},
      {"InputCountMinusOne", File("5 -1"), File("5 dup"), false, 0,
       "Vhodna datoteka (\"vhod.txt\") dolo\xE8"
       "a sklad z 2 elementi in n = -1!\n"},
      {"InputCountMostNegative", File("mark -2147483648"), Missing(), false, 0,
       "Vhodna datoteka (\"vhod.txt\") dolo\xE8"
       "a sklad z 2 elementi in n = -2147483648!\n"},
      {"InputCountLargest", File("2147483647"), Missing(), false, 0,
       "Vhodna datoteka (\"vhod.txt\") dolo\xE8"
       "a sklad z 1 elementi in n = 2147483647!\n"},
      {"InputBadWord", File("1 mar 1"), File("5 dup"), false, 0,
       "Napaka v vhodni datoteki: pri\xE8"
       "akoval bi \"mark\" ali \x9A"
       "tevilo, ne pa "
       "\"mar\".\n"},
      {"InputBadCharacter", File("1 x 1"), File("5 dup"), false, 0, readChar78},
      {"InputOverflow", File("2147483648 0"), Missing(), false, 0,
       "Napaka pri branju \x9A"
       "tevila v -1. vrstici.  Stevilo je preveliko (overflow).\n"},

      // The submission.
      {"ProgramMissing", File("5 0"), Missing(), false, 0,
       "Ne morem odpreti izhodne datoteke \"program.txt\".\n"},
      {"ProgramDirectory", File("5 0"), Directory(), false, 0,
       "Ne morem odpreti izhodne datoteke \"program.txt\".\n"},
      {"ProgramSyntaxError", File("5 0"), File("5 dup"), false, 0, badLoad},
      {"ProgramBadCharacter", File("5 0"), File("pop\n\xE8"), false, 0,
       "Napaka pri branju 2. vrstice: nepri\xE8"
       "akovan znak \"\xE8"
       "\" (0xe8).\n"},
      {"ProgramUnknownLabel", File("5 0"), File("pop\npush(0) jnz(x)"), false, 0,
       "Napaka v vrstici 2: stavek se sklicuje na neznano labelo \"x\".\n"},
      {"ProgramTooLong", File("5 0"), File("pop" + std::string(9998, ' ')), false, 0,
       "Program je dolg 10001 bytov, najve\xE8"
       "ja dovoljena dol\x9E"
       "ina pa je 10000 bytov.\n"},
      {"ProgramLongestAccepted", File("5 0"), File("pop" + std::string(9997, ' ')), true, 10,
       kCorrect},
      {"ProgramFailsInstruction", File("5 0"), File("pop\npop\npop"), false, 0,
       "Vrstica 3: ukaz pop zahteva na skladu vsaj en element.\n"},
      {"ProgramFailsWhereResultRight", File("5 0"), File("pop\n\nexch"), false, 0,
       "Vrstica 3: ukaz exch zahteva na skladu vsaj dva elementa.\n"},
      {"ProgramFailsAfterMark", File("5 0"), File("mark cleartomark pop\ncleartomark"), false, 0,
       "Vrstica 2: ne morem izvesti ukaza cleartomark, ker na skladu ni nobene zna\xE8"
       "ke.\n"},
      {"StackFullBeyondCapacity", File("5 0"), File(FillStackProgram(true)), false, 0,
       "Vrstica 16: sklad je prepoln, da bi lahko izvedel ukaz push.\n"},
      {"ExactlyTenThousandSteps", File("5 0"), File(kLoop + "push(0) copy\npush(0) push(0) roll\n"),
       true, 10, kCorrect},
      {"OneStepTooMany", File("5 0"), File(kLoop + "push(0) push(0) roll\npush(0) push(0) roll\n"),
       false, 0, kStepLimit},
      {"NeverEnds", File("5 0"), File("l: push(1) jnz(l)"), false, 0, kStepLimit},
  };
}

// Adds nothing to the base; it gives the suite its name and its parameter type.
class GradeTable : public ::testing::TestWithParam<GradeCase> {};

TEST_P(GradeTable, ResultScoreAndReport) {
  const GradeCase& c = GetParam();
  // Has to come before the calls below, since they write to relative names.
  WorkDir dir;
  Place(kInput, c.input);
  Place(kProgram, c.program);
  // The old text is longer than any new report, so appending to it, or overwriting it without
  // cutting it off, shows up in the last comparison.
  WriteFile(kReport, kStaleReport);

  // Counted once the files are in place, so a difference after the call means that Grade left a
  // file open.
  int fdsBefore = OpenFileCount();
  // Grade never stores -1, so a score it failed to set cannot pass for a real one.
  int32_t score = -1;
  // An extreme value for the argument that Grade ignores: it must not influence any result.
  bool correct = Grade(kInput, kProgram, kReport, INT32_MIN, &score);
  EXPECT_EQ(fdsBefore, OpenFileCount());
  EXPECT_EQ(c.correct, correct);
  EXPECT_EQ(c.score, score);
  EXPECT_EQ(c.report, ReadFile(kReport));
}

INSTANTIATE_TEST_SUITE_P(Grade, GradeTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<GradeCase>& info) {
                           // Makes each case a test of its own that can be run alone, such as
                           // Grade/GradeTable.ResultScoreAndReport/FiveZeroPop.
                           return std::string(info.param.name);
                         });

// A null name is a file that cannot be opened, shown as an empty name.
TEST(GradeNames, NullInputOrProgramName) {
  struct Row {
    const char* input;
    const char* program;
    std::string report;
  };
  // With both names null the message is about the input, because the test stack is read first.
  const Row rows[] = {
      {nullptr, kProgram, "Ne morem odpreti vhodne datoteke \"\".\n"},
      {kInput, nullptr, "Ne morem odpreti izhodne datoteke \"\".\n"},
      {nullptr, nullptr, "Ne morem odpreti vhodne datoteke \"\".\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.report);
    WorkDir dir;
    // Both files exist and would be judged correct, so the null name alone makes the grading fail.
    WriteFile(kInput, "5 0");
    WriteFile(kProgram, "pop");
    int fdsBefore = OpenFileCount();
    int32_t score = -1;
    EXPECT_FALSE(Grade(row.input, row.program, kReport, 0, &score));
    EXPECT_EQ(fdsBefore, OpenFileCount());
    EXPECT_EQ(0, score);
    // Unlike a fault of the report itself, a bad input name still leaves a report with the reason.
    EXPECT_EQ(row.report, ReadFile(kReport));
  }
}

// Without a place for the score the verdict is still returned and written.
TEST(GradeNames, NullScore) {
  struct Row {
    const char* program;
    bool correct;
    std::string report;
  };
  // Covers both correct verdicts, a wrong result and a failing run. The stack 5 0 has two items,
  // so the third pop finds it empty.
  const Row rows[] = {
      {"pop", true, kCorrect},
      {"mark pop pop", true, kCorrectWithMark},
      {"pop pop", false, kWrong},
      {"pop pop pop", false, "Vrstica 1: ukaz pop zahteva na skladu vsaj en element.\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.program);
    WorkDir dir;
    WriteFile(kInput, "5 0");
    WriteFile(kProgram, row.program);
    int fdsBefore = OpenFileCount();
    EXPECT_EQ(row.correct, Grade(kInput, kProgram, kReport, 0, nullptr));
    EXPECT_EQ(fdsBefore, OpenFileCount());
    EXPECT_EQ(row.report, ReadFile(kReport));
  }
}

// A report that cannot be created stops the grading before it opens, creates or writes anything.
TEST(GradeReport, CannotBeCreated) {
  // Four ways to fail: no name at all, a folder that does not exist, a name that belongs to a
  // directory, and an empty name.
  const char* const reports[] = {nullptr, "nodir/porocilo.txt", "subdir", ""};
  for (const char* report : reports) {
    SCOPED_TRACE(report != nullptr ? report : "(null)");
    WorkDir dir;
    WriteFile(kInput, "5 0");
    WriteFile(kProgram, "pop");
    // Made before the watch starts, or its creation would count as a touched entry.
    ASSERT_EQ(0, mkdir("subdir", 0700));
    DirWatch watch(dir.Path());
    int fdsBefore = OpenFileCount();
    // Neither a real score nor 0, so the check below proves that Grade resets the score even when
    // it stops this early.
    int32_t score = 99;
    EXPECT_FALSE(Grade(kInput, kProgram, report, 0, &score));
    EXPECT_EQ(fdsBefore, OpenFileCount());
    EXPECT_EQ(0, score);
    // Covers the inputs as well: they are opened only after the report has been, so not even a
    // read may show up.
    EXPECT_EQ(std::vector<std::string>(), watch.Touched());
    struct stat st;
    // The missing folder must not have been created along the way to the report.
    EXPECT_NE(0, stat("nodir", &st));
  }
}

// A report that is created but cannot be written in full is no verdict.
TEST(GradeReport, CannotBeWritten) {
  const std::string why = NeedFullDevice();
  if (!why.empty()) GTEST_SKIP() << why;
  // The first two programs are correct and would give true with 10 and 7 points if the failed
  // write went unnoticed.
  const char* const programs[] = {"pop", "mark pop pop", "pop pop"};
  for (const char* program : programs) {
    SCOPED_TRACE(program);
    WorkDir dir;
    WriteFile(kInput, "5 0");
    WriteFile(kProgram, program);
    int fdsBefore = OpenFileCount();
    int32_t score = 99;
    // /dev/full opens normally. The short report waits in the stream's buffer, and the error
    // appears only when it is flushed, after the verdict has been reached; that verdict must then
    // be withdrawn.
    EXPECT_FALSE(Grade(kInput, kProgram, "/dev/full", 0, &score));
    EXPECT_EQ(fdsBefore, OpenFileCount());
    EXPECT_EQ(0, score);
  }
}

// A report that is the test stack or the submission, by any name, stops the grading before it
// opens, creates or writes anything: the file keeps its bytes.
TEST(GradeReport, SameFileAsAnInput) {
  struct Row {
    const char* report;
    const char* kept;  // the input that the report names
  };
  // Only two of these names are spelled like the input they reach. The others get there through a
  // dot, a symbolic link, a hard link or a parent directory, so comparing the names as text would
  // miss them.
  const Row rows[] = {
      {kInput, kInput},     {"./vhod.txt", kInput}, {"link.txt", kInput},
      {"hard.txt", kInput}, {kProgram, kProgram},   {"sub/../program.txt", kProgram},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.report);
    WorkDir dir;
    WriteFile(kInput, "5 0");
    WriteFile(kProgram, "pop");
    // The path sub/../program.txt can be resolved only if this directory exists.
    ASSERT_EQ(0, mkdir("sub", 0700));
    ASSERT_EQ(0, symlink(kInput, "link.txt"));
    ASSERT_EQ(0, link(kInput, "hard.txt"));
    // Started after the files and links are made, so that the setup leaves no events behind.
    DirWatch watch(dir.Path());
    int fdsBefore = OpenFileCount();
    int32_t score = 99;
    EXPECT_FALSE(Grade(kInput, kProgram, row.report, 0, &score));
    EXPECT_EQ(fdsBefore, OpenFileCount());
    EXPECT_EQ(0, score);
    // Has to stay ahead of the two reads below, which open the files and would cause events
    // themselves.
    EXPECT_EQ(std::vector<std::string>(), watch.Touched());
    // Opening the report for writing would have cut this file to nothing, so its old bytes show
    // that the check came first.
    EXPECT_EQ("5 0", ReadFile(kInput));
    EXPECT_EQ("pop", ReadFile(kProgram));
  }
}

}  // namespace
