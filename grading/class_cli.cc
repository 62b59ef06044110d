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
#include "grading/cli_values.h"
#include "grading/code_page.h"
#include "grading/command_line.h"
#include "grading/exercise.h"
#include "grading/exercise_check.h"
#include "grading/exercise_file.h"
#include "grading/formats/csv.h"
#include "grading/formats/gradebook.h"
#include "grading/formats/json.h"
#include "grading/formats/report.h"
#include "grading/formats/summary.h"
#include "grading/formats/table.h"
#include "grading/report_folder.h"
#include "grading/submissions.h"
#include "grading/test_files.h"
#include "grading/thread_pool.h"
#include "machine/item.h"

namespace skladar {

namespace fs = std::filesystem;

namespace {

// Turns a command line into a graded class, or into a check of one exercise, and maps the outcome
// to an exit status. RunClassCommand chooses between the two runs. The class run parses the
// options, finds the submissions, loads the exercise and checks the report names before it creates
// the output object, whose constructor may already write a header. Results then reach that object
// one at a time in submission order, and Finish must follow the last one because it closes the
// JSON array or prints the table. Results go to stdout and messages to stderr, so the two never
// mix.
constexpr int kExitGraded = 0;
constexpr int kExitUsage = 2;
constexpr int kExitGraderInput = 3;

// Returned only by the --check run. A class run returns 0 even when every submission fails its
// tests, because bad submissions are a normal result there.
constexpr int kExitCheckFailed = 1;

// Must hold every name from kClassNames and kCheckNames. An option missing here would not select
// the class form by itself, and CheckFault would not recognise it as one that does not fit
// --check.
constexpr const char* kClassOptions[] = {
    "--exercise",        "--tests", "--jobs",       "--format",  "--reports", "--utf8",
    "--follow-symlinks", "--file",  "--id-pattern", "--summary", "--bom",     "--check"};

// The escapes are Windows-1250 bytes. A hex escape swallows every hex digit that follows it, so a
// literal must be split wherever one of the letters a to f would come right after such a byte.
constexpr char kUsage[] =
    "Uporaba: skladar-grade [MO\x8ENOSTI] --exercise NALOGA|reverse [--] ODDAJA...\n"
    "   ali: skladar-grade --check NALOGA [--tests POT] [--utf8]\n"
    "Mo\x9Enosti: --tests POT, --jobs N, --format text|csv|json|jsonl|gradescope|canvas-csv|\n"
    "          moodle-csv, --bom, --reports MAPA, --summary DATOTEKA.html, --file IME,\n"
    "          --id-pattern IZRAZ, --utf8, --follow-symlinks (gl. man skladar-grade)\n";

// The formats written to the standard output.
const std::vector<std::string> kFormats = {"text",       "csv",        "json",      "jsonl",
                                           "gradescope", "canvas-csv", "moodle-csv"};

// The options of the class form and of --check, as CLI11 splits them.
const std::vector<TOptionName> kClassNames = {
    {"--exercise", "", true},         {"--tests", "", true},   {"--jobs", "", true},
    {"--format", "", true},           {"--reports", "", true}, {"--utf8", "", false},
    {"--follow-symlinks", "", false}, {"--file", "", true},    {"--id-pattern", "", true},
    {"--summary", "", true},          {"--bom", "", false}};
// The last field is true for options that take a value. Class options left out of this list end up
// among the leftover arguments, where CheckFault names them.
const std::vector<TOptionName> kCheckNames = {{"--check", "", true},
                                              {"--tests", "", true},
                                              {"--utf8", "", false},
                                              {"--follow-symlinks", "", false}};

// Said after an unknown option when the argument may be a submission.
constexpr char kDashHint[] =
    "skladar-grade: oddajo, katere ime se za\xE8ne z \"-\", podajte za \"--\" (na primer "
    "-- -x.txt).\n";

// Whether `name` is one of the class form's options.
bool IsClassOption(std::string_view name) {
  // The comparison is exact, so the caller must first cut off any "=value" part.
  for (std::string_view option : kClassOptions) {
    if (name == option) return true;
  }
  return false;
}

// One structure serves both runs. RunCheck fills only the exercise, the tests and the two flags
// for UTF-8 and symbolic links; the rest keeps its defaults there.
struct TOptions {
  std::string exercise;
  std::vector<std::string> tests;
  // Zero means "not given". It cannot come from the user, whose number must lie between 1 and
  // 4096, so Parse can safely replace it with DefaultJobs().
  int jobs = 0;
  std::string format = "text";
  std::string reports;
  bool utf8 = false;
  bool followSymlinks = false;
  std::string file;
  std::string idPattern;
  std::string summary;
  bool bom = false;
  std::vector<std::string> submissions;
};

// Decides both whether --bom is accepted and whether final stacks can be dropped. A new CSV format
// has to be added here as well as to kFormats.
bool IsCsvFormat(const std::string& format) {
  return format == "csv" || format == "canvas-csv" || format == "moodle-csv";
}

// Prints a command-line fault and the usage; returns the exit status for it.
int UsageFault(const std::string& message) {
  // The line feed after the message is added here, so callers pass the message without one.
  std::fprintf(stderr, "skladar-grade: %s\n%s", message.c_str(), kUsage);
  return kExitUsage;
}

// The values of the class form's options as CLI11 keeps them, each option's in the order given.
struct TClassValues {
  // Vectors keep apart an option that was not given (no element) and one given with an empty value
  // (one empty element). Parse relies on this to refuse an empty --id-pattern or --summary.
  std::vector<std::string> exercise, jobs, format, reports, file, idPattern, summary;
};

// The fault of the class form's command line that CLI11 has split, or "". `dashHint` is whether
// the fault is an unknown option that may be a submission's name.
std::string ClassFault(int argc, char** argv, const CLI::App& app, TClassValues& v, TOptions& opt,
                       bool& dashHint) {
  // The order of the checks decides which fault is reported when there are several: first the raw
  // splitting, then leftover arguments, then the values, and missing arguments after those.
  std::string fault = SplitFault(argc, argv, kClassNames);
  if (!fault.empty()) return fault;
  std::string stray = FirstStray(app.remaining());
  if (!stray.empty()) {
    // The name is cut at "=" so that "--help=1" is still seen as --help and gets no hint. For
    // "-x.txt" the name is the whole argument, and the hint about "--" is set.
    std::string name = stray.substr(0, stray.find('='));
    dashHint = stray[0] == '-' && name != "--help" && name != "--version";
    return StrayFault(stray);
  }
  // These two need conversion or a check before they may reach `opt`; the other values are stored
  // there directly. Until then opt.format keeps its default "text".
  std::string jobs, format;
  // The chain stops at the first option at fault, so `fault` describes that one.
  if (!SingleValue("--exercise", v.exercise, opt.exercise, fault) ||
      !SingleValue("--jobs", v.jobs, jobs, fault) ||
      !SingleValue("--format", v.format, format, fault) ||
      !SingleValue("--reports", v.reports, opt.reports, fault) ||
      !SingleValue("--file", v.file, opt.file, fault) ||
      !SingleValue("--id-pattern", v.idPattern, opt.idPattern, fault) ||
      !SingleValue("--summary", v.summary, opt.summary, fault)) {
    return fault;
  }
  if (v.exercise.empty()) return MissingOptionFault("--exercise");
  if (opt.submissions.empty()) return "ni nobene oddaje.";
  // Read only when --jobs was given, since the local text is otherwise empty and is no number.
  if (!v.jobs.empty() && !ReadWholeNumber("--jobs", jobs, 1, 4096, opt.jobs, fault)) return fault;
  if (!v.format.empty()) {
    if (!ReadChoice("--format", format, kFormats, fault)) return fault;
    opt.format = format;
  }
  return "";
}

// Parses the command line into `opt`. Returns -1 to go on, otherwise the exit status.
int Parse(int argc, char** argv, TOptions& opt) {
  CLI::App app("Grades submissions of the stack language against an exercise.", "skladar-grade");
  // Called without arguments, this removes CLI11's built-in help option. --help then becomes a
  // leftover argument and is answered like other strays, in the program's own words.
  app.set_help_flag();
  // Unknown arguments are collected in app.remaining() instead of making CLI11 throw, which lets
  // ClassFault word the message.
  app.allow_extras();
  TClassValues v;
  AddValues(app, "--exercise", v.exercise, "the exercise file, or reverse");
  // One path an occurrence, so that the submissions after it are not taken for tests.
  AddValues(app, "--tests", opt.tests, "a stack description file or a folder of them");
  AddValues(app, "--jobs", v.jobs, "threads");
  AddValues(app, "--format", v.format, "output format");
  AddValues(app, "--reports", v.reports, "folder for one report per submission");
  app.add_flag("--utf8", "reports in UTF-8");
  app.add_flag("--follow-symlinks", "read files that are symbolic links");
  AddValues(app, "--file", v.file, "the file graded in a submission that is a folder");
  AddValues(app, "--id-pattern", v.idPattern, "a regular expression with one group");
  AddValues(app, "--summary", v.summary, "an HTML page about the class");
  app.add_flag("--bom", "a UTF-8 byte order mark before CSV");
  app.add_option("submissions", opt.submissions, "program files");
  bool dashHint = false;
  // The callback captures by reference, so ClassFault reads what the options bound above have
  // stored in `v` and `opt`.
  std::string fault = ParseFault(app, argc, argv, kClassNames,
                                 [&] { return ClassFault(argc, argv, app, v, opt, dashHint); });
  // UsageFault is not used here because the hint belongs between the message and the usage.
  if (!fault.empty()) {
    std::fprintf(stderr, "skladar-grade: %s\n", fault.c_str());
    if (dashHint) std::fputs(kDashHint, stderr);
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  // The flags are bound to no variable, so their counts are read once parsing has succeeded.
  opt.utf8 = app.count("--utf8") > 0;
  opt.followSymlinks = app.count("--follow-symlinks") > 0;
  opt.bom = app.count("--bom") > 0;
  // Add writes one result for each submission with nothing between them in this format, so only a
  // single submission is accepted.
  if (opt.format == "gradescope" && opt.submissions.size() != 1) {
    return UsageFault("--format gradescope oceni natanko eno oddajo.");
  }
  std::string why;
  // Tests whether --file was given, not whether its value is empty, so an explicitly empty name is
  // checked too.
  if (!v.file.empty() && !CheckFileName(opt.file, why)) return UsageFault(why + ".");
  if (!v.idPattern.empty() && opt.idPattern.empty()) {
    return UsageFault("--id-pattern ne sme biti prazen.");
  }
  if (!v.summary.empty() && opt.summary.empty()) {
    return UsageFault("--summary potrebuje ime datoteke.");
  }
  // The mark is written before anything else whatever the format, so it has to be refused here for
  // JSON and the text table.
  if (opt.bom && !IsCsvFormat(opt.format)) {
    return UsageFault("--bom velja le za --format csv, canvas-csv in moodle-csv.");
  }
  if (opt.jobs == 0) opt.jobs = DefaultJobs();
  // Exit statuses are never negative, so callers go on only when the result is below zero.
  return -1;
}

// Reads the exercise with its tests. On failure prints one message and returns false.
bool LoadExercise(const TOptions& opt, TExercise& ex) {
  // Only this exact word selects the built-in exercise. A file of that name can still be used as
  // "./reverse".
  if (opt.exercise == "reverse") {
    ex = ReversalExercise();
  } else {
    TExerciseReadOptions read;
    read.followSymlinks = opt.followSymlinks;
    // Tells the reader that more tests will come from --tests. RunClass checks afterwards that
    // there is at least one test in the end.
    read.testsMayFollow = !opt.tests.empty();
    if (!ReadExerciseFile(opt.exercise, ex, stderr, read)) return false;
  }
  // Tests from the command line are added before the two steps below, so that the limits and the
  // completed expected stacks cover them too.
  if (!opt.tests.empty() && !AddTestFiles(ex, opt.tests, stderr, opt.followSymlinks)) return false;
  // The limits come first: an exercise that breaks them never reaches CompleteExpected.
  return CheckExerciseLimits(ex, opt.exercise, stderr) && CompleteExpected(ex, stderr);
}

// The report file names, one for each submission: a folder's identifier, or a file's name, and
// ".report.txt". Returns the exit status on failure, otherwise -1.
int ReportNames(const std::vector<TSubmission>& submissions, std::vector<std::string>& names) {
  std::set<std::string> seen;
  for (const TSubmission& s : submissions) {
    // A file "class/ana.txt" gives "ana.txt.report.txt", while a folder with the identifier "ana"
    // gives "ana.report.txt".
    std::string base = s.folder ? s.id : fs::path(s.named).filename().string();
    // A slash in an identifier would make the report a path instead of a plain name in the folder.
    // A file's base needs no such test because filename() has already dropped the directories.
    if (s.folder &&
        (base.empty() || base == "." || base == ".." || base.find('/') != std::string::npos)) {
      return UsageFault("identifikator \"" + base + "\" oddaje \"" + s.named +
                        "\" ne more biti ime poro\xE8ila.");
    }
    std::string name = base + ".report.txt";
    // Files such as a/x.txt and b/x.txt share a base name, and the second report would replace the
    // first. The insert fails on the second one, which ends the run before any grading.
    if (!seen.insert(name).second) {
      std::fprintf(stderr,
                   "skladar-grade: dve oddaji z imenom \"%s\" bi imeli isto poro\xE8ilo; oddaje "
                   "za --reports morajo imeti razli\xE8na imena.\n",
                   base.c_str());
      return kExitUsage;
    }
    names.push_back(std::move(name));
  }
  return -1;
}

// Every file that the run reads, which no report may replace.
std::vector<std::string> Inputs(const TOptions& opt, const TExercise& ex,
                                const std::vector<TSubmission>& submissions) {
  // Starts with the arguments as typed. For a folder this is only the folder's name, so the loop
  // adds the file inside it that will be graded, unless a fault says there is none.
  std::vector<std::string> inputs = opt.submissions;
  for (const TSubmission& s : submissions) {
    if (s.folder && s.fault.empty()) inputs.push_back(s.path);
  }
  inputs.insert(inputs.end(), opt.tests.begin(), opt.tests.end());
  if (opt.exercise != "reverse") inputs.push_back(opt.exercise);
  if (!ex.referenceName.empty()) inputs.push_back(ex.referenceName);
  for (const TExerciseTest& t : ex.tests) {
    // A stackName equal to the test's own name adds nothing; a different one is treated as the
    // name of a separate file.
    if (t.stackName != t.name) inputs.push_back(t.stackName);
    if (!t.expectedFile.empty()) inputs.push_back(t.expectedFile);
  }
  return inputs;
}

// Writes the results to the standard output as they come, in the chosen format, and the reports.
class TClassOutput {
 public:
  // Keeps references and pointers, not copies, so the arguments must outlive this object. `folder`
  // and `summary` are null when not asked for, and `reports` is indexed only when there is a
  // folder.
  TClassOutput(const TOptions& opt, const TExercise& ex, TReportFolder* folder,
               const std::vector<std::string>& reports, TClassSummary* summary)
      : opt(opt), ex(ex), folder(folder), reports(reports), summary(summary) {
    if (opt.bom) Write("\xEF\xBB\xBF");
    if (opt.format == "csv") Write(CsvHeader(ex));
    if (opt.format == "canvas-csv") Write(GradebookHeader(TGradebook::kCanvas, ex));
    if (opt.format == "moodle-csv") Write(GradebookHeader(TGradebook::kMoodle, ex));
    // Finish writes the closing bracket, so the output is a complete array only after that call.
    if (opt.format == "json") Write("[\n");
  }

  // Writes out the result of the next submission. Never throws.
  void Add(TSubmissionResult&& r) {
    // GradeClassInOrder requires an `emit` that does not throw. Running out of memory is therefore
    // noted here and turned into exit status 3 by Finish.
    try {
      // An unreadable submission is the student's: it gets its row, and the teacher a line.
      if (r.unreadable) {
        // All tests of an unreadable submission carry the same message, so the first one speaks
        // for them all.
        std::fprintf(stderr, "%s\n", r.tests.empty() ? "" : r.tests.front().message.c_str());
      }
      if (opt.format == "csv") {
        Write(CsvRow(r));
      } else if (opt.format == "json") {
        // The separator goes before each result but the first, so no comma follows the last one:
        // two results give "[", a, ",", b, "]" on their lines.
        Write((index > 0 ? ",\n" : "") + JsonSubmission(ex, r));
      } else if (opt.format == "jsonl") {
        Write(JsonSubmission(ex, r) + "\n");
      } else if (opt.format == "gradescope") {
        Write(FormatGradescope(ex, r));
      } else if (opt.format == "canvas-csv") {
        Write(GradebookRow(TGradebook::kCanvas, r));
      } else if (opt.format == "moodle-csv") {
        Write(GradebookRow(TGradebook::kMoodle, r));
      }
      // The summary and the report must read the result before the text branch below empties its
      // stacks and moves it away.
      if (summary != nullptr) summary->Add(r);
      std::string message;
      // Names and results are matched by position, which works because results arrive in
      // submission order. A report that cannot be written changes the exit status, but the
      // remaining submissions are still handled.
      if (folder != nullptr &&
          !folder->Write(reports[index], FormatReport(ex, r, opt.utf8), message)) {
        std::fputs(message.c_str(), stderr);
        status = kExitGraderInput;
      }
      // Swapping with a fresh vector releases the memory, whereas clear() would keep the capacity
      // for every row of the class.
      if (opt.format == "text") {
        // The table needs every row before its columns are known; the stacks are not kept.
        for (TTestResult& t : r.tests) std::vector<TStackItem>().swap(t.got);
        rows.push_back(std::move(r));
      }
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
    // Stands outside the try block, so that after a failure later results still get their own
    // report names.
    ++index;
  }

  // Ends the output and returns the exit status.
  int Finish() {
    // The last result has no line feed yet, so one comes before the bracket. With no results the
    // output is "[", a line feed and "]".
    if (opt.format == "json") Write(index > 0 ? "\n]\n" : "]\n");
    if (opt.format == "text") Write(FormatTable(ex, rows));
    // fwrite may only have filled the buffer, so a full disk can show up first at the flush. errno
    // is saved at once, before another library call can change it.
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
  // After the first failure nothing more is written, and `error` keeps the cause of that failure
  // until Finish reports it.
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
  TClassSummary* summary;
  // Counts the calls of Add; it picks the report name and tells whether a JSON separator is
  // needed.
  size_t index = 0;
  // Filled only for the text format. The other formats write each result at once and keep none
  // here.
  std::vector<TSubmissionResult> rows;
  int status = kExitGraded;
  bool written = true;
  int error = 0;
  bool outOfMemory = false;
};

}  // namespace

const char* ClassUsage() { return kUsage; }

// Looks at every argument, including those after "--", whereas IsCheckCommandLine stops there. So
// "-- --check" selects the class form but not the check.
bool IsClassCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    for (std::string_view option : kClassOptions) {
      // "--jobs=4" matches and "--jobsx" does not. The size test comes first so that
      // arg[option.size()] stays within the argument.
      if (arg == option || (arg.size() > option.size() && arg.substr(0, option.size()) == option &&
                            arg[option.size()] == '=')) {
        return true;
      }
    }
  }
  return false;
}

namespace {

// Writes the summary page without following a link or replacing an input. Returns whether it was
// written; if not, it has said why.
bool WriteSummary(const TOptions& opt, const std::vector<std::string>& inputs,
                  const TClassSummary& summary) {
  fs::path path(opt.summary);
  // "out/class.html" is written in "out", and a bare "class.html" in the current directory.
  std::string dir = path.parent_path().empty() ? "." : path.parent_path().string();
  TReportFolder folder(dir);
  // The inputs have to be registered before the write, or the page could replace a file the run
  // has read.
  folder.ProtectInputs(inputs);
  std::string message;
  std::string name = path.filename().string();
  // A path that ends in a slash, such as "out/", has an empty file name.
  if (name.empty() || name == "." || name == "..") {
    std::fprintf(stderr, "Ne morem zapisati povzetka \"%s\" (ni ime datoteke).\n",
                 opt.summary.c_str());
    return false;
  }
  if (!folder.CheckNames({name}, message) || !folder.Write(name, summary.Html(), message)) {
    std::fputs(message.c_str(), stderr);
    return false;
  }
  return true;
}

int RunClass(int argc, char** argv) {
  TOptions opt;
  int status = Parse(argc, argv, opt);
  // Parse has already printed its message, so the status is passed on as it is.
  if (status >= 0) return status;
  TSubmissionRules rules;
  rules.file = opt.file;
  rules.idPattern = opt.idPattern;
  rules.followSymlinks = opt.followSymlinks;
  std::vector<TSubmission> submissions;
  std::string message;
  if (!FindSubmissions(opt.submissions, rules, submissions, message)) return UsageFault(message);
  TExercise ex;
  if (!LoadExercise(opt, ex)) return kExitGraderInput;
  if (ex.tests.empty()) {
    std::fprintf(stderr, "Naloga \"%s\" nima nobenega testa.\n", opt.exercise.c_str());
    return kExitGraderInput;
  }
  std::vector<std::string> reportNames;
  std::optional<TReportFolder> folder;
  // Built even without --reports, because WriteSummary protects the same files.
  std::vector<std::string> inputs = Inputs(opt, ex, submissions);
  if (!opt.reports.empty()) {
    if ((status = ReportNames(submissions, reportNames)) >= 0) return status;
    folder.emplace(opt.reports);
    folder->ProtectInputs(inputs);
    // Checked before grading, so a bad reports folder ends the run while stdout is still empty.
    if (!folder->CheckNames(reportNames, message)) {
      std::fputs(message.c_str(), stderr);
      return kExitGraderInput;
    }
  }

  std::optional<TClassSummary> summary;
  if (!opt.summary.empty()) summary.emplace(ex);
  // Created only after the checks above have passed, since the constructor may write to stdout.
  TClassOutput output(opt, ex, folder ? &*folder : nullptr, reportNames,
                      summary ? &*summary : nullptr);
  TGradeOptions options;
  options.followSymlinks = opt.followSymlinks;
  // The table, the CSV files and the summary show no final stacks; results waiting their turn
  // then stay small.
  options.keepFinalStacks = folder || (opt.format != "text" && !IsCsvFormat(opt.format));
  // Results are handed over one call at a time, so `output` needs no lock even with several
  // threads.
  bool graded = GradeClassInOrder(
      ex, submissions, opt.jobs, [&](TSubmissionResult&& r) { output.Add(std::move(r)); }, options);
  if (!graded) {
    std::fputs("Zmanjkalo je pomnilnika.\n", stderr);
    return kExitGraderInput;
  }
  status = output.Finish();
  // The page can be built only when every result has been added. A failure here overrides the
  // status from Finish.
  if (summary && !WriteSummary(opt, inputs, *summary)) status = kExitGraderInput;
  return status;
}

// Whether the command line asks for the exercise to check itself.
bool IsCheckCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Arguments after "--" are not options, so a file named --check can follow it.
    if (arg == "--") return false;
    if (arg == "--check" || arg.substr(0, 8) == "--check=") return true;
  }
  return false;
}

// The fault of the command line of --check that CLI11 has split, or "".
std::string CheckFault(int argc, char** argv, const CLI::App& app,
                       const std::vector<std::string>& check, TOptions& opt) {
  std::string fault = SplitFault(argc, argv, kCheckNames);
  if (!fault.empty()) return fault;
  std::string stray = FirstStray(app.remaining());
  // Without a stray argument the name is empty, matches no option, and both tests below fall
  // through.
  std::string name = stray.substr(0, stray.find('='));
  // Stands before the general message so that "--jobs=4" is reported as an option that does not go
  // with --check, not as an unknown one.
  if (IsClassOption(name)) return "mo\x9Enost " + name + " ne velja za --check.";
  if (!stray.empty()) return StrayFault(stray);
  if (!SingleValue("--check", check, opt.exercise, fault)) return fault;
  // "--tests --check" gives --tests its value.
  if (check.empty()) return MissingOptionFault("--check");
  return "";
}

int RunCheck(int argc, char** argv) {
  TOptions opt;
  CLI::App app("Checks an exercise against its reference program.", "skladar-grade");
  app.set_help_flag();
  app.allow_extras();
  std::vector<std::string> check;
  AddValues(app, "--check", check, "the exercise file, or reverse");
  AddValues(app, "--tests", opt.tests, "a stack description file or a folder of them");
  app.add_flag("--utf8", "the verdicts in UTF-8");
  app.add_flag("--follow-symlinks", "read files that are symbolic links");
  std::string fault = ParseFault(app, argc, argv, kCheckNames,
                                 [&] { return CheckFault(argc, argv, app, check, opt); });
  if (!fault.empty()) return UsageFault(fault);
  opt.utf8 = app.count("--utf8") > 0;
  opt.followSymlinks = app.count("--follow-symlinks") > 0;
  TExercise ex;
  if (opt.exercise == "reverse") {
    ex = ReversalExercise();
  } else {
    TExerciseReadOptions read;
    read.followSymlinks = opt.followSymlinks;
    read.testsMayFollow = !opt.tests.empty();
    // Expected stacks are not completed while reading. CompleteExpected runs below for the
    // reversal judge alone.
    read.completeExpected = false;
    if (!ReadExerciseFile(opt.exercise, ex, stderr, read)) return kExitGraderInput;
  }
  if (!opt.tests.empty() && !AddTestFiles(ex, opt.tests, stderr, opt.followSymlinks)) {
    return kExitGraderInput;
  }
  if (ex.tests.empty()) {
    std::fprintf(stderr, "Naloga \"%s\" nima nobenega testa.\n", opt.exercise.c_str());
    return kExitGraderInput;
  }
  if (!CheckExerciseLimits(ex, opt.exercise, stderr)) return kExitGraderInput;
  // The reversal judge checks the test stacks as it finds their results.
  if (ex.judge == TJudge::kReversal && !CompleteExpected(ex, stderr)) return kExitGraderInput;
  std::string verdicts;
  bool holds = CheckExercise(ex, verdicts);
  // CheckExercise gives its text in UTF-8; it is converted to Windows-1250 unless --utf8 was
  // given.
  if (!opt.utf8) verdicts = Utf8ToCp1250(verdicts);
  if (std::fwrite(verdicts.data(), 1, verdicts.size(), stdout) != verdicts.size() ||
      std::fflush(stdout) != 0) {
    std::fprintf(stderr, "Napaka pri pisanju izida: %s\n", std::strerror(errno));
    return kExitGraderInput;
  }
  // Status 1 is kept for an exercise that was checked and does not hold, apart from 3 for one that
  // could not be checked.
  return holds ? kExitGraded : kExitCheckFailed;
}

}  // namespace

int RunClassCommand(int argc, char** argv) {
  try {
    // Asked first because --check also counts as a class option.
    if (IsCheckCommandLine(argc, argv)) return RunCheck(argc, argv);
    return RunClass(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("Zmanjkalo je pomnilnika.\n", stderr);
  }
  return kExitGraderInput;
}

}  // namespace skladar
