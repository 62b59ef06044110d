// SPDX-License-Identifier: MIT
#include "grading/class_cli.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "grading/class_grade.h"
#include "grading/exercise.h"
#include "grading/exercise_file.h"
#include "grading/formats/csv.h"
#include "grading/formats/json.h"
#include "grading/formats/report.h"
#include "grading/formats/table.h"
#include "grading/report_folder.h"
#include "grading/test_files.h"
#include "grading/thread_pool.h"
#include "machine/item.h"

namespace skladar {

namespace fs = std::filesystem;

namespace {

constexpr int kExitGraded = 0;
constexpr int kExitUsage = 2;
constexpr int kExitGraderInput = 3;

constexpr const char* kClassOptions[] = {"--exercise", "--tests", "--jobs",           "--format",
                                         "--reports",  "--utf8",  "--follow-symlinks"};

constexpr char kUsage[] =
    "Uporaba: skladar-grade [MO\x8ENOSTI] --exercise NALOGA|reverse [--] ODDAJA...\n"
    "Mo\x9Enosti: --tests POT, --jobs N, --format text|csv|json|jsonl|gradescope,\n"
    "          --reports MAPA, --utf8, --follow-symlinks (gl. man skladar-grade)\n";

// Said after an unknown option or missing submissions when an argument looks like an option.
constexpr char kDashHint[] =
    "skladar-grade: oddajo, katere ime se za\xE8ne z \"-\", podajte za \"--\" (na primer "
    "-- -x.txt).\n";

// Whether an argument before any "--" begins with "-" without being one of the options.
bool HasDashArgument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--") return false;
    if (arg.size() < 2 || arg[0] != '-') continue;
    bool known = false;
    for (std::string_view option : kClassOptions) {
      known = known || arg == option ||
              (arg.size() > option.size() && arg.substr(0, option.size()) == option &&
               arg[option.size()] == '=');
    }
    if (!known) return true;
  }
  return false;
}

struct TOptions {
  std::string exercise;
  std::vector<std::string> tests;
  int jobs = 0;
  std::string format = "text";
  std::string reports;
  bool utf8 = false;
  bool followSymlinks = false;
  std::vector<std::string> submissions;
};

// Parses the command line into `opt`. Returns -1 to go on, otherwise the exit status.
int Parse(int argc, char** argv, TOptions& opt) {
  CLI::App app("Grades submissions of the stack language against an exercise.", "skladar-grade");
  app.set_help_flag();
  app.add_option("--exercise", opt.exercise, "the exercise file, or reverse")->required();
  // One path an occurrence, so that the submissions after it are not taken for tests.
  app.add_option("--tests", opt.tests, "a stack description file or a folder of them")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--jobs", opt.jobs, "threads")->check(CLI::Range(1, 4096));
  app.add_option("--format", opt.format, "output format")
      ->check(CLI::IsMember({"text", "csv", "json", "jsonl", "gradescope"}));
  app.add_option("--reports", opt.reports, "folder for one report per submission");
  app.add_flag("--utf8", opt.utf8, "reports in UTF-8");
  app.add_flag("--follow-symlinks", opt.followSymlinks, "read files that are symbolic links");
  app.add_option("submissions", opt.submissions, "program files")->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "skladar-grade: %s\n", e.what());
    if (HasDashArgument(argc, argv)) std::fputs(kDashHint, stderr);
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  if (opt.format == "gradescope" && opt.submissions.size() != 1) {
    std::fprintf(stderr, "skladar-grade: --format gradescope oceni natanko eno oddajo.\n%s",
                 kUsage);
    return kExitUsage;
  }
  if (opt.jobs == 0) opt.jobs = DefaultJobs();
  return -1;
}

// Reads the exercise with its tests. On failure prints one message and returns false.
bool LoadExercise(const TOptions& opt, TExercise& ex) {
  if (opt.exercise == "reverse") {
    ex = ReversalExercise();
  } else if (!ReadExerciseFile(opt.exercise, ex, stderr, opt.followSymlinks)) {
    return false;
  }
  if (!opt.tests.empty() && !AddTestFiles(ex, opt.tests, stderr, opt.followSymlinks)) return false;
  return CheckExerciseLimits(ex, opt.exercise, stderr) && CompleteExpected(ex, stderr);
}

// The report file names, one for each submission: the submission's file name and ".report.txt".
// Returns the exit status on failure, otherwise -1.
int ReportNames(const TOptions& opt, std::vector<std::string>& names) {
  std::set<std::string> seen;
  for (const std::string& s : opt.submissions) {
    std::string name = fs::path(s).filename().string() + ".report.txt";
    if (!seen.insert(name).second) {
      std::fprintf(stderr,
                   "skladar-grade: dve oddaji z imenom \"%s\" bi imeli isto poro\xE8ilo; oddaje "
                   "za --reports morajo imeti razli\xE8na imena.\n",
                   fs::path(s).filename().c_str());
      return kExitUsage;
    }
    names.push_back(std::move(name));
  }
  return -1;
}

// Every file that the run reads, which no report may replace.
std::vector<std::string> Inputs(const TOptions& opt, const TExercise& ex) {
  std::vector<std::string> inputs = opt.submissions;
  inputs.insert(inputs.end(), opt.tests.begin(), opt.tests.end());
  if (opt.exercise != "reverse") inputs.push_back(opt.exercise);
  if (!ex.referenceName.empty()) inputs.push_back(ex.referenceName);
  for (const TExerciseTest& t : ex.tests) {
    if (t.stackName != t.name) inputs.push_back(t.stackName);
    if (!t.expectedFile.empty()) inputs.push_back(t.expectedFile);
  }
  return inputs;
}

// Writes the results to the standard output as they come, in the chosen format, and the reports.
class TClassOutput {
 public:
  TClassOutput(const TOptions& opt, const TExercise& ex, TReportFolder* folder,
               const std::vector<std::string>& reports)
      : opt(opt), ex(ex), folder(folder), reports(reports) {
    if (opt.format == "csv") Write(CsvHeader(ex));
    if (opt.format == "json") Write("[\n");
  }

  // Writes out the result of the next submission. Never throws.
  void Add(TSubmissionResult&& r) {
    try {
      // An unreadable submission is the student's: it gets its row, and the teacher a line.
      if (r.unreadable) {
        std::fprintf(stderr, "%s\n", r.tests.empty() ? "" : r.tests.front().message.c_str());
      }
      if (opt.format == "csv") {
        Write(CsvRow(r));
      } else if (opt.format == "json") {
        Write((index > 0 ? ",\n" : "") + JsonSubmission(ex, r));
      } else if (opt.format == "jsonl") {
        Write(JsonSubmission(ex, r) + "\n");
      } else if (opt.format == "gradescope") {
        Write(FormatGradescope(ex, r));
      }
      std::string message;
      if (folder != nullptr &&
          !folder->Write(reports[index], FormatReport(ex, r, opt.utf8), message)) {
        std::fputs(message.c_str(), stderr);
        status = kExitGraderInput;
      }
      if (opt.format == "text") {
        // The table needs every row before its columns are known; the stacks are not kept.
        for (TTestResult& t : r.tests) std::vector<TStackItem>().swap(t.got);
        rows.push_back(std::move(r));
      }
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
    ++index;
  }

  // Ends the output and returns the exit status.
  int Finish() {
    if (opt.format == "json") Write(index > 0 ? "\n]\n" : "]\n");
    if (opt.format == "text") Write(FormatTable(ex, rows));
    if (written && std::fflush(stdout) != 0) {
      error = errno;
      written = false;
    }
    if (!written) {
      std::fprintf(stderr, "Napaka pri pisanju izida: %s\n", std::strerror(error));
      status = kExitGraderInput;
    }
    if (outOfMemory) {
      std::fputs("Zmanjkalo je pomnilnika.\n", stderr);
      status = kExitGraderInput;
    }
    return status;
  }

 private:
  void Write(const std::string& bytes) {
    if (written && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
      error = errno;
      written = false;
    }
  }

  const TOptions& opt;
  const TExercise& ex;
  TReportFolder* folder;
  const std::vector<std::string>& reports;
  size_t index = 0;
  std::vector<TSubmissionResult> rows;
  int status = kExitGraded;
  bool written = true;
  int error = 0;
  bool outOfMemory = false;
};

}  // namespace

const char* ClassUsage() { return kUsage; }

bool IsClassCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    for (std::string_view option : kClassOptions) {
      if (arg == option || (arg.size() > option.size() && arg.substr(0, option.size()) == option &&
                            arg[option.size()] == '=')) {
        return true;
      }
    }
  }
  return false;
}

namespace {

int RunClass(int argc, char** argv) {
  TOptions opt;
  int status = Parse(argc, argv, opt);
  if (status >= 0) return status;
  TExercise ex;
  if (!LoadExercise(opt, ex)) return kExitGraderInput;
  if (ex.tests.empty()) {
    std::fprintf(stderr, "Naloga \"%s\" nima nobenega testa.\n", opt.exercise.c_str());
    return kExitGraderInput;
  }
  std::vector<std::string> reportNames;
  std::optional<TReportFolder> folder;
  if (!opt.reports.empty()) {
    if ((status = ReportNames(opt, reportNames)) >= 0) return status;
    folder.emplace(opt.reports);
    folder->ProtectInputs(Inputs(opt, ex));
    std::string message;
    if (!folder->CheckNames(reportNames, message)) {
      std::fputs(message.c_str(), stderr);
      return kExitGraderInput;
    }
  }

  TClassOutput output(opt, ex, folder ? &*folder : nullptr, reportNames);
  TGradeOptions options;
  options.followSymlinks = opt.followSymlinks;
  // The table and the CSV show no final stacks; results waiting their turn then stay small.
  options.keepFinalStacks = folder || (opt.format != "text" && opt.format != "csv");
  bool graded = GradeClassInOrder(
      ex, opt.submissions, opt.jobs, [&](TSubmissionResult&& r) { output.Add(std::move(r)); },
      options);
  if (!graded) {
    std::fputs("Zmanjkalo je pomnilnika.\n", stderr);
    return kExitGraderInput;
  }
  return output.Finish();
}

}  // namespace

int RunClassCommand(int argc, char** argv) {
  try {
    return RunClass(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("Zmanjkalo je pomnilnika.\n", stderr);
  }
  return kExitGraderInput;
}

}  // namespace skladar
