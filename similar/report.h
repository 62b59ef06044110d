// SPDX-License-Identifier: MIT
// The outputs of a similarity check: a table, CSV, JSON and a page for the teacher to show.
#ifndef SKLADAR_SIMILAR_REPORT_H_
#define SKLADAR_SIMILAR_REPORT_H_

#include <string>
#include <vector>

#include "similar/compare.h"

namespace skladar {

// Every output lists `pairs` in their order and then, one each, the submissions that were not
// read, with the reason. Names and texts are UTF-8 (bytes that are not become Windows-1250's
// characters); shares are written with four decimals.

// A table: the header "similarity  a_in_b  b_in_a  a  b", a line for each pair and under it the
// matched lines, then "a: not read (reason)" lines.
std::string FormatSimilarText(const std::vector<TDocument>& docs, const std::vector<TPair>& pairs);

// The header "a,b,similarity,a_in_b,b_in_a", a row for each pair and a row with the name alone for
// each submission not read. Fields are quoted and neutralised as in the class form's CSV.
std::string FormatSimilarCsv(const std::vector<TDocument>& docs, const std::vector<TPair>& pairs);

// A JSON list of {"a", "b", "similarity", "a_in_b", "b_in_a", "matches"}, matches being
// [{"a": [first, last], "b": [first, last]}]; a submission not read has "b" and the shares null,
// no matches and its reason in "error".
std::string FormatSimilarJson(const std::vector<TDocument>& docs, const std::vector<TPair>& pairs);

// One self-contained HTML page (no script, nothing fetched: its content security policy forbids
// it): the settings, the list of pairs, the submissions not read, and each pair side by side with
// line numbers and the matched regions marked in matching colours. Every name and text that
// students wrote is escaped.
std::string FormatSimilarHtml(const std::vector<TDocument>& docs, const std::vector<TPair>& pairs,
                              const TCompareOptions& opt);

}  // namespace skladar

#endif  // SKLADAR_SIMILAR_REPORT_H_
