// SPDX-License-Identifier: MIT
// Runs the built skladar-grade as a grader would and compares its standard output, standard error,
// exit status and report byte for byte; checks that the grading library exports Grade alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testing/child_process.h"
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
using skladar::ReadFile;
using skladar::TempDir;
using skladar::WriteFile;

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // the exit status, or -1 when the process did not exit normally
};

// Runs `argv` (argv[0] is looked up in PATH unless it holds a slash) in the directory `cwd`, with
// standard input from /dev/null and both output streams captured; standard output goes to
// `outPath` instead when that is given (and is then not captured).
RunResult RunProcess(const std::vector<std::string>& argv, const TempDir& cwd,
                     const std::string& outPath = "") {
  skladar::TChild child;
  child.argv = argv;
  child.dir = cwd.Path().string();
  if (!outPath.empty()) {
    child.out = skladar::TSink::kFile;
    child.outFile = outPath;
  }
  skladar::TChildResult r = skladar::RunChild(child);
  return {r.out, r.err, r.exitCode};
}

const std::string kUsage = "Uporaba: skladar-grade vhod.txt program.txt porocilo.txt\n"
                           " -> oceni program.txt na testnem skladu iz datoteke vhod.txt\n"
                           "    in zapi\x9A"
                           "e sporo\xE8"
                           "ila ter oceno v datoteko porocilo.txt.\n";

const std::string kInputMissing = "Ne morem odpreti vhodne datoteke \"vhod.txt\".\n";
const std::string kProgramMissing = "Ne morem odpreti izhodne datoteke \"program.txt\".\n";
const std::string kInputEmpty = "Vhodna datoteka (\"vhod.txt\") dolo\xE8"
                                "a prazen sklad!\n";
const std::string kInputMarkOnTop = "Vhodna datoteka (\"vhod.txt\") dolo\xE8"
                                    "a sklad, ki ima na vrhu zna\xE8"
                                    "ko namesto \x9A"
                                    "tevila!\n";
const std::string kInputCountTooLarge = "Vhodna datoteka (\"vhod.txt\") dolo\xE8"
                                        "a sklad z 3 elementi in n = 3!\n";

// The message for a report that names the test stack (`input` true) or the submission.
std::string SameFile(const std::string& report, const std::string& other, bool input) {
  return "Datoteka s poro\xE8"
         "ilom \"" +
         report + "\" je ista kot " + (input ? "vhodna" : "izhodna") + " datoteka \"" + other +
         "\".\n";
}

// A file of the scratch directory and its bytes; a null `bytes` is a file that does not exist,
// unless `linkTo` names the file that it is a symbolic link to.
struct Entry {
  std::string name;
  const char* bytes;
  const char* linkTo = nullptr;
};

struct GradeRun {
  const char* name;
  std::vector<Entry> files;  // made before the run
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status;
  std::vector<Entry> after;  // what these files hold after the run
};

std::ostream& operator<<(std::ostream& os, const GradeRun& c) { return os << c.name; }

const std::vector<std::string> kArgs = {"vhod.txt", "program.txt", "porocilo.txt"};

// The test stack 5 0 and the submission `program`; after the run both are as they were, and the
// report holds `report` (or does not exist, for null).
GradeRun Run(const char* name, const char* input, const char* program, std::string out,
             std::string err, int status, const char* report) {
  std::vector<Entry> files = {{"program.txt", program}};
  if (input != nullptr) files.push_back({"vhod.txt", input});
  std::vector<Entry> after = files;
  after.push_back({"porocilo.txt", report});
  return {name, files, kArgs, std::move(out), std::move(err), status, after};
}

class GradeCommand : public ::testing::TestWithParam<GradeRun> {};

TEST_P(GradeCommand, ScoreStatusAndReport) {
  const GradeRun& c = GetParam();
  for (const std::string& a : c.args) {
    if (a == "/dev/full" && !NeedFullDevice().empty()) GTEST_SKIP() << NeedFullDevice();
  }
  TempDir dir;
  for (const Entry& e : c.files) {
    if (e.bytes != nullptr) WriteFile(dir / e.name, e.bytes);
    if (e.linkTo != nullptr) {
      ASSERT_EQ(0, symlink(e.linkTo, (dir / e.name).c_str()));
    }
  }
  std::vector<std::string> argv = {SKLADAR_GRADE_BIN};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  RunResult r = RunProcess(argv, dir);
  EXPECT_EQ(c.out, r.out);
  EXPECT_EQ(c.err, r.err);
  EXPECT_EQ(c.status, r.status);
  for (const Entry& e : c.after) {
    SCOPED_TRACE(e.name);
    if (e.bytes == nullptr) {
      EXPECT_FALSE(Exists(dir / e.name));
    } else {
      EXPECT_EQ(e.bytes, ReadFile(dir / e.name));
    }
  }
}

// Exit status 0 for a correct submission, 1 for the student's fault, 3 for the grader's.
INSTANTIATE_TEST_SUITE_P(
    SkladarGrade, GradeCommand,
    ::testing::Values(
        Run("Correct", "7 1 2 3 3", "pop exch push(3) push(-1) roll", "10\n", "", 0,
            kCorrect.c_str()),
        Run("CorrectWithMark", "5 0", "mark pop pop", "7\n", "", 0, kCorrectWithMark.c_str()),
        Run("NotCorrect", "5 0", "pop pop", "0\n", "", 1, kWrong.c_str()),
        Run("NotJudged", "5 0", "pop pop pop", "0\n", "", 1,
            "Vrstica 1: ukaz pop zahteva na skladu vsaj en element.\n"),
        Run("DoesNotLoad", "5 0", "pop(", "0\n", "", 1,
            "Nepri\xE8"
            "akovan \"(\" v vrstici 1 (pri\xE8"
            "akoval bi ukaz ali ime labele).\n"),
        Run("RunsTooLong", "5 0", "l: push(1) jnz(l)", "0\n", "", 1, kStepLimit.c_str()),
        // The test stack is the grader's: missing, it is found before the report is made.
        Run("InputMissing", nullptr, "pop", "0\n", kInputMissing, 3, nullptr),
        Run("InputEmpty", "", "pop", "0\n", kInputEmpty, 3, kInputEmpty.c_str()),
        Run("InputMarkOnTop", "1 mark", "pop", "0\n", kInputMarkOnTop, 3, kInputMarkOnTop.c_str()),
        Run("InputCountTooLarge", "1 2 3", "pop", "0\n", kInputCountTooLarge, 3,
            kInputCountTooLarge.c_str()),
        Run("InputNotAStack", "1 x", "pop", "0\n",
            "Napaka pri branju \x9A"
            "tevila v -1. vrstici.  Pricakoval bi stevilo, nasel sem znak 0x78.\n",
            3,
            "Napaka pri branju \x9A"
            "tevila v -1. vrstici.  Pricakoval bi stevilo, nasel sem znak 0x78.\n"),
        // So is the submission file.
        GradeRun{"ProgramMissing",
                 {{"vhod.txt", "5 0"}},
                 kArgs,
                 "0\n",
                 kProgramMissing,
                 3,
                 {{"vhod.txt", "5 0"}, {"porocilo.txt", nullptr}}},
        // Swapped arguments: the submission in place of the report is never replaced.
        GradeRun{"SwappedReportAndProgram",
                 {{"vhod.txt", "5 0"}, {"program.txt", "pop"}},
                 {"vhod.txt", "porocilo.txt", "program.txt"},
                 "0\n",
                 "Ne morem odpreti izhodne datoteke \"porocilo.txt\".\n",
                 3,
                 {{"vhod.txt", "5 0"}, {"program.txt", "pop"}, {"porocilo.txt", nullptr}}},
        // A report that is an input, however it is spelled, leaves every file as it was.
        GradeRun{"ReportIsProgram",
                 {{"vhod.txt", "5 0"}, {"program.txt", "pop"}},
                 {"vhod.txt", "program.txt", "program.txt"},
                 "0\n",
                 SameFile("program.txt", "program.txt", false),
                 3,
                 {{"vhod.txt", "5 0"}, {"program.txt", "pop"}}},
        GradeRun{"ReportIsInputSpelledOtherwise",
                 {{"vhod.txt", "5 0"}, {"program.txt", "pop"}},
                 {"vhod.txt", "program.txt", "./vhod.txt"},
                 "0\n",
                 SameFile("./vhod.txt", "vhod.txt", true),
                 3,
                 {{"vhod.txt", "5 0"}, {"program.txt", "pop"}}},
        GradeRun{"ReportIsInputThroughLink",
                 {{"vhod.txt", "5 0"}, {"program.txt", "pop"}, {"link.txt", nullptr, "vhod.txt"}},
                 {"vhod.txt", "program.txt", "link.txt"},
                 "0\n",
                 SameFile("link.txt", "vhod.txt", true),
                 3,
                 {{"vhod.txt", "5 0"}, {"program.txt", "pop"}}},
        GradeRun{"ReportInMissingDirectory",
                 {{"vhod.txt", "5 0"}, {"program.txt", "pop"}},
                 {"vhod.txt", "program.txt", "nodir/porocilo.txt"},
                 "0\n",
                 "Ne morem ustvariti datoteke s poro\xE8"
                 "ilom \"nodir/porocilo.txt\" (No such file or directory).\n",
                 3,
                 {{"vhod.txt", "5 0"}, {"program.txt", "pop"}, {"nodir", nullptr}}},
        GradeRun{"ReportCannotBeWritten",
                 {{"vhod.txt", "5 0"}, {"program.txt", "pop"}},
                 {"vhod.txt", "program.txt", "/dev/full"},
                 "0\n",
                 "Napaka pri pisanju datoteke s poro\xE8"
                 "ilom \"/dev/full\" (No space left on device).\n",
                 3,
                 {{"vhod.txt", "5 0"}, {"program.txt", "pop"}}}),
    [](const ::testing::TestParamInfo<GradeRun>& info) { return std::string(info.param.name); });

// Any other number of arguments prints the usage text alone and grades nothing.
TEST(SkladarGradeCommandLine, WrongArgumentCount) {
  const std::vector<std::vector<std::string>> argLists = {
      {},
      {"vhod.txt"},
      {"vhod.txt", "program.txt"},
      {"vhod.txt", "program.txt", "porocilo.txt", "odvec.txt"},
      {"--help", "program.txt"},
      {"--version", "program.txt", "porocilo.txt", "odvec.txt"},
      {"-h"},
      {"--HELP"},
  };
  for (const std::vector<std::string>& args : argLists) {
    SCOPED_TRACE(args.size());
    TempDir dir;
    WriteFile(dir / "vhod.txt", "5 0");
    WriteFile(dir / "program.txt", "pop");
    std::vector<std::string> argv = {SKLADAR_GRADE_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult r = RunProcess(argv, dir);
    EXPECT_EQ("", r.out);
    EXPECT_EQ(kUsage, r.err);
    EXPECT_EQ(2, r.status);
    EXPECT_FALSE(Exists(dir / "porocilo.txt"));
  }
}

// Alone, --help prints the usage text and --version the name and version, both on standard
// output; in a full command line they are file names like any other.
TEST(SkladarGradeCommandLine, HelpAndVersion) {
  TempDir dir;
  RunResult help = RunProcess({SKLADAR_GRADE_BIN, "--help"}, dir);
  // The usage of the three-argument form, then that of the class form.
  EXPECT_EQ(kUsage +
                "Uporaba: skladar-grade [MO\x8ENOSTI] --exercise NALOGA|reverse [--] ODDAJA...\n"
                "   ali: skladar-grade --check NALOGA [--tests POT] [--utf8]\n"
                "Mo\x9Enosti: --tests POT, --jobs N, "
                "--format text|csv|json|jsonl|gradescope|canvas-csv|\n"
                "          moodle-csv, --bom, --reports MAPA, --summary DATOTEKA.html, --file "
                "IME,\n"
                "          --id-pattern IZRAZ, --utf8, --follow-symlinks (gl. man skladar-grade)\n",
            help.out);
  EXPECT_EQ("", help.err);
  EXPECT_EQ(0, help.status);
  RunResult version = RunProcess({SKLADAR_GRADE_BIN, "--version"}, dir);
  EXPECT_EQ("skladar-grade " SKLADAR_VERSION "\n", version.out);
  EXPECT_EQ("", version.err);
  EXPECT_EQ(0, version.status);

  WriteFile(dir / "--help", "5 0");
  WriteFile(dir / "--version", "pop");
  RunResult graded = RunProcess({SKLADAR_GRADE_BIN, "--help", "--version", "porocilo.txt"}, dir);
  EXPECT_EQ("10\n", graded.out);
  EXPECT_EQ(0, graded.status);
}

// A score that cannot be written is not a silent success.
TEST(SkladarGradeCommandLine, ScoreCannotBeWritten) {
  const std::string why = NeedFullDevice();
  if (!why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  WriteFile(dir / "vhod.txt", "5 0");
  WriteFile(dir / "program.txt", "pop");
  RunResult r =
      RunProcess({SKLADAR_GRADE_BIN, "vhod.txt", "program.txt", "porocilo.txt"}, dir, "/dev/full");
  EXPECT_EQ("Napaka pri pisanju ocene: No space left on device\n", r.err);
  EXPECT_EQ(3, r.status);
  EXPECT_EQ(kCorrect, ReadFile(dir / "porocilo.txt"));
}

// The shared library, under the name graders link with and under its real file name, offers the
// one function and nothing else.
TEST(SkladarGradeLibrary, ExportsGradeAlone) {
  std::string bin = SKLADAR_GRADE_BIN;
  std::string linkName = bin.substr(0, bin.rfind('/') + 1) + "libskladar_grade.so";
  for (const std::string& lib : {linkName, std::string(SKLADAR_GRADE_LIB)}) {
    SCOPED_TRACE(lib);
    TempDir dir;
    RunResult r = RunProcess({"nm", "-D", "--defined-only", lib}, dir);
    ASSERT_EQ(0, r.status) << r.err;
    std::vector<std::string> symbols;
    std::istringstream lines(r.out);
    std::string address, type, name;
    while (lines >> address >> type >> name) symbols.push_back(type + " " + name);
    EXPECT_EQ(std::vector<std::string>{"T Grade"}, symbols) << r.out;
  }
}

}  // namespace
