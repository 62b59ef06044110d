// SPDX-License-Identifier: MIT
// The normalised form of a program that the similarity check compares: the instructions in the
// order control first reaches them, without comments, layout, case, label names or do-nothing
// pairs.
#ifndef SKLADAR_SIMILAR_NORMALIZE_H_
#define SKLADAR_SIMILAR_NORMALIZE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/instruction.h"

namespace skladar {

// What a normalised token stands for.
enum class TNormKind : uint8_t {
  kOp,    // an instruction other than a jump; `number` holds push's constant
  kJnz,   // a conditional jump to the label numbered `label`
  kGoto,  // an unconditional jump (a nonzero push and jnz) to a place already emitted
  kEnd,   // control leaves the program here
};

// One normalised token and the part of the text it comes from.
struct TNormToken {
  TNormKind kind = TNormKind::kOp;
  TOpcode opcode = opNone;  // kOp: the instruction
  int32_t number = 0;       // kOp with opPush: the constant
  int32_t label = 0;        // kJnz and kGoto: the canonical number of the target, from 1; 0 unknown
  bool backward = false;    // kJnz and kGoto: the target was emitted before this token
  int32_t firstLine = 0;    // the lines of the instructions it stands for
  int32_t lastLine = 0;
  bool joinsPrevious = false;  // it follows the token before it in the text, not after a jump

  // What the fingerprints see: the kind, the instruction, push's constant and, for a jump, its
  // direction. Label numbers are left out, so that a copied part keeps its fingerprints inside a
  // longer program whose labels are numbered differently.
  uint64_t Code() const;
};

// The normalised form of the program `text` as the loader reads it, going on after every error so
// that a text that does not load is still compared on the statements it has. Sets `*loaded` to
// whether the text loaded without an error. Labels are numbered in the order in which a walk of
// the program first reaches them (the fall-through first, then the jumps' targets in the order
// they were met), so renaming labels or reordering the blocks they stand on changes nothing. An
// unconditional jump to a place not yet emitted is followed, not emitted. Pairs that do nothing
// (push and pop, dup and pop, exch and exch, mark and cleartomark, push(0) and jnz) go, also when
// they nest, unless a label stands between the two. Code that no walk reaches goes when the
// program loaded; otherwise it is kept in the order of the text.
std::vector<TNormToken> Normalize(std::string_view text, bool* loaded);

// The tokens as text, one word each, for tests and for looking: "push(0) exch jnz(L2) goto(L1)
// end".
std::string NormalizedText(const std::vector<TNormToken>& tokens);

}  // namespace skladar

#endif  // SKLADAR_SIMILAR_NORMALIZE_H_
