// SPDX-License-Identifier: MIT
// skladar-grade: grades a submission, or a whole class against an exercise, from the command line.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "grading/class_cli.h"
#include "grading/grade_files.h"
#include "grading/verdict.h"

namespace {

const char kUsage[] = "Uporaba: skladar-grade vhod.txt program.txt porocilo.txt\n"
                      " -> oceni program.txt na testnem skladu iz datoteke vhod.txt\n"
                      "    in zapi\x9A"
                      "e sporo\xE8"
                      "ila ter oceno v datoteko porocilo.txt.\n";

// The exit statuses: who must act.
constexpr int kExitCorrect = 0;
constexpr int kExitNotCorrect = 1;  // the student
constexpr int kExitUsage = 2;
constexpr int kExitGraderFault = 3;  // the grader: the test stack, the submission file, the report

// Whether `name` exists, is not a directory and may be read. It is not opened, so that a FIFO
// keeps its bytes for the grading.
bool CanOpen(const char* name) {
  struct stat st;
  return stat(name, &st) == 0 && !S_ISDIR(st.st_mode) && access(name, R_OK) == 0;
}

// Writes the score line; a score that cannot be written is the grader's to know about.
int PrintScore(int32_t score, int status) {
  std::printf("%d\n", static_cast<int>(score));
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    int error = errno;
    std::fprintf(stderr, "Napaka pri pisanju ocene: %s\n", std::strerror(error));
    return kExitGraderFault;
  }
  return status;
}

int GradeCommand(const char* inputName, const char* outputName, const char* reportName) {
  // A missing input is found before the report is created, so that swapped arguments never
  // replace a submission with a report.
  if (!CanOpen(inputName)) {
    std::fprintf(stderr, "Ne morem odpreti vhodne datoteke \"%s\".\n", inputName);
    return PrintScore(0, kExitGraderFault);
  }
  if (!CanOpen(outputName)) {
    std::fprintf(stderr, "Ne morem odpreti izhodne datoteke \"%s\".\n", outputName);
    return PrintScore(0, kExitGraderFault);
  }
  skladar::TGradeOutcome outcome = skladar::GradeFiles(inputName, outputName, reportName);
  switch (outcome.verdict) {
    case skladar::TVerdict::kCorrect:
      return PrintScore(outcome.score, kExitCorrect);
    case skladar::TVerdict::kNotCorrect:
      return PrintScore(outcome.score, kExitNotCorrect);
    case skladar::TVerdict::kGraderFault:
      break;
  }
  std::fputs(outcome.message.c_str(), stderr);
  return PrintScore(outcome.score, kExitGraderFault);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    std::fputs(skladar::ClassUsage(), stdout);
    return kExitCorrect;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("skladar-grade %s\n", SKLADAR_VERSION);
    return kExitCorrect;
  }
  // With one of its options anywhere, the command grades a class; otherwise three files.
  if (skladar::IsClassCommandLine(argc, argv)) return skladar::RunClassCommand(argc, argv);
  if (argc != 4) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  return GradeCommand(argv[1], argv[2], argv[3]);
}
