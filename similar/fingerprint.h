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
  int32_t position = 0;  // the index of its k-gram among the hashes
};

// One k-gram: its hash and its tokens.
struct TGram {
  uint64_t hash = 0;
  int32_t position = 0;  // the index of its first token
  int32_t length = 0;    // k, or fewer for a whole chain shorter than k
};

// The k-grams of `tokens`, chain by chain, in order: a k-gram never spans two chains, and a chain
// shorter than k is one k-gram of all its tokens, so that short code still has a fingerprint.
// k must be at least 1.
std::vector<TGram> KGrams(const std::vector<TNormToken>& tokens, int k);

// The hashes of `grams`, in order.
std::vector<uint64_t> Hashes(const std::vector<TGram>& grams);

// Winnowing with windows of `window` consecutive hashes: the smallest hash of each window, the
// rightmost when several are equal, kept once for as many windows as it is the smallest of. Every
// run of window + k - 1 tokens that two programs share thus gives both a common fingerprint. With
// fewer hashes than a window, the smallest of them all. window must be at least 1.
std::vector<TFingerprint> Winnow(const std::vector<uint64_t>& hashes, int window);

}  // namespace skladar

#endif  // SKLADAR_SIMILAR_FINGERPRINT_H_
