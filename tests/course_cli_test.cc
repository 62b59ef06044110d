// SPDX-License-Identifier: MIT
// Runs the built skladar-grade over the course fixture in tests/course: the download layouts of
// Moodle, Canvas and GitHub Classroom, hidden tests and feedback, a submission saved with a byte
// order mark, the exercise's own check, the gradebooks' CSV files and the class summary. Standard
// output, standard error and exit status are compared byte for byte with the golden files in
// tests/course/golden (SKLADAR_UPDATE_GOLDEN=1 rewrites them); the CSV files are read back by
// Python's csv module and Gradescope's results by a JSON parser.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/files.h"
#include "testing/golden.h"
#include "testing/temp_dir.h"
#include "tests/mini_json.h"

namespace {

namespace fs = std::filesystem;

// Grades submissions laid out as three course platforms deliver them and checks the results at two
// levels. Grader puts the program's name before the arguments and hands them to Run, which starts
// any command and returns an Outcome. Golden files fix the exact bytes, while further tests read
// the CSV, JSON and HTML output for properties that must hold whatever the wording. The lists of
// submissions and the identifier patterns belong together, and much of what is expected below
// depends on the numbers inside those names.
const std::string kCourse = std::string(SKLADAR_SOURCE_DIR) + "/tests/course";
const std::string kGolden = kCourse + "/golden/";

// Folders, one for each participant. The number in the middle is what kMoodlePattern picks out as
// the identifier; the last name has a placeholder where the others have a person's name.
const std::vector<std::string> kMoodle = {"moodle/Ana Novak_1234567_assignsubmission_file_",
                                          "moodle/Bojan Kralj_1234568_assignsubmission_file_",
                                          "moodle/Participant_1234569_assignsubmission_file_"};
// Plain files, not folders. The first has the "_late" part that kCanvasPattern must step over, and
// both hold two numbers, of which the first is the identifier.
const std::vector<std::string> kCanvas = {"canvas/kraljbojan_late_334244_394803489_program.txt",
                                          "canvas/novakana_340934_208490284_resitev.txt"};
// Folders without a number. With no pattern given, the folder's own name, such as
// "reverse-anovak", is the identifier.
const std::vector<std::string> kGithub = {"github/reverse-anovak", "github/reverse-bkralj",
                                          "github/reverse-cbom"};
const char kMoodlePattern[] = "_([0-9]+)_assignsubmission_file_";
// Matched against the last part of the path, since [a-z]+ could not get past the slash after
// "canvas". For the late file the group gives 334244, not the longer number after it. The "_late"
// group is non-capturing because a pattern with two capturing groups is refused.
const char kCanvasPattern[] = "^[a-z]+(?:_late)?_([0-9]+)_";

struct Outcome {
  std::string out, err;
  int status = -1;
};

Outcome Run(const std::vector<std::string>& args, const std::string& dir = kCourse,
            const std::string* input = nullptr) {
  skladar::TChild child;
  child.argv = args;
  child.dir = dir;
  // `input` is a pointer so that no input and empty input stay different: null leaves the child's
  // input unset, while an empty string is still passed on.
  if (input != nullptr) child.input = *input;
  skladar::TChildResult r = skladar::RunChild(child);
  return {r.out, r.err, r.exitCode};
}

// `dir` is changed by tests that need odd file names. They run in a temporary folder and then give
// the exercise by its full path.
Outcome Grader(const std::vector<std::string>& args, const std::string& dir = kCourse) {
  std::vector<std::string> argv = {SKLADAR_GRADE_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv, dir);
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

void ExpectGolden(const std::string& name, const std::string& actual) {
  skladar::ExpectGolden(kGolden, name, actual);
}

// Tests the same full path that PythonCsv runs, so a python3 elsewhere on PATH does not count.
bool HavePython() { return access("/usr/bin/python3", X_OK) == 0; }

// The rows of `csv` as Python's csv module reads them, one a line, fields joined by "|".
std::string PythonCsv(const std::string& csv) {
  // "utf-8-sig" drops a byte order mark if there is one; otherwise it would stick to the first
  // column's name. newline='' leaves line ends to the csv module, as it requires.
  std::string script =
      "import csv,io,sys\n"
      "data=sys.stdin.buffer.read().decode('utf-8-sig')\n"
      "for row in csv.reader(io.StringIO(data, newline='')): print('|'.join(row))\n";
  Outcome o = Run({"/usr/bin/python3", "-c", script}, kCourse, &csv);
  // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
  // function that returns one.
  EXPECT_EQ(o.status, 0) << o.err;
  return o.out;
}

TEST(CourseLayouts, EveryCaseMatchesItsGoldenFiles) {
  // Status 0 means the run or the check succeeded, 1 that --check found the exercise wanting, 2
  // that the command line or the identifiers were refused, and 3 that the exercise could not be
  // used. In same-id-pattern.txt the pattern "([0-9])" takes a single digit, so 334244 and 340934
  // both become "3" and clash. In same-id.txt one folder is given under two spellings.
  struct Case {
    const char* golden;  // the standard output's; standard error's adds ".err"
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {"canvas.csv",
       With({"--exercise", "course.toml", "--format", "canvas-csv", "--id-pattern", kCanvasPattern},
            kCanvas),
       0},
      {"canvas-bom.csv",
       With({"--exercise", "course.toml", "--format=canvas-csv", "--bom", "--id-pattern",
             kCanvasPattern},
            kCanvas),
       0},
      {"moodle.csv",
       With({"--exercise", "course.toml", "--format", "moodle-csv", "--id-pattern", kMoodlePattern},
            kMoodle),
       0},
      {"moodle-file.csv",
       With({"--exercise", "course.toml", "--format", "csv", "--file", "resitev.txt"}, kMoodle), 0},
      {"github.txt", With({"--exercise", "course.toml", "--file", "resitev.txt"}, kGithub), 0},
      {"github-pattern.jsonl",
       With({"--exercise", "course.toml", "--format", "jsonl", "--id-pattern", "^reverse-(.+)$"},
            {"github/reverse-bkralj"}),
       0},
      {"gradescope-hidden.json",
       {"--exercise", "course.toml", "--format", "gradescope", "github/reverse-bkralj"},
       0},
      {"gradescope-bom.json",
       {"--exercise", "course.toml", "--format", "gradescope", "github/reverse-cbom"},
       0},
      {"check-good.txt", {"--check", "check/good.toml", "--utf8"}, 0},
      {"check-good.cp1250", {"--check", "check/good.toml"}, 0},
      {"check-wrong.txt", {"--check", "check/wrong.toml", "--utf8"}, 1},
      {"check-loop.txt", {"--check", "check/loop.toml", "--utf8"}, 1},
      {"check-slow.txt", {"--check", "check/slow.toml", "--utf8"}, 1},
      {"check-course.txt", {"--check", "course.toml", "--utf8"}, 0},
      {"check-empty.txt", {"--check", "check/empty.toml"}, 3},
      {"check-empty-tests.txt",
       {"--check", "check/empty.toml", "--tests", "../class/stacks/one.stack", "--utf8"},
       0},
      {"empty-tests.csv",
       {"--exercise", "check/empty.toml", "--tests", "../class/more", "--format", "csv",
        "../class/correct.txt"},
       0},
      {"same-id.txt",
       {"--exercise", "course.toml", "github/reverse-anovak", "github/../github/reverse-anovak"},
       2},
      {"same-id-pattern.txt",
       With({"--exercise", "course.toml", "--id-pattern", "([0-9])"}, kCanvas), 2},
      {"two-groups.txt",
       {"--exercise", "course.toml", "--id-pattern", "(a)(b)", "github/reverse-anovak"},
       2},
      {"no-id.txt", With({"--exercise", "course.toml", "--id-pattern", kCanvasPattern}, kGithub),
       2},
      {"file-with-folder.txt",
       {"--exercise", "course.toml", "--file", "../x.txt", "github/reverse-anovak"},
       2},
      {"bom-json.txt",
       {"--exercise", "course.toml", "--format", "json", "--bom", "github/reverse-anovak"},
       2},
  };
  for (const Case& c : cases) {
    Outcome o = Grader(c.args);
    EXPECT_EQ(o.status, c.status) << c.golden << "\n" << o.err;
    ExpectGolden(c.golden, o.out);
    // Successful runs have a golden file for standard error too, so a new or lost warning is
    // noticed.
    ExpectGolden(std::string(c.golden) + ".err", o.err);
  }
}

TEST(CourseLayouts, FolderReportsAreNamedByTheIdentifierAndHideWhatIsHidden) {
  skladar::TempDir dir;
  Outcome o = Grader(With({"--exercise", "course.toml", "--format", "csv", "--utf8", "--reports",
                           dir.Path().string(), "--id-pattern", kMoodlePattern},
                          kMoodle));
  ASSERT_EQ(o.status, 0) << o.err;
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.Path())) names.insert(e.path().filename());
  // Comparing the whole set also shows that nothing else, such as a temporary file, was left in
  // the folder.
  EXPECT_EQ(names, (std::set<std::string>{"1234567.report.txt", "1234568.report.txt",
                                          "1234569.report.txt"}));
  for (const char* id : {"1234567", "1234568", "1234569"}) {
    ExpectGolden(std::string("reports/") + id + ".report.txt",
                 skladar::ReadFile(dir / (std::string(id) + ".report.txt")));
  }
  // The plain files of Canvas keep their file names.
  skladar::TempDir flat;
  // These submissions are files, so the pattern's identifier does not name the report;
  // ".report.txt" is added to the full file name instead.
  o = Grader(With({"--exercise", "course.toml", "--reports", flat.Path().string(), "--id-pattern",
                   kCanvasPattern},
                  kCanvas));
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(fs::exists(flat / "novakana_340934_208490284_resitev.txt.report.txt"));
}

TEST(CourseLayouts, GradebookFilesReadBackAsThePlatformsRead) {
  if (!HavePython())
    GTEST_SKIP() << "needs python3, which is not installed (apt-get install python3)";
  Outcome canvas = Grader(With({"--exercise", "course.toml", "--format", "canvas-csv", "--bom",
                                "--id-pattern", kCanvasPattern},
                               kCanvas));
  // Six fields a row, with just the identifier and the score filled in: the name, the two SIS
  // columns and the section are empty. The late submission comes first because it is first in
  // kCanvas.
  EXPECT_EQ(PythonCsv(canvas.out), "Student|ID|SIS User ID|SIS Login ID|Section|Obrni elemente\n"
                                   "|334244||||0\n"
                                   "|340934||||50\n");
  Outcome moodle = Grader(
      With({"--exercise", "course.toml", "--format", "moodle-csv", "--id-pattern", kMoodlePattern},
           kMoodle));
  EXPECT_EQ(PythonCsv(moodle.out), "Identifier|Obrni elemente\n1234567|50\n1234568|0\n1234569|0\n");
  // Identifiers go in as given; one that a spreadsheet would take for a formula is neutralised.
  skladar::TempDir dir;
  // With no pattern, the file name is the identifier. This one starts with "=", which spreadsheets
  // read as a formula, and is expected back with an apostrophe in front. The next has a comma and
  // quotes, which must survive CSV quoting unchanged.
  dir.Write("=1+2.txt", "pop\n");
  dir.Write("a,\"b\".txt", "pop\n");
  Outcome odd = Grader(
      {"--exercise", kCourse + "/course.toml", "--format", "moodle-csv", "=1+2.txt", "a,\"b\".txt"},
      dir.Path().string());
  ASSERT_EQ(odd.status, 0) << odd.err;
  EXPECT_EQ(PythonCsv(odd.out), "Identifier|Obrni elemente\n'=1+2.txt|0\na,\"b\".txt|0\n");
}

// Gradescope's results format: a top-level score and output, and tests, each with a name, score
// and max_score (numbers), a status of "passed" or "failed", a visibility of "visible", "hidden",
// "after_due_date" or "after_published", and an output.
TEST(CourseLayouts, GradescopeResultsFollowTheDocumentedFormat) {
  const std::set<std::string> visibilities = {"visible", "hidden", "after_due_date",
                                              "after_published"};
  for (const std::string& s : kGithub) {
    Outcome o = Grader({"--exercise", "course.toml", "--format", "gradescope", s});
    ASSERT_EQ(o.status, 0) << o.err;
    minijson::Value r;
    ASSERT_TRUE(minijson::Parser(o.out).Parse(r)) << o.out;
    ASSERT_EQ(r["score"].kind, minijson::Value::kNumber);
    ASSERT_EQ(r["output"].kind, minijson::Value::kString);
    // The second text must start at a fixed distance from "Naloga: ". If both were missing, the
    // left side would be npos and the right side would wrap round to 30, so the check fails in
    // that case as well.
    EXPECT_EQ(r["output"].text.find("Odstrani n z vrha sklada"),
              r["output"].text.find("Naloga: ") + 31);
    double sum = 0;
    for (const minijson::Value& t : r["tests"].items) {
      EXPECT_EQ(t["name"].kind, minijson::Value::kString);
      EXPECT_EQ(t["score"].kind, minijson::Value::kNumber);
      EXPECT_EQ(t["max_score"].kind, minijson::Value::kNumber);
      EXPECT_TRUE(t["status"].text == "passed" || t["status"].text == "failed");
      EXPECT_EQ(visibilities.count(t["visibility"].text), 1u) << t["visibility"].text;
      // No stack of a test that is not visible reaches the student.
      if (t["visibility"].text != "visible") {
        EXPECT_EQ(t["output"].text.find("sklad"), std::string::npos) << t["output"].text;
      }
      // Tests the student cannot see are added too: hiding a test hides its details, not its share
      // of the score.
      sum += t["score"].number;
    }
    EXPECT_EQ(sum, r["score"].number);
  }
}

// The teacher's JSON shows everything: a generated test of a thousand items with marks, which
// needs more than 10000 steps and so runs only under the exercise's own limit.
TEST(CourseLayouts, TheExercisesStepLimitAndGeneratedMarks) {
  Outcome o = Grader(
      {"--exercise", "course.toml", "--format", "json", "--file", "resitev.txt", kGithub[0]});
  ASSERT_EQ(o.status, 0) << o.err;
  minijson::Value doc;
  ASSERT_TRUE(minijson::Parser(o.out).Parse(doc));
  const minijson::Value& s = doc.items.at(0);
  EXPECT_EQ(s["id"].text, "reverse-anovak");
  // The generated test is expected last, after the others of the exercise; the name check below
  // confirms that the right one was taken.
  const minijson::Value& t = s["tests"].items.back();
  EXPECT_EQ(t["name"].text, "long-1");
  EXPECT_EQ(t["status"].text, "passed");
  EXPECT_GT(t["steps"].number, 10000);
  size_t marks = 0;
  // The comparison adds 1 for a mark and 0 for anything else. Marks are entries of the same array
  // as the numbers, so the size checked below includes them.
  for (const minijson::Value& item : t["expected"].items) marks += item.text == "mark";
  EXPECT_GT(marks, 0u);
  EXPECT_EQ(t["expected"].items.size(), 1002u);
}

TEST(CourseLayouts, SummaryPageIsSelfContainedAndEscapesWhatStudentsWrote) {
  skladar::TempDir dir;
  Outcome o = Grader(With({"--exercise", "course.toml", "--format", "csv", "--summary",
                           dir / "razred.html", "--file", "resitev.txt"},
                          kGithub));
  ASSERT_EQ(o.status, 0) << o.err;
  ExpectGolden("summary.html.golden", skladar::ReadFile(dir / "razred.html"));

  skladar::TempDir hostile;
  // The slash in the closing tag makes this name a path, a folder with a file in it, and the page
  // must show that path whole and escaped. The program's text carries a tag of its own, in case
  // the page quotes it.
  hostile.Write("<script>alert(1)</script>.txt", "push(1) jnz(<img src=x>)\n");
  hostile.Write("ok.txt", skladar::ReadFile(kCourse + "/reference.txt"));
  o = Grader({"--exercise", kCourse + "/course.toml", "--summary", "s.html",
              "<script>alert(1)</script>.txt", "ok.txt"},
             hostile.Path().string());
  ASSERT_EQ(o.status, 0) << o.err;
  std::string html = skladar::ReadFile(hostile / "s.html");
  // Searched without the closing bracket, so that a tag with attributes is found too. The page
  // itself can therefore have no script or image element, even a harmless one.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;.txt"), std::string::npos);
  // Nothing is loaded from elsewhere.
  EXPECT_EQ(html.find("http"), html.find("http-equiv"));
  // Escaping brackets would leave "src=" as it is, so this also requires that the page does not
  // quote the argument from the first program. Quoting it in future would break this check even if
  // it were escaped.
  EXPECT_EQ(html.find("src="), std::string::npos);
}

}  // namespace
