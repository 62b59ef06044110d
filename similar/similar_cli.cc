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

int Parse(int argc, char** argv, TOptions& opt) {
  CLI::App app("Finds similar submissions of the stack language.", "skladar-similar");
  app.set_help_flag();
  app.add_option("--format", opt.format, "output format")
      ->check(CLI::IsMember({"text", "csv", "json", "html"}));
  app.add_option("--threshold", opt.compare.threshold, "least similarity listed")
      ->check(CLI::Range(0.0, 1.0));
  app.add_option("-k,--kgram", opt.compare.k, "tokens in a k-gram")->check(CLI::Range(1, 100));
  app.add_option("-w,--window", opt.compare.window, "k-grams in a window")
      ->check(CLI::Range(1, 100));
  app.add_option("--base", opt.base, "code every student was given")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--past", opt.past, "a folder of earlier years' submissions")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--file", opt.file, "the program file in a submission folder");
  app.add_option("--id-pattern", opt.idPattern, "a pattern whose group is the identifier");
  app.add_option("--jobs", opt.compare.jobs, "threads")->check(CLI::Range(1, 4096));
  app.add_flag("--follow-symlinks", opt.followSymlinks, "read files that are symbolic links");
  app.add_option("submissions", opt.submissions, "program files or folders")->required();
  opt.compare.jobs = 0;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "skladar-similar: %s\n", e.what());
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  std::string why;
  if (app.count("--file") > 0 && !CheckFileName(opt.file, why)) return UsageFault(why + ".");
  if (app.count("--id-pattern") > 0 && opt.idPattern.empty()) {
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
