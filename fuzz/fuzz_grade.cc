// SPDX-License-Identifier: MIT
// Grades an arbitrary submission (the input's bytes up to the first 0xFF byte) on an arbitrary
// test stack (the bytes after it), both written to files. The score is 0, 7 or 10 and agrees with
// the result; the report holds exactly the one message that a judgement made here from the same
// parts predicts; every file that Grade opened is closed again; a second call replaces the report.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/run.h"
#include "fuzz/fuzz_util.h"
#include "grading/grade.h"
#include "machine/executor.h"
#include "machine/item.h"
#include "machine/stack.h"
#include "testing/files.h"
#include "testing/temp_dir.h"
#include "testing/temp_file.h"
#include "text/program.h"

namespace skladar::fuzz {
namespace {

// The files of every run, in a folder of their own that goes away when the process ends.
struct TPaths {
  TempDir dir;
  std::string input = dir / "test.stack";
  std::string submission = dir / "submission.txt";
  std::string report = dir / "report.txt";
};

const TPaths& Paths() {
  static const TPaths paths;
  return paths;
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

struct TVerdict {
  int32_t score;
  std::string report;
};

// The grading of `submission` on `test`, judged here from the loader, the stack reader and the
// executor, with the test input named `inputName` in the messages.
TVerdict Judge(std::string_view test, std::string_view submission, const char* inputName) {
  TDiagnostic error;
  TStack initial;
  {
    TempFile in(test);
    if (!initial.ReadFrom(in.get(), &error)) return {0, error.message};
  }
  const int32_t c = initial.Count();
  if (c < 1) {
    return {0, Format("Vhodna datoteka (\"%s\") dolo\xE8"
                      "a prazen sklad!\n",
                      inputName)};
  }
  if (initial[c - 1].isMark) {
    return {0, Format("Vhodna datoteka (\"%s\") dolo\xE8"
                      "a sklad, ki ima na vrhu zna\xE8ko "
                      "namesto \x9Atevila!\n",
                      inputName)};
  }
  const int32_t n = initial[c - 1].number;
  if (n < 0 || n > c - 1) {
    return {0, Format("Vhodna datoteka (\"%s\") dolo\xE8"
                      "a sklad z %d elementi in n = %d!\n",
                      inputName, c, n)};
  }

  TProgram prog;
  {
    TempFile in(submission);
    if (!prog.Load(in.get(), &error)) return {0, error.message};
  }
  TRun run;
  run.Start(&prog, initial);
  while (run.Step()) {
  }
  if (run.Stop() != TStop::kEnded) return {0, run.Message().message};
  const TExecutor& ex = run.Executor();
  FUZZ_CHECK(run.Message().message.empty(), "a run that ended has the message \"%s\"",
             Shown(run.Message().message).c_str());

  // The expected final stack: the deeper items as they were, then the n items reversed.
  TStack expected(c - 1);
  const int32_t deeper = c - 1 - n;
  for (int32_t i = 0; i < deeper; ++i) expected[i] = initial[i];
  for (int32_t i = 0; i < n; ++i) expected[deeper + i] = initial[c - 2 - i];
  expected.SetCount(c - 1);
  bool correct = ex.stack.Count() == c - 1;
  for (int32_t i = 0; correct && i < c - 1; ++i) correct = ex.stack[i] == expected[i];

  if (!correct) return {0, "Vsebina sklada po koncu izvajanja programa ni prava.\n"};
  if (ex.markUsed) {
    return {7, "Tvoja resitev je pravilna, vendar je izvedla tudi ukaz mark (7/10 to\xE8k).\n"};
  }
  return {10, "Tvoja re\x9Aitev je pravilna in ne uporablja ukaza mark (10/10 to\xE8k).\n"};
}

}  // namespace
}  // namespace skladar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace skladar;
  using namespace skladar::fuzz;
  TSplitInput input = SplitInput(data, size);
  const TPaths& paths = Paths();
  WriteFile(paths.input, input.stack);
  WriteFile(paths.submission, input.program);

  TVerdict expected = Judge(input.stack, input.program, paths.input.c_str());

  const int filesBefore = OpenFileCount();
  int32_t score = -1;
  bool correct =
      Grade(paths.input.c_str(), paths.submission.c_str(), paths.report.c_str(), 12345, &score);
  FUZZ_CHECK(OpenFileCount() == filesBefore, "%d open files before Grade, %d after", filesBefore,
             OpenFileCount());
  std::string report = ReadFile(paths.report);

  FUZZ_CHECK(score == 0 || score == 7 || score == 10, "score %d", score);
  FUZZ_CHECK(correct == (score != 0), "result %d with score %d", correct, score);
  FUZZ_CHECK(IsOneMessage(report), "report \"%s\"", Shown(report).c_str());
  FUZZ_CHECK(score == expected.score && report == expected.report,
             "score %d with report\n  \"%s\"\n  expected %d with\n  \"%s\"", score,
             Shown(report).c_str(), expected.score, Shown(expected.report).c_str());

  // Once more without a score to set: the same result, and the report replaced, not extended.
  bool again =
      Grade(paths.input.c_str(), paths.submission.c_str(), paths.report.c_str(), 0, nullptr);
  FUZZ_CHECK(OpenFileCount() == filesBefore, "%d open files before Grade, %d after the second call",
             filesBefore, OpenFileCount());
  FUZZ_CHECK(again == correct && ReadFile(paths.report) == report,
             "the second call gave %d and \"%s\"", again, Shown(ReadFile(paths.report)).c_str());
  return 0;
}
