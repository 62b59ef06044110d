// SPDX-License-Identifier: MIT
// skladar-similar: finds the submissions of a class that are copies of each other.
#include <cstdio>
#include <cstring>

#include "similar/similar_cli.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(skladar::SimilarUsage(), stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("skladar-similar %s\n", SKLADAR_VERSION);
    return 0;
  }
  return skladar::RunSimilarCommand(argc, argv);
}
