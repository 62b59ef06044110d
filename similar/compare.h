// SPDX-License-Identifier: MIT
// Comparing a class: each submission's fingerprints, an index from fingerprint to submissions, and
// the pairs that share enough, with their shares and matched regions.
#ifndef SKLADAR_SIMILAR_COMPARE_H_
#define SKLADAR_SIMILAR_COMPARE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "similar/fingerprint.h"
#include "similar/normalize.h"

namespace skladar {

// How submissions are compared.
struct TCompareOptions {
  int k = 5;               // tokens in a k-gram
  int window = 3;          // k-grams in a winnowing window
  double threshold = 0.6;  // the least similarity of a pair that is listed
  int jobs = 1;            // threads
};

// What every student was given, as k-gram hashes, taken out of every comparison.
using TBaseHashes = std::unordered_set<uint64_t>;

// One submission: its name, its text, and what the comparison needs of it.
struct TDocument {
  std::string id;        // as the outputs name it, bytes as given
  bool past = false;     // an earlier year's: compared with the class only
  bool readable = true;  // false: `reason` says why it was not compared
  std::string reason;    // Windows-1250
  bool loaded = true;    // whether the text loaded without an error
  std::string text;
  std::vector<TNormToken> tokens;
  std::vector<TGram> grams;      // every k-gram, in order
  std::vector<uint64_t> prints;  // the winnowed hashes outside the base, distinct and sorted
};

// Normalises `doc.text` and fills the tokens, the k-gram hashes and the fingerprints.
void PrepareDocument(TDocument& doc, const TCompareOptions& opt, const TBaseHashes& base);

// Adds the k-gram hashes of the program `text` to `base`.
void AddBase(std::string_view text, const TCompareOptions& opt, TBaseHashes& base);

// A region found in both: lines of a and lines of b, from 1, first and last included.
struct TMatch {
  int32_t aFirst = 0, aLast = 0, bFirst = 0, bLast = 0;
};

// A pair of submissions, a before b in the documents' order (b is the past one when one is).
struct TPair {
  size_t a = 0, b = 0;
  double aInB = 0;  // the share of a's fingerprints found in b
  double bInA = 0;
  double similarity = 0;  // the larger of the two
  std::vector<TMatch> matches;
};

// Every pair of readable documents whose similarity reaches the threshold and is above 0, with
// its matched regions: pairs of the class, and each of the class with each past one, never two
// past ones. Sorted by similarity, highest first, then by the names of a and b. Only the pairs
// that share a fingerprint are ever looked at, found through an index of the fingerprints.
std::vector<TPair> ComparePairs(const std::vector<TDocument>& docs, const TCompareOptions& opt,
                                const TBaseHashes& base);

// The regions that a and b share, found from their k-grams outside the base, in the order of a.
std::vector<TMatch> MatchRegions(const TDocument& a, const TDocument& b, const TBaseHashes& base);

}  // namespace skladar

#endif  // SKLADAR_SIMILAR_COMPARE_H_
