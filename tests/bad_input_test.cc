// SPDX-License-Identifier: MIT
// Hostile inputs end to end: program and stack files that are directories, FIFOs, /dev/null,
// unreadable, 10 MB long, or hold NUL bytes and bytes above 0x7F; very many stack words. Each row
// runs the built tool, or Grade in a child process, in a fresh directory and compares standard
// output, standard error, exit status and the report byte for byte.
//
// Message texts are Windows-1250: 0xE8 is c with caron, 0x9A s with caron, 0x9E z with caron.
// Hex escapes are split from the following text so they never swallow a letter.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "grading/grade.h"
#include "testing/child_process.h"
#include "testing/files.h"
#include "tests/e2e_harness.h"
#include "tests/expected_text.h"

namespace {

using e2e::BadStackWord;
using e2e::File;
using e2e::FileKind;
using e2e::kCorrect;
using e2e::kWrong;
using e2e::ProgramOpen;
using e2e::Repeat;
using e2e::StackOpen;
using e2e::TooLong;
using e2e::Tr;

// A path that opens but whose first read fails (the tool's own address 0 is not mapped).
const char kUnreadable[] = "/proc/self/mem";

// "1 " as often as fills 10 MB: a valid stack description of 5242880 items.
const size_t kTenMegabytes = 10 * 1024 * 1024;
std::string TenMegabytesOfOnes() {
  std::string s;
  s.reserve(kTenMegabytes);
  while (s.size() < kTenMegabytes) s += "1 ";
  return s;
}

// Every byte value except the two line breaks, for a comment that must be skipped whole.
std::string AllBytesButLineBreaks() {
  std::string s;
  for (int b = 0; b < 256; ++b) {
    if (b != '\r' && b != '\n') s += static_cast<char>(b);
  }
  return s;
}

// One trace line at step 0, address 0, without a label; `stack` is the count in parentheses
// followed by the items.
std::string Tr0(const std::string& inst, const std::string& stack) {
  return Tr(0, 0, "", inst, stack);
}

std::string Unexpected(int line, const std::string& shown, const std::string& hex) {
  return "Napaka pri branju " + std::to_string(line) +
         ". vrstice: nepri\xE8"
         "akovan znak \"" +
         shown + "\" (0x" + hex + ").\n";
}

std::string StackChar(const std::string& hex) {
  return "Napaka pri branju \x9A"
         "tevila v -1. vrstici.  Pricakoval bi stevilo, nasel sem znak 0x" +
         hex + ".\n";
}

// Compares whole byte strings; long ones by size, their beginning and the first difference, so
// that a failure does not print megabytes.
void ExpectBytes(const std::string& expected, const std::string& actual, const char* what) {
  SCOPED_TRACE(what);
  if (expected.size() <= 4096 && actual.size() <= 4096) {
    EXPECT_EQ(expected, actual);
    return;
  }
  EXPECT_EQ(expected.substr(0, 200), actual.substr(0, 200));
  EXPECT_EQ(expected.size(), actual.size());
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  EXPECT_TRUE(expected == actual) << "first difference at byte " << at;
}

// The stack words 0 1 ... 99 0 1 ... for `count` words, and the trace of 'push(0)' on them.
std::vector<std::string> ManyWords(size_t count) {
  std::vector<std::string> words;
  for (size_t i = 0; i < count; ++i) words.push_back(std::to_string(i % 100));
  return words;
}

std::string PushedOnto(const std::vector<std::string>& words) {
  std::string stack = "(" + std::to_string(words.size() + 1) + ")";
  for (const std::string& w : words) stack += " " + w;
  return Tr0("push(0)", stack + " 0");
}

// ---------------------------------------------------------------------------------------------
// The trace run.

struct ToolCase {
  std::string name;
  std::vector<File> files;
  std::vector<std::string> args;  // after the tool's own name
  std::string out;
  std::string err;
  // Fills in megabytes of files, words or output only when the row runs.
  std::function<void(ToolCase&)> expand = nullptr;
};

void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

// The program "p" pushing 0 onto the stack read from the stack file "s".
std::vector<File> S(std::string stackText, FileKind kind = FileKind::Regular) {
  return {{"p", "push(0)"}, {"s", std::move(stackText), kind}};
}
const std::vector<std::string> kAtS = {"p", "@s"};

std::vector<ToolCase> ToolCases() {
  return {
      // The program file.
      {"ProgramDevNullIsEmptyProgram", {}, {"/dev/null", "1"}, "", ""},
      {"ProgramUnreadable", {}, {kUnreadable}, "", ProgramOpen(kUnreadable)},
      {"ProgramFifoOfExactlyMaximumLength",
       {{"f", std::string(9993, ' ') + "push(7)", FileKind::Fifo}},
       {"f"},
       Tr0("push(7)", "(1) 7"),
       ""},
      {"ProgramFifoOfTenMegabytes",
       {},
       {"f"},
       "",
       TooLong("10485760"),
       [](ToolCase& c) {
         c.files = {{"f", Repeat("dup\n", kTenMegabytes / 4), FileKind::Fifo}};
       }},
      {"ProgramNulAtStart", {{"p", std::string("\0dup", 4)}}, {"p"}, "", Unexpected(1, "", "00")},
      {"ProgramNulAfterNumber",
       {{"p", std::string("\npush(5\0)", 9)}},
       {"p"},
       "",
       Unexpected(2, "", "00")},
      {"ProgramHighByteAtStart",
       {{"p", "\xFF"
              "dup"}},
       {"p"},
       "",
       Unexpected(1, "\xFF", "ff")},
      {"ProgramCommentHoldsAnyByte",
       {{"p", "%" + AllBytesButLineBreaks() + "\n\npop"}},
       {"p"},
       Tr0("pop", "(0)"),
       "Vrstica 3: ukaz pop zahteva na skladu vsaj en element.\n"},
      {"ProgramNameOfTwentyCharactersAtEnd",
       {{"p", "dup\nabcdefghijklmnopqrst"}},
       {"p"},
       "",
       "Neznano ime ukaza: \"abcdefghijklmnopqrst\" v vrstici 2.\n"},

      // The stack file.
      {"StackFifo", S("1 mark 2", FileKind::Fifo), kAtS, Tr0("push(0)", "(4) 1 mark 2 0"), ""},
      {"StackDevNullIsEmptyStack",
       {{"p", "push(0)"}},
       {"p", "@/dev/null"},
       Tr0("push(0)", "(1) 0"),
       ""},
      {"StackUnreadable",
       {{"p", "push(0)"}},
       {"p", std::string("@") + kUnreadable},
       "",
       StackOpen(kUnreadable)},
      {"StackOfTenMegabytes",
       {},
       kAtS,
       "",
       "",
       [](ToolCase& c) {
         c.files = S(TenMegabytesOfOnes());
         c.out = Tr0("push(0)", "(5242881)" + Repeat(" 1", 5242880) + " 0");
       }},
      {"StackOfHundredThousandWords",
       {},
       kAtS,
       "",
       "",
       [](ToolCase& c) {
         const std::vector<std::string> words = ManyWords(100000);
         std::string text;
         for (const std::string& w : words) text += w + "\n";
         c.files = S(text);
         c.out = PushedOnto(words);
       }},
      {"StackNulAtStart",
       S(std::string("\0"
                     "5",
                     2)),
       kAtS, "", StackChar("00")},
      {"StackNulAfterNumber",
       S(std::string("5\0"
                     "6",
                     3)),
       kAtS, "", StackChar("00")},
      {"StackHighByteAfterNumber", S("5\xFF"), kAtS, "", StackChar("ff")},
      {"StackHighByteAfterMark", S("1 mark\xA0"), kAtS, "", BadStackWord("mark\xA0")},
      {"StackWordOfTwentyCharactersAtEnd", S("1 mabcdefghijklmnopqrs"), kAtS, "",
       BadStackWord("mabcdefghijklmnopqrs")},

      // The command line.
      {"HundredThousandWords",
       {{"p", "push(0)"}},
       {"p"},
       "",
       "",
       [](ToolCase& c) {
         const std::vector<std::string> words = ManyWords(100000);
         c.args.insert(c.args.end(), words.begin(), words.end());
         c.out = PushedOnto(words);
       }},
  };
}

class BadInputTool : public ::testing::TestWithParam<ToolCase> {};

TEST_P(BadInputTool, PrintsExactly) {
  ToolCase c = GetParam();
  if (c.expand) c.expand(c);
  e2e::Result r = e2e::Run(c.files, c.args);
  ASSERT_FALSE(r.timedOut);
  ASSERT_LT(r.status, 128) << "killed by signal " << r.status - 128;
  ExpectBytes(c.out, r.out, "stdout");
  ExpectBytes(c.err, r.err, "stderr");
  EXPECT_EQ(0, r.status);
}

INSTANTIATE_TEST_SUITE_P(BadInput, BadInputTool, ::testing::ValuesIn(ToolCases()),
                         [](const ::testing::TestParamInfo<ToolCase>& info) {
                           return info.param.name;
                         });

// ---------------------------------------------------------------------------------------------
// Grade, called in a child process so that a hang or a crash shows as such and FIFOs can be fed.

struct GradeCase {
  std::string name;
  std::vector<File> files;
  std::string input;  // the names passed to Grade
  std::string program;
  bool correct;
  int32_t score;
  std::string report;
  // Fills in megabytes of files only when the row runs.
  std::function<void(GradeCase&)> expand = nullptr;
};

void PrintTo(const GradeCase& c, std::ostream* os) { *os << c.name; }

struct GradeResult {
  bool timedOut = false;
  int signal = 0;     // the signal that killed the child, 0 when it exited
  int exitCode = -1;  // 100 + score when correct, the score otherwise
  std::string report;
};

GradeResult RunGrade(const GradeCase& c) {
  e2e::Scratch scratch(c.files);
  skladar::TChild child = scratch.Child();
  child.call = [&c] {
    int32_t score = -1;
    bool correct = Grade(c.input.c_str(), c.program.c_str(), "porocilo.txt", 0, &score);
    return correct ? 100 + score : score;
  };
  child.ignoreSigpipe = true;
  skladar::TChildResult run = skladar::RunChild(child);

  GradeResult r;
  r.timedOut = run.timedOut;
  r.signal = run.signal;
  r.exitCode = run.exitCode;
  r.report = skladar::ReadFile((scratch.Work() / "porocilo.txt").string());
  return r;
}

std::vector<GradeCase> GradeCases() {
  const File stack50 = {"vhod.txt", "5 0"};
  const File pop = {"program.txt", "pop"};
  return {
      // The test stack.
      {"InputFifo",
       {{"vhod.txt", "5 0", FileKind::Fifo}, pop},
       "vhod.txt",
       "program.txt",
       true,
       10,
       kCorrect},
      {"InputDevNullIsEmptyStack",
       {pop},
       "/dev/null",
       "program.txt",
       false,
       0,
       "Vhodna datoteka (\"/dev/null\") dolo\xE8"
       "a prazen sklad!\n"},
      {"InputUnreadable",
       {pop},
       kUnreadable,
       "program.txt",
       false,
       0,
       std::string("Ne morem odpreti vhodne datoteke \"") + kUnreadable + "\".\n"},
      {"InputOfTenMegabytes",
       {pop},
       "vhod.txt",
       "program.txt",
       true,
       10,
       kCorrect,
       [](GradeCase& c) {
         c.files.push_back({"vhod.txt", TenMegabytesOfOnes()});
       }},
      {"InputNulAfterNumber",
       {{"vhod.txt", std::string("5 0\0", 4)}, pop},
       "vhod.txt",
       "program.txt",
       false,
       0,
       StackChar("00")},
      {"InputHighByteAfterMark",
       {{"vhod.txt", "mark\xE8"
                     " 0"},
        pop},
       "vhod.txt",
       "program.txt",
       false,
       0,
       BadStackWord("mark\xE8")},

      // The submission.
      {"ProgramFifo",
       {stack50, {"program.txt", "pop", FileKind::Fifo}},
       "vhod.txt",
       "program.txt",
       true,
       10,
       kCorrect},
      {"ProgramDevNullIsEmptyProgram", {stack50}, "vhod.txt", "/dev/null", false, 0, kWrong},
      {"ProgramUnreadable",
       {stack50},
       "vhod.txt",
       kUnreadable,
       false,
       0,
       std::string("Ne morem odpreti izhodne datoteke \"") + kUnreadable + "\".\n"},
      {"ProgramFifoOfTenMegabytes",
       {stack50},
       "vhod.txt",
       "program.txt",
       false,
       0,
       TooLong("10485760"),
       [](GradeCase& c) {
         c.files.push_back({"program.txt", Repeat("pop\n", kTenMegabytes / 4), FileKind::Fifo});
       }},
      {"ProgramNul",
       {stack50, {"program.txt", std::string("pop\0", 4)}},
       "vhod.txt",
       "program.txt",
       false,
       0,
       Unexpected(1, "", "00")},
      {"ProgramCommentHoldsAnyByte",
       {stack50, {"program.txt", "%" + AllBytesButLineBreaks() + "\npop"}},
       "vhod.txt",
       "program.txt",
       true,
       10,
       kCorrect},
  };
}

class BadInputGrade : public ::testing::TestWithParam<GradeCase> {};

TEST_P(BadInputGrade, ResultScoreAndReport) {
  GradeCase c = GetParam();
  if (c.expand) c.expand(c);
  GradeResult r = RunGrade(c);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(0, r.signal);
  EXPECT_EQ(c.correct ? 100 + c.score : c.score, r.exitCode);
  EXPECT_EQ(c.report, r.report);
}

INSTANTIATE_TEST_SUITE_P(BadInput, BadInputGrade, ::testing::ValuesIn(GradeCases()),
                         [](const ::testing::TestParamInfo<GradeCase>& info) {
                           return info.param.name;
                         });

}  // namespace
