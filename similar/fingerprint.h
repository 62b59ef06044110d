// SPDX-License-Identifier: MIT
// Fingerprints of a normalised program: hashes of its k-grams, and those that winnowing keeps.
#ifndef SKLADAR_SIMILAR_FINGERPRINT_H_
#define SKLADAR_SIMILAR_FINGERPRINT_H_

#include <cstdint>
#include <vector>

#include "similar/normalize.h"

namespace skladar {

// One kept hash and the k-gram it comes from.
struct TFingerprint {
  uint64_t hash = 0;
  int32_t position = 0;  // the index of the k-gram's first token
};

// The hash of every k-gram of `tokens`, the one starting at token i at index i. A stream shorter
// than k has one hash, of all its tokens, so that a short program still has a fingerprint; an
// empty stream has none. k must be at least 1.
std::vector<uint64_t> KGramHashes(const std::vector<TNormToken>& tokens, int k);

// Winnowing with windows of `window` consecutive hashes: the smallest hash of each window, the
// rightmost when several are equal, kept once for as many windows as it is the smallest of. Every
// run of window + k - 1 tokens that two programs share thus gives both a common fingerprint. With
// fewer hashes than a window, the smallest of them all. window must be at least 1.
std::vector<TFingerprint> Winnow(const std::vector<uint64_t>& hashes, int window);

}  // namespace skladar

#endif  // SKLADAR_SIMILAR_FINGERPRINT_H_
