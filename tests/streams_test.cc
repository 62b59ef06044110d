// SPDX-License-Identifier: MIT
// Where the two output streams of the built tool go and what happens when they cannot be written:
// both streams into one pipe and onto a terminal (through script(1)), a full disk, a closed pipe.
// Each case compares what arrives, the exit status and how the process ended byte for byte.
//
// Message texts are Windows-1250: 0xE8 is c with caron, 0x9A s with caron, 0x9E z with caron.
// Hex escapes are split from the following text so they never swallow a letter.

#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/host.h"
#include "tests/e2e_harness.h"
#include "tests/expected_text.h"

namespace {

using e2e::File;
using e2e::kStepLimit;
using e2e::Repeat;
using e2e::Tr;

// How the tool's standard output and standard error are wired.
enum class Wiring {
  kOnePipe,              // both into one pipe, as with 2>&1 | ...
  kTerminal,             // both onto one pseudo-terminal, run by script(1)
  kFullDisk,             // standard output to /dev/full, standard error to a pipe of its own
  kClosedPipe,           // standard output to a pipe that nobody reads any more
  kClosedPipeNoSigpipe,  // the same, with SIGPIPE ignored by the parent
};

struct Arrived {
  std::string out;  // everything read from the tool's standard output (both streams when shared)
  std::string err;  // standard error, when it has a pipe of its own
  int status = -1;  // exit status; 128 + signal number when killed by a signal
  bool timedOut = false;
};

// `text` as a single-quoted word of the shell.
std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the tool with `args` in a fresh directory holding `files`, its streams wired as `wiring`
// says.
Arrived RunWired(const std::vector<File>& files, const std::vector<std::string>& args,
                 Wiring wiring) {
  e2e::Scratch scratch(files);
  skladar::TChild child = scratch.Child();
  if (wiring == Wiring::kTerminal) {
    std::string command = ShellQuote(SKLADAR_BIN);
    for (const std::string& a : args) command += " " + ShellQuote(a);
    child.argv = {"script", "-qec", command, "/dev/null"};
  } else {
    child.argv = {SKLADAR_BIN};
    child.argv.insert(child.argv.end(), args.begin(), args.end());
  }
  switch (wiring) {
    case Wiring::kOnePipe:
    case Wiring::kTerminal:
      child.out = skladar::TSink::kPipe;
      child.err = skladar::TSink::kStdout;
      break;
    case Wiring::kFullDisk:
      child.out = skladar::TSink::kFile;
      child.outFile = "/dev/full";
      child.err = skladar::TSink::kPipe;
      break;
    case Wiring::kClosedPipe:
    case Wiring::kClosedPipeNoSigpipe:
      child.out = skladar::TSink::kClosedPipe;
      child.err = skladar::TSink::kPipe;
      child.ignoreSigpipe = wiring == Wiring::kClosedPipeNoSigpipe;
      break;
  }
  child.timeoutMs = 60000;
  skladar::TChildResult r = skladar::RunChild(child);
  return {r.out, r.err, r.Status(), r.timedOut};
}

// `text` as a terminal shows it: every line feed becomes a carriage return and a line feed.
std::string OnTerminal(const std::string& text) {
  std::string shown;
  for (char c : text) shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return shown;
}

const char kPopMessage[] = "Vrstica 1: ukaz pop zahteva na skladu vsaj en element.\n";

// The lines of the endless loop "l: push(1) jnz(l)" up to the step limit.
std::string EndlessLines() {
  std::string lines;
  for (int i = 0; i < 10000; i += 2) {
    lines += Tr(i, 0, "l:", "push(1)", "(1) 1") + Tr(i + 1, 1, "", "jnz(l)", "(0)");
  }
  return lines;
}

// 3000 items of 7 and 200 dup before a cleartomark that fails: lines of 6 kB, 1.2 MB in all, so
// that the trace is written in more than one block.
std::vector<std::string> WideStackArgs() {
  std::vector<std::string> args = {"p"};
  for (int i = 0; i < 3000; ++i) args.push_back("7");
  return args;
}
const std::string kWideProgram = Repeat("dup\n", 200) + "cleartomark";
std::string WideLines(int from, int to) {
  std::string lines;
  for (int i = from; i < to; ++i) {
    lines += Tr(i, i, "", "dup", "(" + std::to_string(3001 + i) + ")" + Repeat(" 7", 3001 + i));
  }
  return lines;
}
const char kNoMark[] = "Vrstica 201: ne morem izvesti ukaza cleartomark, ker na skladu ni nobene "
                       "zna\xE8"
                       "ke.\n";

struct SharedCase {
  std::string name;
  std::vector<File> files;
  std::vector<std::string> args;
  std::string arrives;  // both streams as one, in order
};

void PrintTo(const SharedCase& c, std::ostream* os) { *os << c.name; }

std::vector<SharedCase> SharedCases() {
  return {
      {"FailingInstruction",
       {{"p", "push(1) add pop pop pop"}},
       {"p", "3"},
       Tr(0, 0, "", "push(1)", "(2) 3 1") + Tr(1, 1, "", "add", "(1) 4") +
           Tr(2, 2, "", "pop", "(0)") + kPopMessage + Tr(3, 3, "", "pop", "(0)")},
      {"FailingInstructionAfterLongLines",
       {{"p", kWideProgram}},
       WideStackArgs(),
       WideLines(0, 200) + kNoMark +
           Tr(200, 200, "", "cleartomark", "(3200)" + Repeat(" 7", 3200))},
      {"StepLimit", {{"p", "l: push(1) jnz(l)"}}, {"p"}, EndlessLines() + kStepLimit},
      {"LoadError",
       {{"p", "pop\npush("}},
       {"p", "1"},
       "Nepri\xE8"
       "akovan \"<EOF>\" v vrstici 2 (pri\xE8"
       "akoval bi celo \x9A"
       "tevilo).\n"},
      {"BadStackWordAfterNothing", {{"p", "pop"}}, {"p", "x"}, e2e::BadWord("x")},
  };
}

class SharedStreams : public ::testing::TestWithParam<SharedCase> {};

// Every trace line printed before a message arrives before it, also through one pipe.
TEST_P(SharedStreams, OnePipe) {
  const SharedCase& c = GetParam();
  Arrived r = RunWired(c.files, c.args, Wiring::kOnePipe);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(c.arrives, r.out);
}

TEST_P(SharedStreams, Terminal) {
  const std::string why = skladar::NeedProgram("script", "bsdutils");
  if (!why.empty()) GTEST_SKIP() << why << " for a pseudo-terminal";
  const SharedCase& c = GetParam();
  Arrived r = RunWired(c.files, c.args, Wiring::kTerminal);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(OnTerminal(c.arrives), r.out);
}

INSTANTIATE_TEST_SUITE_P(Streams, SharedStreams, ::testing::ValuesIn(SharedCases()),
                         [](const ::testing::TestParamInfo<SharedCase>& info) {
                           return info.param.name;
                         });

const char kDiskFull[] = "Napaka pri pisanju sledi: No space left on device\n";

// A trace that cannot be written stops the run with one message; the exit status stays 0.
TEST(TraceWriteFailure, FullDisk) {
  struct Row {
    const char* name;
    std::vector<File> files;
    std::vector<std::string> args;
    std::string err;
  };
  const Row rows[] = {
      {"ShortTrace", {{"p", "push(3)"}}, {"p", "1", "2"}, kDiskFull},
      {"FailingInstruction", {{"p", "pop"}}, {"p"}, std::string(kPopMessage) + kDiskFull},
      // The first block of 1 MiB fails: the run stops there, long before its step limit.
      {"StoppedLongBeforeTheLimit",
       {{"p", "l: dup pop push(1) jnz(l)"}},
       WideStackArgs(),
       kDiskFull},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string why = skladar::NeedFullDevice();
    if (!why.empty()) GTEST_SKIP() << why;
    Arrived r = RunWired(row.files, row.args, Wiring::kFullDisk);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(row.err, r.err);
    EXPECT_EQ(0, r.status);
  }
}

// A reader that goes away ends the tool as it ends every filter: by SIGPIPE, or quietly with
// status 0 when the parent ignores that signal.
TEST(TraceWriteFailure, ClosedPipe) {
  const std::vector<File> files = {{"p", "l: dup pop push(1) jnz(l)"}};
  Arrived killed = RunWired(files, WideStackArgs(), Wiring::kClosedPipe);
  ASSERT_FALSE(killed.timedOut);
  EXPECT_EQ("", killed.err);
  EXPECT_EQ(128 + SIGPIPE, killed.status);

  Arrived quiet = RunWired(files, WideStackArgs(), Wiring::kClosedPipeNoSigpipe);
  ASSERT_FALSE(quiet.timedOut);
  EXPECT_EQ("", quiet.err);
  EXPECT_EQ(0, quiet.status);
}

}  // namespace
