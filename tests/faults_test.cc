// SPDX-License-Identifier: MIT
// Faults of the machine, end to end: a failed read (injected by strace), an endless stream and a
// process that runs out of memory (under a limit of its address space), for the built tool and
// the built grader. Each case compares standard output, standard error, the exit status and the
// report byte for byte. The grader's cases are compiled in where skladar-grade is built; the
// injected reads skip, saying why, where strace is missing or may not trace.
//
// Message texts are Windows-1250: 0xE8 is c with caron, 0x9A s with caron, 0x9E z with caron.
// Hex escapes are split from the following text so they never swallow a letter.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/files.h"
#include "testing/host.h"
#include "tests/e2e_harness.h"
#include "tests/expected_text.h"

namespace {

using e2e::File;
using e2e::ProgramOpen;
using e2e::StackOpen;
using e2e::TooLong;

struct Ran {
  std::string out;
  std::string err;
  std::string report;  // porocilo.txt after the run, or "(none)"
  int status = -1;     // exit status; 128 + signal number when killed by a signal
  bool timedOut = false;
};

// How a case runs the built binary.
struct Setting {
  std::string injectPath;               // fails every read of this file after the first (strace)
  rlim_t addressSpace = 0;              // a limit of the address space in bytes, or 0
  std::string stdinPath = "/dev/null";  // relative to the scratch directory, or absolute
  // A file written just before the run with TenMillionZeros(), so that the 20 MB are made only
  // by the cases that need them, not by every test process that lists the cases.
  std::string zerosPath = "";
};

// "0\n" ten million times: 20 MB of stack description that needs 80 MB of items.
std::string TenMillionZeros() {
  std::string s = "0\n";
  while (s.size() < 20000000) s += s;
  s.resize(20000000);
  return s;
}

// Runs `bin` with `args` in a fresh directory holding `files`.
Ran RunBinary(const std::string& bin, const std::vector<File>& files,
              const std::vector<std::string>& args, const Setting& setting) {
  e2e::Scratch scratch(files);
  if (!setting.zerosPath.empty()) {
    skladar::WriteFile((scratch.Work() / setting.zerosPath).string(), TenMillionZeros());
  }
  skladar::TChild child = scratch.Child();
  if (!setting.injectPath.empty()) {
    // The first read (the check that the file can be read at all) succeeds; all later ones fail.
    // An absolute path, so that strace does not tell how it resolved it.
    std::string path = (scratch.Work() / setting.injectPath).string();
    // LeakSanitizer cannot work under ptrace; a sanitized build checks leaks in all other runs.
    child.argv = {"strace", "-qq", "-o", "/dev/null", "-E", "ASAN_OPTIONS=detect_leaks=0"};
    for (const char* a :
         {"-P", path.c_str(), "-e", "trace=read", "-e", "inject=read:error=EIO:when=2+"}) {
      child.argv.push_back(a);
    }
  }
  child.argv.push_back(bin);
  child.argv.insert(child.argv.end(), args.begin(), args.end());
  child.inputFile = (scratch.Work() / setting.stdinPath).string();
  child.addressSpace = setting.addressSpace;
  child.timeoutMs = 60000;
  skladar::TChildResult run = skladar::RunChild(child);

  Ran r;
  r.out = run.out;
  r.err = run.err;
  r.status = run.Status();
  r.timedOut = run.timedOut;
  const std::filesystem::path report = scratch.Work() / "porocilo.txt";
  r.report = std::filesystem::exists(report) ? skladar::ReadFile(report.string()) : "(none)";
  return r;
}

#ifdef SKLADAR_GRADE_BIN
const char kInputUnreadable[] = "Ne morem odpreti vhodne datoteke \"vhod.txt\".\n";
const char kProgramUnreadable[] = "Ne morem odpreti izhodne datoteke \"program.txt\".\n";
#endif
const std::string kEndless = TooLong("1073741824");

#if !defined(SKLADAR_SANITIZED)
const char kOutOfMemory[] = "Zmanjkalo je pomnilnika.\n";

constexpr rlim_t kSmallAddressSpace = 64u << 20;
#endif

struct FaultCase {
  std::string name;
  bool grader;  // skladar-grade vhod.txt program.txt porocilo.txt, or skladar with `args`
  std::vector<File> files;
  std::vector<std::string> args;
  Setting setting;
  std::string out;
  std::string err;
  int status;
  std::string report;  // for the grader, "(none)" when it must not exist
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

std::vector<FaultCase> Cases() {
#ifdef SKLADAR_GRADE_BIN
  const File pop = {"program.txt", "pop"};
  const File stack50 = {"vhod.txt", "5 0"};
  const std::vector<std::string> gradeArgs = {"vhod.txt", "program.txt", "porocilo.txt"};
#endif
  // A file that needs more than one read: every read after the first fails.
  const std::string longProgram = std::string(9000, ' ') + "push(1)";
  const std::string longStack = std::string(9000, ' ') + "5 0";
  std::vector<FaultCase> cases = {
      // A failed read is not the end of the file.
      {"ProgramReadFails",
       false,
       {{"p", longProgram}},
       {"p", "1"},
       {"p"},
       "",
       ProgramOpen("p"),
       0,
       ""},
      {"StackFileReadFails",
       false,
       {{"p", "push(1)"}, {"s", longStack}},
       {"p", "@s"},
       {"s"},
       "",
       StackOpen("s"),
       0,
       ""},
#ifdef SKLADAR_GRADE_BIN
      {"GraderInputReadFails",
       true,
       {{"vhod.txt", longStack}, pop},
       gradeArgs,
       {"vhod.txt"},
       "0\n",
       kInputUnreadable,
       3,
       kInputUnreadable},
      {"GraderProgramReadFails",
       true,
       {stack50, {"program.txt", std::string(9000, ' ') + "pop"}},
       gradeArgs,
       {"program.txt"},
       "0\n",
       kProgramUnreadable,
       3,
       kProgramUnreadable},
#endif
      // An endless stream is counted to 1 GiB, then refused.
      {"EndlessProgram", false, {}, {"/dev/zero", "1"}, {}, "", kEndless, 0, ""},
#ifdef SKLADAR_GRADE_BIN
      {"GraderEndlessProgram",
       true,
       {stack50},
       {"vhod.txt", "/dev/zero", "porocilo.txt"},
       {},
       "0\n",
       "",
       1,
       kEndless},
#endif
  };
#if !defined(SKLADAR_SANITIZED)
  // Out of memory. A sanitized build keeps its own allocator, which ends the process instead of
  // throwing, so only the plain build can run these.
  Setting small;
  small.addressSpace = kSmallAddressSpace;
  small.zerosPath = "s";
  Setting smallFromStdin = small;
  smallFromStdin.stdinPath = "s";
  cases.push_back(
      {"OutOfMemory", false, {{"p", "push(1)"}}, {"p", "@s"}, small, "", kOutOfMemory, 0, ""});
  cases.push_back({"OutOfMemoryFromStandardInput",
                   false,
                   {{"p", "push(1)"}},
                   {"p", "@/dev/stdin"},
                   smallFromStdin,
                   "",
                   kOutOfMemory,
                   0,
                   ""});
#ifdef SKLADAR_GRADE_BIN
  Setting graderSmall = small;
  graderSmall.zerosPath = "vhod.txt";
  cases.push_back({"GraderOutOfMemory",
                   true,
                   {pop},
                   gradeArgs,
                   graderSmall,
                   "0\n",
                   kOutOfMemory,
                   3,
                   kOutOfMemory});
#endif
#endif
  return cases;
}

class MachineFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(MachineFault, ReportedNeverCutOrCrashed) {
  const FaultCase& c = GetParam();
  if (!c.setting.injectPath.empty()) {
    const std::string why = skladar::NeedStrace();
    if (!why.empty()) GTEST_SKIP() << why;
  }
#ifdef SKLADAR_GRADE_BIN
  const char* bin = c.grader ? SKLADAR_GRADE_BIN : SKLADAR_BIN;
#else
  const char* bin = SKLADAR_BIN;
#endif
  Ran r = RunBinary(bin, c.files, c.args, c.setting);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(c.out, r.out);
  EXPECT_EQ(c.err, r.err);
  EXPECT_EQ(c.status, r.status);
  if (c.grader) {
    EXPECT_EQ(c.report, r.report);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, MachineFault, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           return info.param.name;
                         });

}  // namespace
