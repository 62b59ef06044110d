// SPDX-License-Identifier: MIT
#include "grading/grade.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "base/message_buffer.h"
#include "engine/initial_stack.h"
#include "engine/run.h"
#include "grading/grade_files.h"
#include "grading/reversal.h"
#include "grading/verdict.h"
#include "machine/executor.h"
#include "machine/item.h"
#include "machine/stack.h"
#include "text/diagnostic.h"
#include "text/file.h"
#include "text/program.h"

namespace skladar {

namespace {

constexpr int32_t kFullScore = 10;
constexpr int32_t kMarkScore = 7;

const char kOutOfMemory[] = "Zmanjkalo je pomnilnika.\n";

// `format` filled in with the arguments, as printf would print it.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

// Ends `outcome` as the grader's fault with `message`, which is also written to `rept` unless that
// is null.
void GraderFault(TGradeOutcome& outcome, std::FILE* rept, std::string message) {
  if (rept != nullptr) std::fputs(message.c_str(), rept);
  outcome.verdict = TVerdict::kGraderFault;
  outcome.score = 0;
  outcome.message = std::move(message);
}

// Writes the message of `d` to `rept`.
void Print(const TDiagnostic& d, std::FILE* rept) {
  std::fwrite(d.message.data(), 1, d.message.size(), rept);
}

// Reads and checks the test stack. On failure prints the reason to `rept`.
bool ReadTestStack(const char* inputName, TStack& initialStack, std::FILE* rept) {
  const char* shown = inputName != nullptr ? inputName : "";
  TDiagnostic error;
  if (!StackFromFile(inputName, "vhodne datoteke", initialStack, &error)) {
    Print(error, rept);
    return false;
  }
  return CheckReversalStack(initialStack, shown, rept);
}

// Whether `final` is `initial` with its top count n removed and the n items below it reversed.
bool IsReversed(const TStack& initial, const TStack& final) {
  int32_t c = initial.Count();
  int32_t n = initial[c - 1].number;
  int32_t d = c - n - 1;
  if (final.Count() != c - 1) return false;
  for (int32_t i = 0; i < d; ++i) {
    if (final[i] != initial[i]) return false;
  }
  for (int32_t j = 0; j < n; ++j) {
    if (final[d + j] != initial[c - 2 - j]) return false;
  }
  return true;
}

// The grading itself; every message goes to `rept`, and `outcome` starts as a student's fault.
void GradeSteps(const char* inputName, const char* outputName, std::FILE* rept,
                TGradeOutcome& outcome) {
  TStack initialStack;
  {
    // A test stack that is not a valid test is the grader's to mend: its message goes to the
    // report as always, and into the outcome for the grader.
    TMessageBuffer messages;
    if (!ReadTestStack(inputName, initialStack, messages.get())) {
      GraderFault(outcome, rept, messages.Text());
      return;
    }
  }

  TProgram prog;
  TDiagnostic error;
  if (!ReadInput(outputName, "izhodne datoteke", &error,
                 [&](std::FILE* f) { return prog.Load(f, &error); })) {
    // An output file that cannot be read is the grader's fault; one that does not load, the
    // student's.
    if (error.problem == TProblem::kCannotOpen) {
      GraderFault(outcome, rept, error.message);
    } else {
      Print(error, rept);
    }
    return;
  }

  TRun run;
  run.Start(&prog, initialStack);
  while (run.Step()) {
  }
  if (run.Stop() != TStop::kEnded) {
    Print(run.Message(), rept);
    return;
  }
  const TExecutor& ex = run.Executor();

  if (!IsReversed(initialStack, ex.stack)) {
    std::fprintf(rept, "Vsebina sklada po koncu izvajanja programa ni prava.\n");
    return;
  }
  outcome.verdict = TVerdict::kCorrect;
  if (ex.markUsed) {
    std::fprintf(rept,
                 "Tvoja resitev je pravilna, vendar je izvedla tudi ukaz mark (%d/10 to\xE8k).\n",
                 kMarkScore);
    outcome.score = kMarkScore;
    return;
  }
  std::fprintf(rept, "Tvoja re\x9Aitev je pravilna in ne uporablja ukaza mark (%d/10 to\xE8k).\n",
               kFullScore);
  outcome.score = kFullScore;
}

// Ends `outcome` as the grader's fault for the exception being handled, with its message also
// written to `rept` unless that is null. Call only inside a catch block.
void HandleException(TGradeOutcome& outcome, std::FILE* rept) {
  try {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      GraderFault(outcome, rept, kOutOfMemory);
    } catch (const std::exception& e) {
      GraderFault(outcome, rept, Format("Notranja napaka: %s\n", e.what()));
    } catch (...) {
      GraderFault(outcome, rept, "Notranja napaka.\n");
    }
  } catch (...) {
    // Even the message could not be kept: the verdict alone stands.
    outcome.verdict = TVerdict::kGraderFault;
    outcome.score = 0;
  }
}

// Whether the existing file `reportName` is the file `inputName` names.
bool SameFile(const char* reportName, const char* inputName) {
  if (inputName == nullptr) return false;
  std::error_code ec;
  return std::filesystem::equivalent(reportName, inputName, ec) && !ec;
}

void GradeFilesInto(const char* inputName, const char* outputName, const char* reportName,
                    TGradeOutcome& outcome) {
  if (reportName == nullptr) {
    GraderFault(outcome, nullptr, "Ne morem ustvariti datoteke s poro\xE8ilom \"\".\n");
    return;
  }
  // Replacing the test stack or the submission with the report would destroy it.
  if (SameFile(reportName, inputName)) {
    GraderFault(outcome, nullptr,
                Format("Datoteka s poro\xE8ilom \"%s\" je ista kot vhodna datoteka \"%s\".\n",
                       reportName, inputName));
    return;
  }
  if (SameFile(reportName, outputName)) {
    GraderFault(outcome, nullptr,
                Format("Datoteka s poro\xE8ilom \"%s\" je ista kot izhodna datoteka \"%s\".\n",
                       reportName, outputName));
    return;
  }
  std::FILE* rept = std::fopen(reportName, "w");
  if (rept == nullptr) {
    int error = errno;
    GraderFault(outcome, nullptr,
                Format("Ne morem ustvariti datoteke s poro\xE8ilom \"%s\" (%s).\n", reportName,
                       std::generic_category().message(error).c_str()));
    return;
  }
  outcome = GradeToStream(inputName, outputName, rept);
  // A verdict that did not reach the report is no verdict: the grader would find the file cut.
  int error = 0;
  if (std::fflush(rept) != 0 || std::ferror(rept) != 0) error = errno != 0 ? errno : EIO;
  if (std::fclose(rept) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  if (error != 0) {
    GraderFault(outcome, nullptr,
                Format("Napaka pri pisanju datoteke s poro\xE8ilom \"%s\" (%s).\n", reportName,
                       std::generic_category().message(error).c_str()));
  }
}

}  // namespace

TGradeOutcome GradeToStream(const char* inputName, const char* outputName, std::FILE* rept) {
  TGradeOutcome outcome;
  outcome.verdict = TVerdict::kNotCorrect;
  try {
    GradeSteps(inputName, outputName, rept, outcome);
  } catch (...) {
    HandleException(outcome, rept);
  }
  return outcome;
}

TGradeOutcome GradeFiles(const char* inputName, const char* outputName, const char* reportName) {
  TGradeOutcome outcome;
  try {
    GradeFilesInto(inputName, outputName, reportName, outcome);
  } catch (...) {
    HandleException(outcome, nullptr);
  }
  return outcome;
}

}  // namespace skladar

bool Grade(const char* inputName, const char* outputName, const char* reportName, int32_t ignored,
           int32_t* score) {
  static_cast<void>(ignored);
  if (score != nullptr) *score = 0;
  // No exception may reach a caller in C.
  try {
    skladar::TGradeOutcome outcome = skladar::GradeFiles(inputName, outputName, reportName);
    if (outcome.verdict != skladar::TVerdict::kCorrect) return false;
    if (score != nullptr) *score = outcome.score;
    return true;
  } catch (...) {
    return false;
  }
}
