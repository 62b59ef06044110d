// SPDX-License-Identifier: MIT
#include "similar/compare.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <tuple>
#include <unordered_map>

#include "grading/thread_pool.h"
#include "similar/fingerprint.h"

namespace skladar {

// Turns submissions into sets of fingerprints and lists the pairs that share enough of them, with
// the line ranges that match. AddBase has to fill the base before a document is prepared, and with
// the same k, because base hashes are left out of the prints at that point. ComparePairs then only
// reads the prepared documents: an index from hash to documents gives the candidates, and the
// pairs that reach the threshold get their regions from MatchRegions. That step works on the full
// k-grams, which still include base hashes, so it checks the base again.
void PrepareDocument(TDocument& doc, const TCompareOptions& opt, const TBaseHashes& base) {
  doc.tokens = Normalize(doc.text, &doc.loaded);
  doc.grams = KGrams(doc.tokens, opt.k);
  doc.prints.clear();
  for (const TFingerprint& f : Winnow(Hashes(doc.grams), opt.window)) {
    // The base is taken out after winnowing, so it does not change which k-grams are picked.
    if (base.count(f.hash) == 0) doc.prints.push_back(f.hash);
  }
  std::sort(doc.prints.begin(), doc.prints.end());
  doc.prints.erase(std::unique(doc.prints.begin(), doc.prints.end()), doc.prints.end());
}

// Takes all k-grams, not just winnowed ones, since a submission's windows may pick a hash that the
// base text's own windows would pass over.
void AddBase(std::string_view text, const TCompareOptions& opt, TBaseHashes& base) {
  for (const TGram& g : KGrams(Normalize(text, nullptr), opt.k)) base.insert(g.hash);
}

std::vector<TMatch> MatchRegions(const TDocument& a, const TDocument& b, const TBaseHashes& base) {
  std::unordered_map<uint64_t, const TGram*> inB;
  // emplace keeps the first k-gram of b for a repeated hash, so repeats in a all point at that one
  // place in b.
  for (const TGram& g : b.grams) inB.emplace(g.hash, &g);
  const size_t na = a.tokens.size(), nb = b.tokens.size();
  // The token of b that each token of a is matched with, or -1.
  std::vector<int32_t> partner(na, -1);
  for (const TGram& g : a.grams) {
    auto found = inB.find(g.hash);
    if (found == inB.end() || base.count(g.hash) > 0) continue;
    const TGram& h = *found->second;
    for (int32_t d = 0; d < g.length && d < h.length; ++d) {
      // K-grams overlap, so a token may be offered several partners; the first one stays.
      if (partner[g.position + d] < 0) partner[g.position + d] = h.position + d;
    }
  }
  std::vector<TMatch> out;
  for (size_t t = 0; t < na;) {
    if (partner[t] < 0) {
      ++t;
      continue;
    }
    size_t u = static_cast<size_t>(partner[t]);
    TMatch m{a.tokens[t].firstLine, a.tokens[t].lastLine, b.tokens[u].firstLine,
             b.tokens[u].lastLine};
    for (++t, ++u; t < na && u < nb && partner[t] == static_cast<int32_t>(u) &&
                   a.tokens[t].joinsPrevious && b.tokens[u].joinsPrevious;
         ++t, ++u) {
      m.aFirst = std::min(m.aFirst, a.tokens[t].firstLine);
      m.aLast = std::max(m.aLast, a.tokens[t].lastLine);
      m.bFirst = std::min(m.bFirst, b.tokens[u].firstLine);
      m.bLast = std::max(m.bLast, b.tokens[u].lastLine);
    }
    if (m.aFirst > 0 && m.bFirst > 0) out.push_back(m);
  }
  // Regions that touch on both sides are one.
  std::sort(out.begin(), out.end(), [](const TMatch& x, const TMatch& y) {
    return std::tie(x.aFirst, x.bFirst, x.aLast, x.bLast) <
           std::tie(y.aFirst, y.bFirst, y.aLast, y.bLast);
  });
  std::vector<TMatch> merged;
  for (const TMatch& m : out) {
    if (!merged.empty()) {
      TMatch& last = merged.back();
      // Sorting put aFirst in order, so only b's range needs testing from both ends. With a 1-3, b
      // 10-12 as the last region, a 4-5, b 8-9 touches it on both sides and the result is a 1-5, b
      // 8-12.
      if (m.aFirst <= last.aLast + 1 && m.bFirst <= last.bLast + 1 && m.bLast + 1 >= last.bFirst) {
        last.aLast = std::max(last.aLast, m.aLast);
        last.bFirst = std::min(last.bFirst, m.bFirst);
        last.bLast = std::max(last.bLast, m.bLast);
        continue;
      }
    }
    merged.push_back(m);
  }
  return merged;
}

namespace {

using TIndex = std::unordered_map<uint64_t, std::vector<uint32_t>>;

// The pairs of document `a` with the documents after it that reach the threshold.
void ComparePairsOf(const std::vector<TDocument>& docs, size_t a, const TIndex& index,
                    const TCompareOptions& opt, const TBaseHashes& base, std::vector<TPair>& out) {
  const TDocument& da = docs[a];
  if (!da.readable || da.past || da.prints.empty()) return;
  // How many fingerprints of a each later document shares, counted only for those that share one.
  std::unordered_map<uint32_t, uint32_t> shared;
  for (uint64_t h : da.prints) {
    // The lookup cannot miss, because ComparePairs indexed all prints of each readable document.
    const std::vector<uint32_t>& having = index.find(h)->second;
    for (auto it = std::upper_bound(having.begin(), having.end(), static_cast<uint32_t>(a));
         it != having.end(); ++it) {
      ++shared[*it];
    }
  }
  for (auto [b, count] : shared) {
    TPair p;
    p.a = a;
    p.b = b;
    // With 3 shared prints out of 4 in a and 12 in b, the shares are 0.75 and 0.25 and the
    // similarity is 0.75, so a small program copied into a large one still ranks high. Neither
    // size is 0, as both documents hold a shared print.
    p.aInB = static_cast<double>(count) / da.prints.size();
    p.bInA = static_cast<double>(count) / docs[b].prints.size();
    p.similarity = std::max(p.aInB, p.bInA);
    if (p.similarity < opt.threshold) continue;
    p.matches = MatchRegions(da, docs[b], base);
    out.push_back(std::move(p));
  }
}

}  // namespace

std::vector<TPair> ComparePairs(const std::vector<TDocument>& docs, const TCompareOptions& opt,
                                const TBaseHashes& base) {
  // The index: each fingerprint to the documents that have it, in the documents' order.
  TIndex index;
  for (size_t d = 0; d < docs.size(); ++d) {
    if (!docs[d].readable) continue;
    // Going through d upwards keeps each list sorted, which the upper_bound in ComparePairsOf
    // relies on.
    for (uint64_t h : docs[d].prints) index[h].push_back(static_cast<uint32_t>(d));
  }
  std::vector<std::vector<TPair>> found(docs.size());
  std::atomic<bool> outOfMemory{false};
  ParallelFor(docs.size(), opt.jobs, [&](size_t a) {
    try {
      // Each call writes only to its own found[a] and the index is no longer changed, so no lock
      // is needed.
      ComparePairsOf(docs, a, index, opt, base, found[a]);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
  });
  if (outOfMemory) throw std::bad_alloc();

  std::vector<TPair> pairs;
  for (std::vector<TPair>& f : found) {
    for (TPair& p : f) pairs.push_back(std::move(p));
  }
  // The positions a and b settle the last ties, so the order depends neither on the threads nor on
  // the hash map's iteration order.
  std::sort(pairs.begin(), pairs.end(), [&](const TPair& x, const TPair& y) {
    if (x.similarity != y.similarity) return x.similarity > y.similarity;
    return std::tie(docs[x.a].id, docs[x.b].id, x.a, x.b) <
           std::tie(docs[y.a].id, docs[y.b].id, y.a, y.b);
  });
  return pairs;
}

}  // namespace skladar
