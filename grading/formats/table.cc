// SPDX-License-Identifier: MIT
#include "grading/formats/table.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "grading/code_page.h"

namespace skladar {

namespace {

// The width of UTF-8 text in characters.
size_t Width(const std::string& text) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes of č count
  // as one.
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

void Pad(std::string& out, const std::string& text, size_t width, bool right) {
  size_t w = Width(text);
  // Text wider than the column is neither cut nor padded. The comparison comes first because the
  // unsigned subtraction would otherwise wrap to a huge number.
  std::string fill(width > w ? width - w : 0, ' ');
  out += right ? fill + text : text + fill;
}

}  // namespace

// Works in two passes, since a column's width is known only after all rows have been made.
std::string FormatTable(const TExercise& ex, const std::vector<TSubmissionResult>& results) {
  std::vector<std::string> header = {"submission", "score", "max_score"};
  for (const TExerciseTest& t : ex.tests) header.push_back(t.name);
  std::vector<std::vector<std::string>> rows;
  for (const TSubmissionResult& r : results) {
    std::vector<std::string> row = {BytesToUtf8(r.submission), std::to_string(r.score),
                                    std::to_string(r.maxScore)};
    for (const TTestResult& t : r.tests) row.push_back(std::to_string(t.score));
    rows.push_back(std::move(row));
  }
  std::vector<size_t> widths;
  for (const std::string& h : header) widths.push_back(Width(h));
  for (const auto& row : rows) {
    // widths has one entry for each header cell, so a result must not hold more tests than the
    // exercise.
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], Width(row[c]));
  }
  std::string out;
  // Header and rows share this function and the same widths, which keeps them aligned; two spaces
  // separate the columns.
  auto line = [&](const std::vector<std::string>& cells, bool isHeader) {
    for (size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) out += "  ";
      bool last = c + 1 == cells.size();
      if (c == 0 || isHeader) {
        // Names to the left; a header cell above a number to the right, as its numbers are.
        if (c == 0 && last) {
          out += cells[c];
        } else {
          Pad(out, cells[c], widths[c], c > 0);
        }
      } else {
        // Numbers are padded on the left so that their last digits line up.
        Pad(out, cells[c], widths[c], true);
      }
    }
    out += '\n';
  };
  line(header, true);
  for (const auto& row : rows) line(row, false);
  return out;
}

}  // namespace skladar
