// SPDX-License-Identifier: MIT
// skladar-bench-gen: writes the inputs of bench/run.sh to standard output.
//   stack COUNT               a stack description of COUNT varied items
//   half-mark-stack COUNT     the same with a mark at COUNT / 2 and no other mark above it
//   roll-stack BLOCK ROLLS    the test stack of the silent worst case (BLOCK even)
//   roll-program PER_LOOP     the submission of the silent worst case
//   program BYTES             a program of exactly BYTES bytes whose first step fails
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/inputs.h"

namespace {

int Usage() {
  std::fputs("usage: skladar-bench-gen stack COUNT | half-mark-stack COUNT | roll-stack BLOCK ROLLS"
             " | roll-program PER_LOOP | program BYTES\n",
             stderr);
  return 2;
}

// A positive number from a command-line word, or -1.
long Count(const char* word) {
  char* end = nullptr;
  long value = std::strtol(word, &end, 10);
  return end != word && *end == '\0' && value > 0 ? value : -1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace skladar::bench;
  if (argc < 3) return Usage();
  std::string kind = argv[1];
  long a = Count(argv[2]);
  long b = argc > 3 ? Count(argv[3]) : 0;
  if (a < 0 || b < 0) return Usage();
  std::string text;
  if (kind == "stack" && argc == 3) {
    text = StackDescription(VariedItems(static_cast<size_t>(a)));
  } else if (kind == "half-mark-stack" && argc == 3) {
    text = StackDescription(HalfMarkItems(static_cast<size_t>(a)));
  } else if (kind == "roll-stack" && argc == 4) {
    text = StackDescription(RollTestItems(static_cast<int32_t>(a), static_cast<int32_t>(b)));
  } else if (kind == "roll-program" && argc == 3) {
    text = RollProgram(static_cast<int32_t>(a));
  } else if (kind == "program" && argc == 3 && a >= 200) {
    text = ExactProgram(static_cast<size_t>(a));
  } else {
    return Usage();
  }
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::perror("skladar-bench-gen");
    return 1;
  }
  return 0;
}
