// skladar-grade: grades a submission from the command line through the grading library.
#include <cstdio>

#include "grading/class_cli.h"
#include "grading/grade.h"

int main(int argc, char** argv) {
  if (skladar::IsClassCommandLine(argc, argv)) return skladar::RunClassCommand(argc, argv);
  if (argc != 4) {
    std::fputs("Uporaba: skladar-grade vhod.txt program.txt porocilo.txt\n"
               " -> oceni program.txt na testnem skladu iz datoteke vhod.txt\n"
               "    in zapi\x9A"
               "e sporo\xE8ila ter oceno v datoteko porocilo.txt.\n",
               stderr);
    return 2;
  }
  int32_t score = 0;
  bool correct = Grade(argv[1], argv[2], argv[3], 0, &score);
  std::printf("%d\n", static_cast<int>(score));
  return correct ? 0 : 1;
}
