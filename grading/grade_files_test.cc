// SPDX-License-Identifier: MIT
// The verdict behind Grade's result: who must act, the score, and the message for the grader.
#include "grading/grade_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "grading/verdict.h"
#include "testing/host.h"
#include "testing/temp_dir.h"
#include "testing/temp_file.h"

namespace skladar {
namespace {

// The test stack and the submission, as files of their own.
struct Inputs {
  // Both files are written while the members are being initialised, so an `Inputs` object is ready
  // to be graded as soon as it exists.
  explicit Inputs(const std::string& stack, const std::string& program)
      : stackName(dir.Write("stack", stack)), programName(dir.Write("program", program)) {}

  // Must stay the first member: members are initialised in order of declaration, and the
  // initialisers of both names already call `dir.Write`. It is also destroyed last, after the
  // names that point into it.
  TempDir dir;
  std::string stackName;
  std::string programName;
};

// Gives the verdict as text, so that a failed EXPECT_STREQ shows words to the reader and not bare
// enum values.
const char* Name(TVerdict v) {
  switch (v) {
    case TVerdict::kCorrect:
      return "correct";
    case TVerdict::kNotCorrect:
      return "not correct";
    case TVerdict::kGraderFault:
      return "grader's fault";
  }
  // Reached only by a value outside the cases above. With no default label, a compiler that warns
  // about unhandled enumerators can point here when one is added.
  return "?";
}

// Each verdict with its score; the grader's faults carry the message that the report holds too.
TEST(GradeToStream, VerdictScoreAndMessage) {
  const std::string empty = "Vhodna datoteka (\"@\") dolo\xE8"
                            "a prazen sklad!\n";
  struct Row {
    const char* stack;
    const char* program;
    TVerdict verdict;
    int32_t score;
    bool messageIsReport;  // the outcome's message is the whole report
  };
  // On the stack 5 0 the count is 0, so a correct program removes the 0 and leaves the 5, which a
  // single pop does. The other programs leave too little, fail while running, fail to load, or
  // loop without end. The last six rows fail before the submission is opened: in 1 2 3, for
  // instance, the count 3 has only two items below it.
  const Row rows[] = {
      {"5 0", "pop", TVerdict::kCorrect, 10, false},
      {"5 0", "mark pop pop", TVerdict::kCorrect, 7, false},
      {"5 0", "pop pop", TVerdict::kNotCorrect, 0, false},
      {"5 0", "pop pop pop", TVerdict::kNotCorrect, 0, false},
      {"5 0", "pop(", TVerdict::kNotCorrect, 0, false},
      {"5 0", "l: push(1) jnz(l)", TVerdict::kNotCorrect, 0, false},
      {"", "pop", TVerdict::kGraderFault, 0, true},
      {"mark", "pop", TVerdict::kGraderFault, 0, true},
      {"1 2 3", "pop", TVerdict::kGraderFault, 0, true},
      {"5 -1", "pop", TVerdict::kGraderFault, 0, true},
      {"1 mar", "pop", TVerdict::kGraderFault, 0, true},
      {"2147483648 0", "pop", TVerdict::kGraderFault, 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.stack) + " / " + row.program);
    Inputs in(row.stack, row.program);
    TempFile report;
    TGradeOutcome o = GradeToStream(in.stackName.c_str(), in.programName.c_str(), report.get());
    EXPECT_STREQ(Name(row.verdict), Name(o.verdict));
    EXPECT_EQ(row.score, o.score);
    // A student's fault is explained only in the report, so the outcome's message must stay empty
    // there. A grader's fault puts the same text in both places.
    EXPECT_EQ(row.messageIsReport ? report.Contents() : "", o.message);
    // A correct verdict has its own line too, so an empty report is wrong for every row.
    EXPECT_NE("", report.Contents());
  }
}

// A submission file that cannot be opened is the grader's to mend; the report says so as before.
TEST(GradeToStream, MissingFilesAreTheGradersFault) {
  // A valid pair, so the one name that a row replaces is the sole cause of its failure.
  Inputs in("5 0", "pop");
  // Built from the name of a file in the fresh folder, which holds just the stack and the program,
  // so nothing exists under it.
  const std::string missing = in.programName + ".missing";
  struct Row {
    const char* stack;
    const char* program;
    std::string message;
  };
  // The rows hold pointers into `missing` and `in`, which therefore have to outlive them.
  const Row rows[] = {
      {missing.c_str(), in.programName.c_str(),
       "Ne morem odpreti vhodne datoteke \"" + missing + "\".\n"},
      {nullptr, in.programName.c_str(), "Ne morem odpreti vhodne datoteke \"\".\n"},
      {in.stackName.c_str(), missing.c_str(),
       "Ne morem odpreti izhodne datoteke \"" + missing + "\".\n"},
      {in.stackName.c_str(), nullptr, "Ne morem odpreti izhodne datoteke \"\".\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    TempFile report;
    TGradeOutcome o = GradeToStream(row.stack, row.program, report.get());
    EXPECT_STREQ(Name(TVerdict::kGraderFault), Name(o.verdict));
    EXPECT_EQ(0, o.score);
    EXPECT_EQ(row.message, o.message);
    EXPECT_EQ(row.message, report.Contents());
  }
}

// The report's own faults: never created, or the same file as an input, or not written in full.
TEST(GradeFiles, ReportFaults) {
  Inputs in("5 0", "pop");
  const std::string stack = in.stackName;
  const std::string program = in.programName;
  struct Row {
    const char* report;
    std::string message;
  };
  const Row rows[] = {
      {nullptr, "Ne morem ustvariti datoteke s poro\xE8"
                "ilom \"\".\n"},
      {"/nonexistent-dir/r.txt", "Ne morem ustvariti datoteke s poro\xE8"
                                 "ilom \"/nonexistent-dir/r.txt\" (No such file or directory).\n"},
      {stack.c_str(), "Datoteka s poro\xE8"
                      "ilom \"" +
                          stack + "\" je ista kot vhodna datoteka \"" + stack + "\".\n"},
      {program.c_str(), "Datoteka s poro\xE8"
                        "ilom \"" +
                            program + "\" je ista kot izhodna datoteka \"" + program + "\".\n"},
      {"/dev/full", "Napaka pri pisanju datoteke s poro\xE8"
                    "ilom \"/dev/full\" (No space left on device).\n"},
  };
  // Empty when /dev/full can be used, otherwise the reason why not.
  const std::string noFullDevice = NeedFullDevice();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    // The null test comes first because a std::string must not be built from a null pointer, and
    // the first row has one.
    if (row.report != nullptr && std::string(row.report) == "/dev/full" && !noFullDevice.empty()) {
      continue;
    }
    TGradeOutcome o = GradeFiles(stack.c_str(), program.c_str(), row.report);
    EXPECT_STREQ(Name(TVerdict::kGraderFault), Name(o.verdict));
    EXPECT_EQ(0, o.score);
    // Only the outcome is checked: with no usable report, its message is the one place where the
    // reason can be found.
    EXPECT_EQ(row.message, o.message);
  }
  // The skip waits until the loop is done. GTEST_SKIP returns from the test, so inside the loop it
  // would drop the rows that need no special device.
  if (!noFullDevice.empty()) GTEST_SKIP() << "the row of /dev/full " << noFullDevice;
}

}  // namespace
}  // namespace skladar
