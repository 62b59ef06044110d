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
#include "grading/thread_pool.h"
#include "similar/compare.h"
#include "similar/report.h"
#include "similar/submission_layout.h"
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

// The places of the class and then of the past folders. On failure prints one message and returns
// the exit status, otherwise -1.
int FindPlaces(const TOptions& opt, const TSubmissionLayout& layout,
               std::vector<TSubmissionPlace>& places, size_t& classSize) {
  if (opt.submissions.size() > kMaxSubmissions) {
    std::fprintf(stderr, "skladar-similar: najve\xE8 %zu oddaj.\n", kMaxSubmissions);
    return kExitUsage;
  }
  for (const std::string& s : opt.submissions) places.push_back(layout.Resolve(s));
  classSize = places.size();
  for (const std::string& dir : opt.past) {
    std::string err;
    if (!layout.ListFolder(dir, kMaxSubmissions - places.size(), places, &err)) {
      std::fputs(UnreadableMessage("Ne morem prebrati mape lanskih oddaj", dir, err).c_str(),
                 stderr);
      return kExitTeacherInput;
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
  TSubmissionLayout layout;
  std::string err;
  if (!layout.Init(opt.file, opt.idPattern, opt.followSymlinks, &err)) {
    std::fprintf(stderr, "skladar-similar: %s.\n%s", err.c_str(), kUsage);
    return kExitUsage;
  }
  TBaseHashes base;
  if (!ReadBase(opt, base)) return kExitTeacherInput;
  std::vector<TSubmissionPlace> places;
  size_t classSize = 0;
  if ((status = FindPlaces(opt, layout, places, classSize)) >= 0) return status;

  std::vector<TDocument> docs(places.size());
  std::atomic<bool> outOfMemory{false};
  ParallelFor(docs.size(), opt.compare.jobs, [&](size_t i) {
    try {
      TDocument& d = docs[i];
      d.id = places[i].id;
      d.past = i >= classSize;
      d.reason = places[i].reason;
      d.readable =
          d.reason.empty() && ReadProgramFile(places[i].path, opt.followSymlinks, d.text, d.reason);
      if (d.readable) PrepareDocument(d, opt.compare, base);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
  });
  if (outOfMemory) throw std::bad_alloc();
  for (size_t i = 0; i < docs.size(); ++i) {
    if (docs[i].readable) continue;
    const std::string& shown = places[i].path.empty() ? docs[i].id : places[i].path;
    std::fputs(UnreadableMessage("Ne morem prebrati oddaje", shown, docs[i].reason).c_str(),
               stderr);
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
