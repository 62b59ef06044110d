// SPDX-License-Identifier: MIT
// Runs the built skladar-grade in its class form over the fixture class in tests/class and compares
// standard output, standard error, exit status and reports byte for byte with the golden files in
// tests/class/golden. SKLADAR_UPDATE_GOLDEN=1 in the environment rewrites them instead.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/files.h"
#include "testing/golden.h"
#include "testing/host.h"
#include "testing/temp_dir.h"
#include "tests/mini_json.h"

namespace {

namespace fs = std::filesystem;

// Drives the grader from the command line and checks what comes back. RunGrader starts it in the
// fixture folder and returns an Outcome, which the tests compare with golden files through
// ExpectGolden, with exact messages written out here, or with fields of parsed JSON. Some tests
// cover results and reports, some cover refused command lines and inputs, and some cover runs
// where writing or memory fails. The tests share no changing state, and those that write files
// make their own TempDir, so their order does not matter.
const std::string kClass = std::string(SKLADAR_SOURCE_DIR) + "/tests/class";
// Must stay below kClass: constants of one source file are initialised in the order they are
// written, and this one is built from the other.
const std::string kGolden = kClass + "/golden/";

// RunGrader fills this by position as output, error, status. The two strings have the same type,
// so swapping them would compile and exchange the streams unnoticed.
struct Outcome {
  std::string out, err;
  int status = -1;
};

// Runs skladar-grade with `args` in the fixture folder, its standard output into `stdoutTo` when
// given.
Outcome RunGrader(const std::vector<std::string>& args, const char* stdoutTo = nullptr) {
  skladar::TChild child;
  child.argv = {SKLADAR_GRADE_BIN};
  child.argv.insert(child.argv.end(), args.begin(), args.end());
  // The fixture folder is the working directory so that tests can pass relative names. The grader
  // repeats those names in its messages and results, and absolute ones would differ from machine
  // to machine.
  child.dir = kClass;
  // With a file given, the output goes there instead of being captured. The one test that uses
  // this looks at the status and standard error, not at Outcome::out.
  if (stdoutTo != nullptr) {
    child.out = skladar::TSink::kFile;
    child.outFile = stdoutTo;
  }
  skladar::TChildResult r = skladar::RunChild(child);
  return {r.out, r.err, r.exitCode};
}

// Names are relative to the golden folder and may hold a subfolder, as in
// "reports/correct.txt.report.cp1250".
void ExpectGolden(const std::string& name, const std::string& actual) {
  skladar::ExpectGolden(kGolden, name, actual);
}

// The usage text in Windows-1250, as the grader prints it on standard error: \x8E and \x9E are the
// capital and small z with caron. A hex escape runs on for as long as hex digits follow, so a
// letter from a to f right after one needs the literal split in two, as some messages below do.
const std::string kClassUsage =
    "Uporaba: skladar-grade [MO\x8ENOSTI] --exercise NALOGA|reverse [--] ODDAJA...\n"
    "   ali: skladar-grade --check NALOGA [--tests POT] [--utf8]\n"
    "Mo\x9Enosti: --tests POT, --jobs N, --format text|csv|json|jsonl|gradescope|canvas-csv|\n"
    "          moodle-csv, --bom, --reports MAPA, --summary DATOTEKA.html, --file IME,\n"
    "          --id-pattern IZRAZ, --utf8, --follow-symlinks (gl. man skladar-grade)\n";

const std::vector<std::string> kClassOf6 = {"correct.txt", "almost.txt",  "wrong.txt",
                                            "failing.txt", "endless.txt", "broken.txt"};

// Takes `args` by value, so the caller's list stays as it was. The added arguments go last:
// submissions land after the options, and where "--jobs" is added to a complete command the option
// comes after the submissions, which the grader must accept too.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Each case runs with one thread and with four against the same golden file, so neither the order
// nor the content of the results may depend on which thread finishes first. The seven cases make
// 14 runs. They also mix "--format csv" with "--format=json" and put options in different orders.
TEST(ClassCommand, EveryFormatMatchesItsGoldenFile) {
  struct Case {
    const char* golden;
    std::vector<std::string> args;
  } cases[] = {
      {"table.txt", With({"--exercise", "exercise.toml"}, kClassOf6)},
      {"class.csv", With({"--exercise", "exercise.toml", "--format", "csv"}, kClassOf6)},
      {"class.json", With({"--exercise", "exercise.toml", "--format=json"}, kClassOf6)},
      {"class.jsonl", With({"--format", "jsonl", "--exercise", "exercise.toml"}, kClassOf6)},
      {"gradescope.json", {"--exercise", "exercise.toml", "--format", "gradescope", "almost.txt"}},
      {"reverse.csv", With({"--exercise", "reverse", "--format", "csv"}, kClassOf6)},
      {"tests-folder.csv",
       {"--exercise", "exercise.toml", "--tests", "more", "--tests", "stacks/odd.stack", "--format",
        "csv", "correct.txt", "wrong.txt"}},
  };
  for (const Case& c : cases) {
    for (const char* jobs : {"1", "4"}) {
      Outcome o = RunGrader(With(c.args, {"--jobs", jobs}));
      EXPECT_EQ(o.status, 0) << c.golden;
      EXPECT_EQ(o.err, "") << c.golden;
      ExpectGolden(c.golden, o.out);
    }
  }
}

// Checks structure instead of bytes, so it still catches malformed JSON or a lost field after the
// golden files have been rewritten.
TEST(ClassCommand, JsonOutputsParseAndGradescopeHasItsFields) {
  Outcome json = RunGrader(With({"--exercise", "exercise.toml", "--format", "json"}, kClassOf6));
  minijson::Value doc;
  ASSERT_TRUE(minijson::Parser(json.out).Parse(doc)) << json.out;
  ASSERT_EQ(doc.kind, minijson::Value::kArray);
  EXPECT_EQ(doc.items.size(), kClassOf6.size());
  Outcome lines = RunGrader(With({"--exercise", "exercise.toml", "--format", "jsonl"}, kClassOf6));
  size_t count = 0;
  // Walks the output newline by newline. A last line without its newline is not counted: "a\nb\n"
  // gives 2 but "a\nb" gives 1, so the count below also requires every record to be terminated.
  for (size_t start = 0, end; (end = lines.out.find('\n', start)) != std::string::npos;
       start = end + 1, ++count) {
    minijson::Value line;
    EXPECT_TRUE(minijson::Parser(lines.out.substr(start, end - start)).Parse(line));
  }
  EXPECT_EQ(count, kClassOf6.size());

  // Gradescope's autograder reads score and output, and for each test name, score, max_score,
  // status ("passed" or "failed") and output.
  for (const std::string& s : kClassOf6) {
    // One run for each submission, because this format accepts exactly one and refuses two with
    // status 2.
    Outcome gs = RunGrader({"--exercise", "exercise.toml", "--format", "gradescope", s});
    ASSERT_EQ(gs.status, 0);
    minijson::Value r;
    ASSERT_TRUE(minijson::Parser(gs.out).Parse(r)) << gs.out;
    ASSERT_EQ(r.kind, minijson::Value::kObject);
    ASSERT_TRUE(r.Has("score") && r.Has("output") && r.Has("tests")) << s;
    EXPECT_EQ(r["score"].kind, minijson::Value::kNumber);
    EXPECT_EQ(r["output"].kind, minijson::Value::kString);
    ASSERT_EQ(r["tests"].kind, minijson::Value::kArray);
    // The test scores are added up to be compared exactly with the total. That works for whole
    // numbers, which a double adds without rounding; with fractions such as 0.1 and 0.2 the sum
    // could differ in its last bits.
    double sum = 0;
    for (const minijson::Value& t : r["tests"].items) {
      EXPECT_EQ(t["name"].kind, minijson::Value::kString);
      EXPECT_EQ(t["score"].kind, minijson::Value::kNumber);
      EXPECT_EQ(t["max_score"].kind, minijson::Value::kNumber);
      EXPECT_TRUE(t["status"].text == "passed" || t["status"].text == "failed") << s;
      EXPECT_EQ(t["output"].kind, minijson::Value::kString);
      sum += t["score"].number;
    }
    EXPECT_EQ(sum, r["score"].number) << s;
  }
}

TEST(ClassCommand, ReportsInWindows1250OrUtf8) {
  for (bool utf8 : {false, true}) {
    // A fresh folder for each encoding. The report names are the same in both runs, so a shared
    // folder could let a report left by the first run stand in for one the second failed to write.
    skladar::TempDir dir;
    std::string reports = dir / "reports";  // made by the grader
    std::vector<std::string> args = {"--exercise", "exercise.toml", "--reports", reports};
    if (utf8) args.push_back("--utf8");
    Outcome o = RunGrader(With(args, kClassOf6));
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    for (const std::string& s : kClassOf6) {
      // Windows-1250 files end in .cp1250, so that checks of UTF-8 can leave them out.
      ExpectGolden(utf8 ? "reports-utf8/" + s + ".report.txt" : "reports/" + s + ".report.cp1250",
                   skladar::ReadFile(reports + "/" + s + ".report.txt"));
    }
  }
}

// The built-in exercise's title and the verdicts hold letters of Windows-1250.
TEST(ClassCommand, ReportOfTheBuiltInExercise) {
  skladar::TempDir dir;
  Outcome o = RunGrader(
      {"--exercise", "reverse", "--reports", dir.Path().string(), "--format", "csv", "almost.txt"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  // The golden name carries "reverse-" because reports/almost.txt.report.cp1250 already holds the
  // report on the same submission for the other exercise.
  ExpectGolden("reports/reverse-almost.txt.report.cp1250",
               skladar::ReadFile(dir / "almost.txt.report.txt"));
}

// Status 3 stands for an exercise or test file that cannot be used, status 2 for a command line
// that is refused. Standard output must stay empty in each case, so the fault has to be found
// before any result is printed. The usage text follows the status 2 messages except for the one
// about two reports of the same name.
TEST(ClassCommand, FaultsOfTheGraderAndOfTheCommandLine) {
  const std::string usage = kClassUsage;
  // Printed between the fault and the usage text when an unknown argument starts with "-", whether
  // it was meant as an option ("--verbose") or as a file ("-x.txt").
  const std::string dashHint =
      "skladar-grade: oddajo, katere ime se za\xE8ne z \"-\", podajte za \"--\" (na primer "
      "-- -x.txt).\n";
  // `err` is the whole of standard error, not a part of it. In the cases about names,
  // "more/../stacks/one.stack" is the same file as "stacks/one.stack" spelled differently: the
  // clash is over the test name "one", taken from the last part of the path, so comparing the
  // paths as text would not find it.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {"bad exercise file",
       {"--exercise", "bad/exercise.toml", "correct.txt"},
       3,
       "bad/exercise.toml:7: klju\xE8 \"points\" mora biti celo \x9Atevilo\n"},
      {"missing exercise file",
       {"--exercise", "none.toml", "correct.txt"},
       3,
       "Ne morem odpreti datoteke z nalogo \"none.toml\" (No such file or directory).\n"},
      {"test stack Grade refuses",
       {"--exercise", "reverse", "--tests", "bad/n.stack", "wrong.txt"},
       3,
       "Vhodna datoteka (\"bad/n.stack\") dolo\xE8"
       "a sklad z 3 elementi in n = 5!\n"},
      {"missing test stack",
       {"--exercise", "reverse", "--tests", "none.stack", "wrong.txt"},
       3,
       "Ne morem odpreti vhodne datoteke \"none.stack\" (No such file or directory).\n"},
      {"a folder of tests with a file that is no stack",
       {"--exercise", "reverse", "--tests", "bad", "wrong.txt"},
       3,
       "bad/exercise.toml: Napaka pri branju \x9Atevila v -1. vrstici.  Pricakoval bi stevilo, "
       "nasel sem znak 0x6e.\n"},
      {"two test files of a name",
       {"--exercise", "reverse", "--tests", "stacks/one.stack", "--tests",
        "more/../stacks/one.stack", "wrong.txt"},
       3,
       "Dve datoteki s testi dajeta test z imenom \"one\" (druga je "
       "\"more/../stacks/one.stack\").\n"},
      {"reports of two submissions of a name",
       {"--exercise", "reverse", "--reports", "no-such-folder", "correct.txt",
        "more/../correct.txt"},
       2,
       "skladar-grade: dve oddaji z imenom \"correct.txt\" bi imeli isto poro\xE8ilo; oddaje za "
       "--reports morajo imeti razli\xE8na imena.\n"},
      {"no --exercise",
       {"--format", "csv", "correct.txt"},
       2,
       "skladar-grade: manjka mo\x9Enost --exercise.\n" + usage},
      {"no submission", {"--exercise", "reverse"}, 2, "skladar-grade: ni nobene oddaje.\n" + usage},
      {"unknown format",
       {"--exercise", "reverse", "--format", "xml", "correct.txt"},
       2,
       "skladar-grade: --format \"xml\" ni med mo\x9Enimi vrednostmi (text, csv, json, jsonl, "
       "gradescope, canvas-csv, moodle-csv).\n" +
           usage},
      {"jobs 0",
       {"--exercise", "reverse", "--jobs", "0", "correct.txt"},
       2,
       "skladar-grade: --jobs \"0\" mora biti od 1 do 4096.\n" + usage},
      {"unknown option",
       {"--exercise", "reverse", "--verbose", "correct.txt"},
       2,
       "skladar-grade: neznana mo\x9Enost \"--verbose\".\n" + dashHint + usage},
      {"a submission that looks like an option",
       {"--exercise", "reverse", "-x.txt"},
       2,
       "skladar-grade: neznana mo\x9Enost \"-x.txt\".\n" + dashHint + usage},
      {"gradescope of two",
       {"--exercise", "reverse", "--format", "gradescope", "a.txt", "b.txt"},
       2,
       "skladar-grade: --format gradescope oceni natanko eno oddajo.\n" + usage},
  };
  for (const Case& c : cases) {
    Outcome o = RunGrader(c.args);
    EXPECT_EQ(o.status, c.status) << c.what;
    EXPECT_EQ(o.out, "") << c.what;
    EXPECT_EQ(o.err, c.err) << c.what;
  }
}

// Every kind of fault that the split of a command line can find, for the class form and for
// --check, worded by the command itself: the same bytes whatever CLI11's version.
TEST(ClassCommand, CommandLineFaultsInTheCommandsOwnWords) {
  const std::string option = "mo\x9Enost ";
  // An option takes the next argument as its value even if that looks like an option. So "--tests
  // --check" uses "--check" as a path, and the fault is that --check is missing. The number of
  // twenty nines does not fit in 64 bits, yet must be reported as out of range, not as something
  // other than a whole number.
  struct Case {
    std::vector<std::string> args;
    std::string fault;  // the first line, after "skladar-grade: "
  } cases[] = {
      {{"--exercise", "reverse", "correct.txt", "--jobs"}, option + "--jobs potrebuje vrednost."},
      // "=" with nothing after it is the option alone.
      {{"correct.txt", "--exercise="}, option + "--exercise potrebuje vrednost."},
      {{"--exercise", "reverse", "--format", "csv", "--format=json", "correct.txt"},
       option + "--format je dovoljena le enkrat."},
      {{"--exercise", "reverse", "--jobs", "two", "correct.txt"},
       "--jobs \"two\" ni celo \x9Atevilo."},
      // The argument after an option is its value, whatever it is.
      {{"--exercise", "reverse", "--jobs", "--utf8", "correct.txt"},
       "--jobs \"--utf8\" ni celo \x9Atevilo."},
      {{"--exercise", "reverse", "--jobs=-3", "correct.txt"},
       "--jobs \"-3\" mora biti od 1 do 4096."},
      {{"--exercise", "reverse", "--jobs", "99999999999999999999", "correct.txt"},
       "--jobs \"99999999999999999999\" mora biti od 1 do 4096."},
      {{"--exercise", "reverse", "--bom=no", "--format", "csv", "correct.txt"},
       option + "--bom ne sprejme vrednosti."},
      {{"--exercise", "reverse", "--help", "correct.txt"},
       option + "--help je mogo\xE8"
                "a le sama, brez drugih argumentov."},
      {{"--check", "reverse", "correct.txt"},
       "odve\xE8"
       "en argument \"correct.txt\"."},
      {{"--check", "reverse", "--format=csv"}, option + "--format ne velja za --check."},
      {{"--check", "reverse", "--check", "reverse"}, option + "--check je dovoljena le enkrat."},
      {{"--tests", "--check"}, "manjka " + option + "--check."},
      {{"--check"}, option + "--check potrebuje vrednost."},
      {{"--check", "reverse", "--utf8=yes"}, option + "--utf8 ne sprejme vrednosti."},
  };
  for (const Case& c : cases) {
    // These cases have no label, so the arguments themselves, joined with spaces, identify a
    // failing one.
    std::string what;
    for (const std::string& arg : c.args) what += " " + arg;
    Outcome o = RunGrader(c.args);
    EXPECT_EQ(o.status, 2) << what;
    EXPECT_EQ(o.out, "") << what;
    // The three parts must make up the entire output: one fault, then the usage text, with no
    // second complaint and no hint about "--".
    EXPECT_EQ(o.err, "skladar-grade: " + c.fault + "\n" + kClassUsage) << what;
  }
}

// Every write to /dev/full fails with "no space left". Short results may sit in a buffer until it
// is flushed, so the grader has to check the flush as well as the writes, or it would exit with 0
// after losing the grades.
TEST(ClassCommand, ResultsThatCannotBeWrittenAreTheGradersFault) {
  const std::string why = skladar::NeedFullDevice();
  if (!why.empty()) GTEST_SKIP() << why;
  for (const char* format : {"text", "csv", "json", "jsonl", "gradescope"}) {
    Outcome o =
        RunGrader({"--exercise", "reverse", "--format", format, "correct.txt"}, "/dev/full");
    EXPECT_EQ(o.status, 3) << format;
    EXPECT_EQ(o.err, "Napaka pri pisanju izida: No space left on device\n") << format;
  }
}

TEST(ClassCommand, AReportNeverReplacesAnInput) {
  skladar::TempDir dir;
  std::string sub = dir.Write("s.txt", "pop\n");
  // A link where the report goes is replaced by the report, not written through.
  std::string report = dir / "s.txt.report.txt";
  // The link points from the report's name to the submission. Opening it for writing in the
  // ordinary way would follow it and overwrite the student's file.
  fs::create_symlink(sub, report);
  Outcome o = RunGrader(
      {"--exercise", "reverse", "--format", "csv", "--reports", dir.Path().string(), sub});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(skladar::ReadFile(sub), "pop\n");
  // symlink_status does not follow links. Plain is_regular_file(report) would be true even if the
  // link were still there, since its target is a regular file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(report)));
  // A report that would be one of the inputs (here a hard link to the submission) is refused
  // before anything is graded.
  fs::remove(report);
  // The old report had to be removed first, as creating a hard link fails when the name exists.
  // The two names now belong to one file with no link to detect, so the grader has to compare the
  // files' identity rather than their paths.
  fs::create_hard_link(sub, report);
  o = RunGrader({"--exercise", "reverse", "--reports", dir.Path().string(), sub});
  EXPECT_EQ(o.status, 3);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "Poro\xE8ilo \"" + report + "\" je ista datoteka kot vhodna datoteka \"" + sub +
                       "\".\n");
  EXPECT_EQ(skladar::ReadFile(sub), "pop\n");
}

TEST(ClassCommand, AnUnreadableSubmissionGetsItsRowInEveryFormat) {
  const std::string why =
      "Ne morem odpreti izhodne datoteke \"none.txt\" (No such file or directory).";
  Outcome csv = RunGrader({"--exercise", "reverse", "--format", "csv", "correct.txt", "none.txt"});
  // A submission that cannot be opened costs its own points but does not fail the run: the status
  // stays 0, the reason goes to standard error and the other submissions are graded.
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.err, why + "\n");
  // The newlines at both ends tie the match to a complete row, so an extra column or text before
  // the name would fail.
  EXPECT_NE(csv.out.find("\nnone.txt,0,100,0,0,0,0,0,0,0,0,0,0\n"), std::string::npos) << csv.out;
  for (const char* format : {"text", "json", "jsonl"}) {
    // The unreadable file comes first here, so the grader must carry on past it to reach
    // correct.txt.
    Outcome o = RunGrader({"--exercise", "reverse", "--format", format, "none.txt", "correct.txt"});
    EXPECT_EQ(o.status, 0) << format;
    EXPECT_NE(o.out.find("none.txt"), std::string::npos) << format;
    EXPECT_NE(o.out.find("correct.txt"), std::string::npos) << format;
  }
  // Gradescope knows only passed and failed; the student reads why in the output.
  Outcome gs = RunGrader({"--exercise", "reverse", "--format", "gradescope", "none.txt"});
  EXPECT_EQ(gs.status, 0);
  minijson::Value r;
  ASSERT_TRUE(minijson::Parser(gs.out).Parse(r)) << gs.out;
  EXPECT_EQ(r["score"].number, 0);
  EXPECT_NE(r["output"].text.find(why), std::string::npos) << r["output"].text;
  for (const minijson::Value& t : r["tests"].items) EXPECT_EQ(t["status"].text, "failed");
}

// The limits of an exercise hold for its tests together, those of --tests included.
TEST(ClassCommand, LimitsCountTheTestsThatTestsAdds) {
  skladar::TempDir dir;
  // The generated tests come just under the limit: 2147 tests of 1000000 points give 2147000000,
  // and 2147483647 is allowed. One more test makes 2148000000, so the first run below passes and
  // the second, with one.stack added, is refused.
  std::string ex = dir.Write(
      "ex.toml", "name = \"e\"\ntitle = \"T\"\npoints = 1000000\nreference = \"pop.txt\"\n"
                 "[[generate]]\ncount = 2147\nn = [0, 0]\nvalues = [0, 0]\nseed = 1\n");
  dir.Write("pop.txt", "pop\n");
  std::string stack = dir.Write("one.stack", "0\n");
  Outcome o = RunGrader({"--exercise", ex, "--format", "csv", "correct.txt"});
  EXPECT_EQ(o.status, 0) << o.err;
  o = RunGrader({"--exercise", ex, "--tests", stack, "--format", "csv", "correct.txt"});
  EXPECT_EQ(o.status, 3);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err,
            "Naloga \"" + ex + "\": testi naloge dajo skupaj ve\xE8 kot 2147483647 to\xE8k.\n");
}

#if !defined(SKLADAR_SANITIZED)
// Memory that runs out while the threads grade ends the run with one message, not one for each
// submission and not an abort. A sanitized build keeps its own allocator, which ends the process
// instead of throwing, so only the plain build runs this.
TEST(ClassCommand, OutOfMemoryInTheThreadsEndsWithOneMessage) {
  skladar::TempDir dir;
  std::string big;
  for (int i = 0; i < 2000000; ++i) big += "1 ";
  std::string stack = dir.Write("big.stack", big + "1999999\n");
  // Built by hand because RunGrader has no way to limit the child's memory.
  skladar::TChild child;
  child.argv = {SKLADAR_GRADE_BIN, "--exercise", "reverse", "--tests", stack,
                "--format",        "csv",        "--jobs",  "4"};
  for (int i = 0; i < 8; ++i) child.argv.push_back("correct.txt");
  child.dir = kClass;
  // 200 MiB of address space (200 * 1048576 bytes), shared by all four threads. The stack file is
  // about 4 MB of text. Changing either size, or the number of threads, can move the point where
  // memory runs out.
  child.addressSpace = 200u << 20;
  skladar::TChildResult r = skladar::RunChild(child);
  // An exception that leaves a thread's function ends the process through std::terminate, which by
  // default raises an abort signal. Signal 0 together with status 3 shows that the failure was
  // caught and passed on.
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err, "Zmanjkalo je pomnilnika.\n");
}
#endif

}  // namespace
