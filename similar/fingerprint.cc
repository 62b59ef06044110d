// SPDX-License-Identifier: MIT
#include "similar/fingerprint.h"

#include <algorithm>
#include <deque>

namespace skladar {

namespace {

// A mixing function with good avalanche (splitmix64's finaliser).
uint64_t Mix(uint64_t x) {
  // Each step can be undone modulo 2^64 (the multipliers are odd), so different inputs give
  // different outputs.
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return x;
}

}  // namespace

std::vector<TGram> KGrams(const std::vector<TNormToken>& tokens, int k) {
  std::vector<TGram> out;
  if (k < 1) return out;
  std::vector<uint64_t> codes(tokens.size());
  // Mix turns 0 into 0; adding 1 keeps a zero code away from that.
  for (size_t i = 0; i < tokens.size(); ++i) codes[i] = Mix(tokens[i].Code() + 1);
  for (size_t start = 0; start < tokens.size();) {
    size_t end = start + 1;
    while (end < tokens.size() && tokens[end].joinsPrevious) ++end;
    // With k 5, a chain of 7 tokens gives 3 k-grams of width 5, and a chain of 2 gives one of
    // width 2.
    size_t width = std::min(end - start, static_cast<size_t>(k));
    for (size_t i = start; i + width <= end; ++i) {
      uint64_t h = 0x9E3779B97F4A7C15ull;
      // Each token is mixed into the result so far, so the order of tokens counts, while their
      // place in the program does not.
      for (size_t j = 0; j < width; ++j) h = Mix(h ^ codes[i + j]) + j;
      out.push_back({h, static_cast<int32_t>(i), static_cast<int32_t>(width)});
    }
    start = end;
  }
  return out;
}

std::vector<uint64_t> Hashes(const std::vector<TGram>& grams) {
  std::vector<uint64_t> out;
  out.reserve(grams.size());
  for (const TGram& g : grams) out.push_back(g.hash);
  return out;
}

std::vector<TFingerprint> Winnow(const std::vector<uint64_t>& hashes, int window) {
  std::vector<TFingerprint> out;
  if (hashes.empty() || window < 1) return out;
  size_t w = std::min(hashes.size(), static_cast<size_t>(window));
  // The candidates of the current window, their hashes increasing from the front.
  std::deque<size_t> queue;
  size_t last = hashes.size();  // the position kept last, none yet
  for (size_t i = 0; i < hashes.size(); ++i) {
    while (!queue.empty() && hashes[queue.back()] >= hashes[i]) queue.pop_back();
    queue.push_back(i);
    // The window covers i - w + 1 to i and moves by one, so at most one candidate expires per
    // step.
    if (queue.front() + w <= i) queue.pop_front();
    // Compares positions, not hashes, so equal hashes at different places are kept separately. For
    // {9, 3, 7} and window 4, w is 3, only i = 2 completes a window, and {3, 1} is kept.
    if (i + 1 >= w && queue.front() != last) {
      last = queue.front();
      out.push_back({hashes[last], static_cast<int32_t>(last)});
    }
  }
  return out;
}

}  // namespace skladar
