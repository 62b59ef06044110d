#include "grading/grade.h"

#include <cstdint>
#include <cstdio>

#include "machine/executor.h"
#include "machine/item.h"
#include "machine/run.h"
#include "machine/stack.h"
#include "text/file.h"
#include "text/program.h"

namespace skladar {

namespace {

constexpr int32_t kFullScore = 10;
constexpr int32_t kMarkScore = 7;

// Reads and checks the test stack. On failure prints the reason to `rept`.
bool ReadTestStack(const char* inputName, TStack& initialStack, std::FILE* rept) {
  const char* shown = inputName != nullptr ? inputName : "";
  std::FILE* f = OpenInput(inputName);
  if (f == nullptr) {
    std::fprintf(rept, "Ne morem odpreti vhodne datoteke \"%s\".\n", shown);
    return false;
  }
  bool read = initialStack.ReadFrom(f, rept);
  CloseFile(f);
  if (!read) return false;

  int32_t c = initialStack.Count();
  if (c < 1) {
    std::fprintf(rept,
                 "Vhodna datoteka (\"%s\") dolo\xE8"
                 "a prazen sklad!\n",
                 shown);
    return false;
  }
  const TStackItem& top = initialStack[c - 1];
  if (top.isMark) {
    std::fprintf(rept,
                 "Vhodna datoteka (\"%s\") dolo\xE8"
                 "a sklad, ki ima na vrhu zna\xE8ko namesto "
                 "\x9Atevila!\n",
                 shown);
    return false;
  }
  if (top.number < 0 || top.number > c - 1) {
    std::fprintf(rept,
                 "Vhodna datoteka (\"%s\") dolo\xE8"
                 "a sklad z %d elementi in n = %d!\n",
                 shown, c, top.number);
    return false;
  }
  return true;
}

bool LoadSubmission(const char* outputName, TProgram& prog, std::FILE* rept) {
  std::FILE* f = OpenInput(outputName);
  if (f == nullptr) {
    std::fprintf(rept, "Ne morem odpreti izhodne datoteke \"%s\".\n",
                 outputName != nullptr ? outputName : "");
    return false;
  }
  bool loaded = prog.Load(f, rept);
  CloseFile(f);
  return loaded;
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

// Runs the grading and returns the score; every message goes to `rept`.
int32_t GradeInto(const char* inputName, const char* outputName, std::FILE* rept) {
  TStack initialStack;
  if (!ReadTestStack(inputName, initialStack, rept)) return 0;
  TProgram prog;
  if (!LoadSubmission(outputName, prog, rept)) return 0;

  TExecutor ex;
  ex.Start(&prog, initialStack, rept);
  if (RunProgram(ex, [](int32_t, int32_t, bool) {}) != TRunEnd::kEnded) return 0;

  if (!IsReversed(initialStack, ex.stack)) {
    std::fprintf(rept, "Vsebina sklada po koncu izvajanja programa ni prava.\n");
    return 0;
  }
  if (ex.markUsed) {
    std::fprintf(rept,
                 "Tvoja resitev je pravilna, vendar je izvedla tudi ukaz mark (%d/10 to\xE8k).\n",
                 kMarkScore);
    return kMarkScore;
  }
  std::fprintf(rept, "Tvoja re\x9Aitev je pravilna in ne uporablja ukaza mark (%d/10 to\xE8k).\n",
               kFullScore);
  return kFullScore;
}

}  // namespace

}  // namespace skladar

bool Grade(const char* inputName, const char* outputName, const char* reportName, int32_t ignored,
           int32_t* score) {
  static_cast<void>(ignored);
  if (score != nullptr) *score = 0;
  if (reportName == nullptr) return false;
  std::FILE* rept = std::fopen(reportName, "w");
  if (rept == nullptr) return false;
  int32_t points = skladar::GradeInto(inputName, outputName, rept);
  // A verdict that did not reach the report is no verdict: the grader would find the file cut.
  bool written = std::ferror(rept) == 0;
  written = std::fclose(rept) == 0 && written;
  if (!written) return false;
  if (score != nullptr) *score = points;
  return points > 0;
}
