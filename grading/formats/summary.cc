// SPDX-License-Identifier: MIT
#include "grading/formats/summary.h"

#include <algorithm>
#include <utility>

#include "grading/code_page.h"
#include "text/instruction.h"

namespace skladar {

namespace {

// Collects the results of a class one at a time and writes them as an HTML page. Add updates
// counters, a histogram, message counts and a short list of the longest runs, and keeps no whole
// result. Html only reads these and the exercise, so it can be called at any point, even before
// the first Add. Cell and the table rows take finished HTML, so text from outside goes through
// HtmlEscape first.
constexpr size_t kBins = 11;
// The most different messages counted for one test; later new ones are not told apart.
constexpr size_t kMessagesPerTest = 256;
// The rows of the tables of failed tests and of long runs.
constexpr size_t kRows = 10;

// The style is part of the page because its content policy allows inline styles and nothing
// loaded.
constexpr char kStyle[] =
    "body{font-family:sans-serif;margin:2em;color:#222;max-width:60em}"
    "h1{font-size:1.5em}h2{font-size:1.15em;margin-top:1.6em}"
    "table{border-collapse:collapse}td,th{padding:.2em .6em;text-align:left;"
    "border-bottom:1px solid #ddd;vertical-align:top}td.n,th.n{text-align:right}"
    "td:first-child{white-space:nowrap}"
    ".bar{background:#3b6fb6;height:1em;display:inline-block;vertical-align:middle}"
    ".bars td{border:0;padding:.1em .6em}"
    ".text{white-space:pre-wrap;background:#f4f4f4;padding:.6em}";

std::string Percent(size_t part, size_t whole) {
  if (whole == 0) return "0 %";
  // Adding half of the whole rounds to the nearest percent: 2 of 3 gives (200 + 1) / 3 = 67.
  return std::to_string((part * 100 + whole / 2) / whole) + " %";
}

// A bar `part` of `whole` long, at most 20em.
std::string Bar(size_t part, size_t whole) {
  // The length is worked out in tenths of an em with whole numbers: 1 of 3 gives 66, written as
  // 6.6em.
  size_t tenths = whole == 0 ? 0 : part * 200 / whole;
  return "<span class=\"bar\" style=\"width:" + std::to_string(tenths / 10) + "." +
         std::to_string(tenths % 10) + "em\"></span>";
}

// The content is not escaped here, because some callers pass markup such as a bar.
std::string Cell(const std::string& html, bool number = false) {
  return std::string(number ? "<td class=\"n\">" : "<td>") + html + "</td>";
}

}  // namespace

std::string HtmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // A single pass over the input means that the & of a reference just written is not escaped
  // again.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Only a reference to the exercise is kept, so it must outlive this object. The vectors get one
// entry for each test now, and Html indexes them by test without a check.
TClassSummary::TClassSummary(const TExercise& ex)
    : ex(ex),
      bins(kBins),
      passed(ex.tests.size()),
      failed(ex.tests.size()),
      messages(ex.tests.size()) {}

void TClassSummary::Add(const TSubmissionResult& r) {
  ++submissions;
  if (r.unreadable) ++unreadable;
  scoreSum += r.score;
  // With 10 points possible, 7 falls in bin 7; 99 of 100 gives 990 / 100 = 9, so rounding down
  // keeps it out of the bin for full marks. A highest score of 0 counts as full marks and avoids a
  // division by zero. The product is taken in 64 bits so that a large score does not overflow.
  size_t bin =
      r.maxScore <= 0 ? kBins - 1 : static_cast<size_t>(int64_t{r.score} * 10 / r.maxScore);
  ++bins[std::min(bin, kBins - 1)];
  int64_t steps = 0;
  for (size_t i = 0; i < r.tests.size() && i < passed.size(); ++i) {
    const TTestResult& t = r.tests[i];
    // Steps are added before the check for a pass, so the total covers passed tests too.
    steps += t.steps;
    if (t.status == TTestStatus::kPassed) {
      ++passed[i];
      continue;
    }
    ++failed[i];
    auto it = messages[i].find(t.message);
    if (it != messages[i].end()) {
      // A message already known is still counted once the map is full; only new ones are left out.
      ++it->second;
    } else if (messages[i].size() < kMessagesPerTest) {
      messages[i].emplace(t.message, 1);
    }
  }
  std::string who = BytesToUtf8(r.id.empty() ? r.submission : r.id);
  // The size is checked first, so back() is not called on an empty list. Once the list is full, a
  // run must be strictly longer than the shortest one kept to get in.
  if (longest.size() < kRows || steps > longest.back().steps) {
    TLongRun run{steps, std::move(who)};
    // The list is sorted downwards, and upper_bound puts a run after those with equal steps, so
    // ties stay in the order they were added.
    auto at =
        std::upper_bound(longest.begin(), longest.end(), run,
                         [](const TLongRun& a, const TLongRun& b) { return a.steps > b.steps; });
    longest.insert(at, std::move(run));
    if (longest.size() > kRows) longest.pop_back();
  }
}

std::string TClassSummary::Html() const {
  int64_t maxScore = 0;
  for (const TExerciseTest& t : ex.tests) maxScore += t.points;
  std::string title = HtmlEscape(ex.name + (ex.title.empty() ? "" : " - " + ex.title));
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"sl\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
      "'unsafe-inline'\">\n<title>Razred: " +
      title + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n";
  if (!ex.text.empty()) out += "<p class=\"text\">" + HtmlEscape(ex.text) + "</p>\n";

  out += "<h2>Parametri naloge</h2>\n<table>\n";
  // Neither the name nor the value is escaped here; callers do that for text that is not fixed.
  auto row = [&](const std::string& name, const std::string& value) {
    out += "<tr><th>" + name + "</th>" + Cell(value) + "</tr>\n";
  };
  row("Testov", std::to_string(ex.tests.size()));
  row("Najve\xC4\x8D to\xC4\x8Dk", std::to_string(maxScore));
  row("Najve\xC4\x8D korakov", std::to_string(ex.maxSteps));
  if (!ex.referenceName.empty())
    row("Referen\xC4\x8Dni program", HtmlEscape(BytesToUtf8(ex.referenceName)));
  for (const TScoreRule& r : ex.rules) {
    row("Pravilo", HtmlEscape(std::string(OpInfo(r.opcode)->display)) + ": " +
                       std::to_string(r.percent) + " % to\xC4\x8Dk");
  }
  size_t hidden = 0;
  for (const TExerciseTest& t : ex.tests) hidden += t.visibility != TVisibility::kVisible;
  row("Skritih testov", std::to_string(hidden));
  row("Oddaj", std::to_string(submissions));
  row("Neberljivih oddaj", std::to_string(unreadable));
  std::string mean = "-";
  if (submissions > 0) {
    // The mean is rounded to a tenth in whole numbers: 20 points over 3 submissions give (200 + 1)
    // / 3 = 67, shown as 6,7 with a decimal comma.
    int64_t tenths =
        (scoreSum * 10 + static_cast<int64_t>(submissions) / 2) / static_cast<int64_t>(submissions);
    mean = std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
  }
  row("Povpre\xC4\x8Dna ocena", mean + " / " + std::to_string(maxScore));
  out += "</table>\n";

  out += "<h2>Porazdelitev ocen</h2>\n<table class=\"bars\">\n";
  // Bars here are drawn relative to the fullest bin, while those of the tests below are relative
  // to all submissions. There are always kBins entries, so the maximum exists.
  size_t most = *std::max_element(bins.begin(), bins.end());
  for (size_t b = 0; b < kBins; ++b) {
    std::string range =
        b + 1 == kBins ? "100 %"
                       : std::to_string(b * 10) + "&ndash;" + std::to_string(b * 10 + 9) + " %";
    out += "<tr>" + Cell(range, true) + Cell(Bar(bins[b], most)) +
           Cell(std::to_string(bins[b]), true) + "</tr>\n";
  }
  out += "</table>\n";

  out += "<h2>Uspe\xC5\xA1nost po testih</h2>\n<table class=\"bars\">\n";
  for (size_t i = 0; i < ex.tests.size(); ++i) {
    out += "<tr>" + Cell(HtmlEscape(ex.tests[i].name)) + Cell(Bar(passed[i], submissions)) +
           Cell(Percent(passed[i], submissions), true) + "</tr>\n";
  }
  out += "</table>\n";

  std::vector<size_t> order(ex.tests.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indexes are sorted instead of the tests, and a stable sort leaves tests with equal failures in
  // the exercise's order.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return failed[a] > failed[b]; });
  out += "<h2>Najpogosteje neopravljeni testi</h2>\n<table>\n<tr><th>Test</th><th "
         "class=\"n\">Neopravljen</th><th>Najpogostej\xC5\xA1"
         "e sporo\xC4\x8Dilo</th></tr>\n";
  // The order is by falling count, so the first test without failures ends the table.
  for (size_t k = 0; k < order.size() && k < kRows && failed[order[k]] > 0; ++k) {
    size_t i = order[k];
    const std::pair<const std::string, size_t>* top = nullptr;
    for (const auto& m : messages[i]) {
      // The map is sorted by message, so of equally common messages the first in that order is
      // shown.
      if (top == nullptr || m.second > top->second) top = &m;
    }
    std::string message = top == nullptr ? std::string()
                                         : HtmlEscape(Cp1250ToUtf8(top->first)) + " (" +
                                               std::to_string(top->second) + "&times;)";
    out += "<tr>" + Cell(HtmlEscape(ex.tests[i].name)) +
           Cell(std::to_string(failed[i]) + " (" + Percent(failed[i], submissions) + ")", true) +
           Cell(message) + "</tr>\n";
  }
  out += "</table>\n";

  out += "<h2>Najdalj\xC5\xA1"
         "e izvajanje</h2>\n<table>\n<tr><th>Oddaja</th><th "
         "class=\"n\">Korakov na vseh testih</th></tr>\n";
  for (const TLongRun& r : longest) {
    out += "<tr>" + Cell(HtmlEscape(r.who)) + Cell(std::to_string(r.steps), true) + "</tr>\n";
  }
  out += "</table>\n</body>\n</html>\n";
  return out;
}

}  // namespace skladar
