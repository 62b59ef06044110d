// SPDX-License-Identifier: MIT
// Deterministic inputs for the benchmarks: stacks, stack description files and programs.
#ifndef SKLADAR_BENCH_INPUTS_H_
#define SKLADAR_BENCH_INPUTS_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "machine/item.h"
#include "text/program.h"

namespace skladar::bench {

// `count` items, bottom first: about 3 in 100 are marks, the rest numbers of one to ten digits
// (short ones more often than long ones), about a quarter of them negative, the 32-bit extremes
// among them. The same `count` and `seed` always give the same items.
std::vector<TStackItem> VariedItems(size_t count, uint32_t seed = 1);

// VariedItems(count) with a mark at index count / 2 and numbers in place of the marks above it, so
// that a cleartomark clears everything above the middle.
std::vector<TStackItem> HalfMarkItems(size_t count);

// The items as a stack description: " mark" or " %d" per item, a line feed after every 16.
std::string StackDescription(const std::vector<TStackItem>& items);

// The test stack of the silent worst case for `block` (even) and `rolls`: the roll arguments
// "block 2", repeated so that `rolls` rolls each find `block` items below their arguments, then 0
// on top as the grading count. A roll by 2 moves every item of the block, but since the block is
// made of the same pairs it leaves the next arguments on top.
std::vector<TStackItem> RollTestItems(int32_t block, int32_t rolls);

// The submission of the silent worst case for RollTestItems: pops the count, then loops over
// `perLoop` roll instructions for as long as the step limit lets it.
std::string RollProgram(int32_t perLoop);

// A program of exactly `bytes` bytes (at least 200) that loads: labels, every instruction kind,
// jumps back and forth, comments and CR LF line ends. Its first instruction is pop, so a run on an
// empty stack stops at once.
std::string ExactProgram(size_t bytes);

// A stream holding `text`, at its start; the caller closes it.
std::FILE* TextStream(const std::string& text);

// Loads `text` into `prog`; false (with the loader's message on stderr) when it does not load.
bool LoadText(TProgram& prog, const std::string& text);

}  // namespace skladar::bench

#endif  // SKLADAR_BENCH_INPUTS_H_
