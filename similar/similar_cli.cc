// SPDX-License-Identifier: MIT
#include "similar/similar_cli.h"

#include <CLI/CLI.hpp>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/input_file.h"
#include "grading/cli_values.h"
#include "grading/command_line.h"
#include "grading/submissions.h"
#include "grading/thread_pool.h"
#include "similar/compare.h"
#include "similar/report.h"
#include "text/program.h"

namespace skladar {

namespace {

constexpr int kExitCompared = 0;
constexpr int kExitUsage = 2;
constexpr int kExitTeacherInput = 3;

// The most submissions of a class and of the past folders together.
constexpr size_t kMaxSubmissions = 100000;

constexpr char kUsage[] =
    "Uporaba: skladar-similar [MO\x8ENOSTI] [--] ODDAJA...\n"
    "Mo\x9Enosti: --format text|csv|json|html, --threshold DELE\x8E, --kgram K, --window W,\n"
    "          --base DATOTEKA, --past MAPA, --file IME, --id-pattern IZRAZ, --jobs N,\n"
    "          --follow-symlinks (gl. man skladar-similar)\n";

struct TOptions {
  TCompareOptions compare;
  std::string format = "text";
  std::vector<std::string> base;
  std::vector<std::string> past;
  std::string file;
  std::string idPattern;
  bool followSymlinks = false;
  std::vector<std::string> submissions;
};

// Prints a command-line fault and the usage; returns the exit status for it.
int UsageFault(const std::string& message) {
  std::fprintf(stderr, "skladar-similar: %s\n%s", message.c_str(), kUsage);
  return kExitUsage;
}

// The options, as CLI11 splits them.
const std::vector<TOptionName> kNames = {{"--format", "", true},  {"--threshold", "", true},
                                         {"--kgram", "-k", true}, {"--window", "-w", true},
                                         {"--base", "", true},    {"--past", "", true},
                                         {"--file", "", true},    {"--id-pattern", "", true},
                                         {"--jobs", "", true},    {"--follow-symlinks", "", false}};

const std::vector<std::string> kFormats = {"text", "csv", "json", "html"};

// The values of the options that are given once, as CLI11 keeps them: each option's in the order
// given.
struct TValues {
  std::vector<std::string> format, threshold, kgram, window, file, idPattern, jobs;
};

// The fault of the command line that CLI11 has split, or "".
std::string Fault(int argc, char** argv, const CLI::App& app, const TValues& v, TOptions& opt) {
  std::string fault = SplitFault(argc, argv, kNames);
  if (!fault.empty()) return fault;
  std::string stray = FirstStray(app.remaining());
  if (!stray.empty()) return StrayFault(stray);
  std::string threshold, kgram, window, jobs;
  if (!SingleValue("--format", v.format, opt.format, fault) ||
      !SingleValue("--threshold", v.threshold, threshold, fault) ||
      !SingleValue("--kgram", v.kgram, kgram, fault) ||
      !SingleValue("--window", v.window, window, fault) ||
      !SingleValue("--file", v.file, opt.file, fault) ||
      !SingleValue("--id-pattern", v.idPattern, opt.idPattern, fault) ||
      !SingleValue("--jobs", v.jobs, jobs, fault)) {
    return fault;
  }
  if (opt.submissions.empty()) return "ni nobene oddaje.";
  if (!ReadChoice("--format", opt.format, kFormats, fault) ||
      (!v.threshold.empty() &&
       !ReadDecimalNumber("--threshold", threshold, 0, 1, opt.compare.threshold, fault)) ||
      (!v.kgram.empty() && !ReadWholeNumber("--kgram", kgram, 1, 100, opt.compare.k, fault)) ||
      (!v.window.empty() &&
       !ReadWholeNumber("--window", window, 1, 100, opt.compare.window, fault)) ||
      (!v.jobs.empty() && !ReadWholeNumber("--jobs", jobs, 1, 4096, opt.compare.jobs, fault))) {
    return fault;
  }
  return "";
}

int Parse(int argc, char** argv, TOptions& opt) {
  CLI::App app("Finds similar submissions of the stack language.", "skladar-similar");
  app.set_help_flag();
  app.allow_extras();
  TValues v;
  AddValues(app, "--format", v.format, "output format");
  AddValues(app, "--threshold", v.threshold, "least similarity listed");
  AddValues(app, "-k,--kgram", v.kgram, "tokens in a k-gram");
  AddValues(app, "-w,--window", v.window, "k-grams in a window");
  AddValues(app, "--base", opt.base, "code every student was given");
  AddValues(app, "--past", opt.past, "a folder of earlier years' submissions");
  AddValues(app, "--file", v.file, "the program file in a submission folder");
  AddValues(app, "--id-pattern", v.idPattern, "a pattern whose group is the identifier");
  AddValues(app, "--jobs", v.jobs, "threads");
  app.add_flag("--follow-symlinks", "read files that are symbolic links");
  app.add_option("submissions", opt.submissions, "program files or folders");
  opt.compare.jobs = 0;
  std::string fault =
      ParseFault(app, argc, argv, kNames, [&] { return Fault(argc, argv, app, v, opt); });
  if (!fault.empty()) return UsageFault(fault);
  opt.followSymlinks = app.count("--follow-symlinks") > 0;
  std::string why;
  if (!v.file.empty() && !CheckFileName(opt.file, why)) return UsageFault(why + ".");
  if (!v.idPattern.empty() && opt.idPattern.empty()) {
    return UsageFault("--id-pattern ne sme biti prazen.");
  }
  if (opt.compare.jobs == 0) opt.compare.jobs = DefaultJobs();
  return -1;
}

// Reads the file at `path` into `bytes`, at most the longest program. Returns false with the
// reason in `reason` (Windows-1250) when it cannot.
bool ReadProgramFile(const std::string& path, bool follow, std::string& bytes,
                     std::string& reason) {
  TFileFailure failure;
  bool tooLong = false;
  bool read = ReadInputFile(path, HandedIn(follow), failure, reason, [&](std::FILE* f) {
    TBoundedRead got = ReadBounded(f, kMaxProgramBytes, kMaxProgramBytes + 1, bytes);
    if (got.failed) return false;
    tooLong = got.size > kMaxProgramBytes;
    return !tooLong;
  });
  if (tooLong) {
    reason = "je dalj\x9A"
             "a od " +
             std::to_string(kMaxProgramBytes) + " bajtov";
  }
  return read;
}

// Reads the base files into `base`. On failure prints one message and returns false.
bool ReadBase(const TOptions& opt, TBaseHashes& base) {
  for (const std::string& path : opt.base) {
    std::string bytes, reason;
    if (!ReadProgramFile(path, opt.followSymlinks, bytes, reason)) {
      std::fputs(UnreadableMessage("Ne morem prebrati izhodi\x9A\xE8"
                                   "ne kode",
                                   path, reason)
                     .c_str(),
                 stderr);
      return false;
    }
    AddBase(bytes, opt.compare, base);
  }
  return true;
}

TSubmissionRules Rules(const TOptions& opt) {
  TSubmissionRules rules;
  rules.file = opt.file;
  rules.idPattern = opt.idPattern;
  rules.followSymlinks = opt.followSymlinks;
  return rules;
}

// Finds the class's submissions by the rules of class grading. On failure prints one message and
// returns the exit status, otherwise -1.
int FindClass(const TOptions& opt, std::vector<TSubmission>& out) {
  if (opt.submissions.size() > kMaxSubmissions) {
    std::fprintf(stderr, "skladar-similar: najve\xE8 %zu oddaj.\n", kMaxSubmissions);
    return kExitUsage;
  }
  std::string message;
  if (!FindSubmissions(opt.submissions, Rules(opt), out, message)) return UsageFault(message);
  return -1;
}

// Adds the submissions of the past folders to `out`, by the same rules. A past one is named by
// its folder's path and its identifier, so that it stands apart from the class. On failure prints
// one message and returns the exit status, otherwise -1.
int AddPast(const TOptions& opt, std::vector<TSubmission>& out) {
  TSubmissionRules rules = Rules(opt);
  for (const std::string& dir : opt.past) {
    std::vector<std::string> paths;
    std::string why, message;
    if (!ListSubmissions(dir, opt.followSymlinks, kMaxSubmissions - out.size(), paths, why)) {
      std::fputs(UnreadableMessage("Ne morem prebrati mape lanskih oddaj", dir, why).c_str(),
                 stderr);
      return kExitTeacherInput;
    }
    std::vector<TSubmission> past;
    if (!FindSubmissions(paths, rules, past, message)) return UsageFault(message);
    for (TSubmission& s : past) {
      // A file without a pattern is named by its path already.
      if (s.folder || !rules.idPattern.empty()) {
        s.id = s.named.substr(0, s.named.rfind('/') + 1) + s.id;
      }
      out.push_back(std::move(s));
    }
  }
  return -1;
}

int Write(const std::string& bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
      std::fflush(stdout) != 0) {
    std::fprintf(stderr, "Napaka pri pisanju izida: %s\n", SystemReason(errno).c_str());
    return kExitTeacherInput;
  }
  return kExitCompared;
}

int Run(int argc, char** argv) {
  TOptions opt;
  int status = Parse(argc, argv, opt);
  if (status >= 0) return status;
  std::vector<TSubmission> submissions;
  if ((status = FindClass(opt, submissions)) >= 0) return status;
  size_t classSize = submissions.size();
  TBaseHashes base;
  if (!ReadBase(opt, base)) return kExitTeacherInput;
  if ((status = AddPast(opt, submissions)) >= 0) return status;

  std::vector<TDocument> docs(submissions.size());
  std::atomic<bool> outOfMemory{false};
  ParallelFor(docs.size(), opt.compare.jobs, [&](size_t i) {
    try {
      TDocument& d = docs[i];
      const TSubmission& s = submissions[i];
      d.id = s.id;
      d.past = i >= classSize;
      // The fault is a sentence; its reason is that without the full stop.
      d.reason = s.fault.substr(0, s.fault.size() - (s.fault.empty() ? 0 : 1));
      d.readable = s.fault.empty() && ReadProgramFile(s.path, opt.followSymlinks, d.text, d.reason);
      if (d.readable) PrepareDocument(d, opt.compare, base);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
  });
  if (outOfMemory) throw std::bad_alloc();
  for (size_t i = 0; i < docs.size(); ++i) {
    if (docs[i].readable) continue;
    const TSubmission& s = submissions[i];
    std::string line = s.fault.empty()
                           ? UnreadableMessage("Ne morem prebrati oddaje", s.path, docs[i].reason)
                           : s.fault + "\n";
    std::fputs(line.c_str(), stderr);
  }

  std::vector<TPair> pairs = ComparePairs(docs, opt.compare, base);
  if (opt.format == "csv") return Write(FormatSimilarCsv(docs, pairs));
  if (opt.format == "json") return Write(FormatSimilarJson(docs, pairs));
  if (opt.format == "html") return Write(FormatSimilarHtml(docs, pairs, opt.compare));
  return Write(FormatSimilarText(docs, pairs));
}

}  // namespace

const char* SimilarUsage() { return kUsage; }

int RunSimilarCommand(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("Zmanjkalo je pomnilnika.\n", stderr);
  }
  return kExitTeacherInput;
}

}  // namespace skladar
