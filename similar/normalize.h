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
  kOp,   // an instruction other than a conditional jump; `number` holds push's constant
  kJnz,  // a conditional jump to the place numbered `label`
};

// One normalised token and the part of the text it comes from.
struct TNormToken {
  TNormKind kind = TNormKind::kOp;
  TOpcode opcode = opNone;  // the instruction
  int32_t number = 0;       // opPush: the constant
  int32_t label = 0;        // kJnz: the canonical number of the target, from 1; 0 when unknown
  int32_t firstLine = 0;    // the lines of the instructions it stands for
  int32_t lastLine = 0;
  bool joinsPrevious = false;  // false: it begins a chain

  // What the fingerprints see: the instruction and push's constant. Label numbers are left out,
  // so that a copied part keeps its fingerprints inside a longer program numbered differently.
  uint64_t Code() const;
};

// The normalised form of the program `text` as the loader reads it, going on after every error so
// that a text that does not load is still compared on the statements it has. Sets `*loaded` to
// whether the text loaded without an error.
//
// The program is cut into chains: a chain runs in the order of the text from where control
// enters it and ends at an unconditional jump (a nonzero push and a jnz, which it leaves out), at
// the end, at code already emitted or where it falls into a place that some jump goes to. The
// chains come in the order in which a walk from the start first names them (a fall-through into
// a place, a jump to it), and the places are numbered in that order. So renaming labels or putting
// the blocks in another order, with the jumps this needs, changes nothing, and a copied program
// inside a longer one keeps its chains. Pairs that do nothing (push and pop, dup and pop, exch and
// exch, mark and cleartomark, push(0) and jnz) go, also when they nest, unless a label stands
// between the two. Code that no walk reaches goes when the program loaded; otherwise it is kept,
// in the order of the text.
std::vector<TNormToken> Normalize(std::string_view text, bool* loaded);

// The tokens as text, one word each and "|" between chains, for tests and for looking:
// "push(0) exch | dup jnz(L2) pop".
std::string NormalizedText(const std::vector<TNormToken>& tokens);

}  // namespace skladar

#endif  // SKLADAR_SIMILAR_NORMALIZE_H_
