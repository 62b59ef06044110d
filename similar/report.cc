// SPDX-License-Identifier: MIT
#include "similar/report.h"

#include <cstdio>

#include "grading/code_page.h"
#include "grading/formats/csv.h"
#include "grading/formats/json_writer.h"

namespace skladar {

namespace {

// Renders the result of a similarity check as a text table, CSV, JSON or an HTML page, each built
// in memory and returned as one string. A pair names its two sides by index into `docs`, and the
// indexes are not checked, so `docs` must be the vector the pairs were made from, in the same
// order. Readable documents are named only through their pairs, while unreadable ones get an entry
// of their own. Small helpers turn numbers, line ranges and names into strings; CSV, JSON and HTML
// then escape the names in their own way.
std::string Share(double x) {
  char buf[32];
  // The decimal sign follows LC_NUMERIC. CSV and JSON need a point: with a comma, 0,8531 would
  // fill two CSV columns and break the JSON number.
  std::snprintf(buf, sizeof buf, "%.4f", x);
  return buf;
}

// Rounds to a whole percent for the HTML page: 0.254 gives "25 %" and 0.996 gives "100 %".
std::string Percent(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f %%", x * 100);
  return buf;
}

// Both ends are inclusive: 7 and 7 give "7", 7 and 12 give "7-12".
std::string Range(int32_t first, int32_t last) {
  return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

// The result is UTF-8 but not escaped, so it must still pass through the escaping of the format it
// goes into.
std::string Name(const TDocument& d) { return BytesToUtf8(d.id); }

// Escapes `text` for HTML; control characters other than a tab become U+FFFD.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, the bytes of a multi-byte UTF-8 character are negative; compared as
    // they are, they would pass for control characters and be replaced.
    unsigned char c = static_cast<unsigned char>(ch);
    switch (ch) {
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
        // Line feeds and carriage returns are replaced too, so text of several lines has to be
        // split before it comes here, as CodeTable does.
        if ((c < 0x20 && ch != '\t') || c == 0x7F) {
          out += "\xEF\xBF\xBD";
        } else {
          out += ch;
        }
    }
  }
  return out;
}

}  // namespace

std::string FormatSimilarText(const std::vector<TDocument>& docs, const std::vector<TPair>& pairs) {
  std::string out = "similarity  a_in_b  b_in_a  a  b\n";
  for (const TPair& p : pairs) {
    // Four spaces and a share of six characters ("0.8531") fill the ten columns of the heading
    // "similarity"; the names stand last, where their length shifts no number.
    out += "    " + Share(p.similarity) + "  " + Share(p.aInB) + "  " + Share(p.bInA) + "  " +
           Name(docs[p.a]) + "  " + Name(docs[p.b]) + "\n";
    for (const TMatch& m : p.matches) {
      out +=
          "            a: " + Range(m.aFirst, m.aLast) + "  b: " + Range(m.bFirst, m.bLast) + "\n";
    }
  }
  for (const TDocument& d : docs) {
    if (!d.readable) out += Name(d) + ": ni primerjana (" + Cp1250ToUtf8(d.reason) + ")\n";
  }
  return out;
}

std::string FormatSimilarCsv(const std::vector<TDocument>& docs, const std::vector<TPair>& pairs) {
  std::string out = "a,b,similarity,a_in_b,b_in_a\n";
  for (const TPair& p : pairs) {
    AppendCsvField(out, Name(docs[p.a]));
    out += ',';
    AppendCsvField(out, Name(docs[p.b]));
    // Shares hold no comma or quote, so only the names go through AppendCsvField.
    out += ',' + Share(p.similarity) + ',' + Share(p.aInB) + ',' + Share(p.bInA) + '\n';
  }
  for (const TDocument& d : docs) {
    if (d.readable) continue;
    AppendCsvField(out, Name(d));
    // Four commas after the name leave the other four of the five columns empty.
    out += ",,,,\n";
  }
  return out;
}

std::string FormatSimilarJson(const std::vector<TDocument>& docs, const std::vector<TPair>& pairs) {
  std::string out = "[";
  bool first = true;
  // Both loops below open their objects through this, so they share `first`: the comma goes before
  // each object but the very first, even when there are no pairs and an unread submission begins
  // the list.
  auto start = [&] {
    out += first ? "\n  {" : ",\n  {";
    first = false;
  };
  for (const TPair& p : pairs) {
    start();
    out += "\"a\": ";
    AppendJsonString(out, Name(docs[p.a]));
    out += ", \"b\": ";
    AppendJsonString(out, Name(docs[p.b]));
    out += ", \"similarity\": " + Share(p.similarity) + ", \"a_in_b\": " + Share(p.aInB) +
           ", \"b_in_a\": " + Share(p.bInA) + ", \"matches\": [";
    for (size_t i = 0; i < p.matches.size(); ++i) {
      const TMatch& m = p.matches[i];
      // The std::string in the middle is needed: the conditional yields a plain character pointer,
      // and two of those cannot be added.
      out += (i > 0 ? ", " : "") + std::string("{\"a\": [") + std::to_string(m.aFirst) + ", " +
             std::to_string(m.aLast) + "], \"b\": [" + std::to_string(m.bFirst) + ", " +
             std::to_string(m.bLast) + "]}";
    }
    out += "]}";
  }
  for (const TDocument& d : docs) {
    if (d.readable) continue;
    start();
    out += "\"a\": ";
    AppendJsonString(out, Name(d));
    out += ", \"b\": null, \"similarity\": null, \"a_in_b\": null, \"b_in_a\": null, "
           "\"matches\": [], \"error\": ";
    AppendJsonString(out, Cp1250ToUtf8(d.reason));
    out += "}";
  }
  // With no object written the list closes on the same line, as "[]".
  out += first ? "]\n" : "\n]\n";
  return out;
}

namespace {

// Must equal the number of .m0 to .m5 rules in kStyle. Matches take colours by index modulo this,
// so the seventh (index 6) is m0 again.
constexpr int kColours = 6;

// Class m draws the stripe beside a matched row, and m0 to m5 give its colour. The backgrounds are
// not tied to table rows, so the spans of the key get them too.
constexpr char kStyle[] =
    "body{font-family:system-ui,sans-serif;margin:1.5em;color:#1b1b1b;background:#fff}"
    "h1{font-size:1.5em}h2{font-size:1.15em;margin-top:2em;border-top:1px solid #ccc;"
    "padding-top:1em}table.list{border-collapse:collapse}"
    ".list th,.list td{border:1px solid #bbb;padding:.25em .6em;text-align:left}"
    ".list td.num{text-align:right;font-variant-numeric:tabular-nums}"
    ".sides{display:flex;gap:1em;align-items:flex-start}.side{flex:1;min-width:0}"
    ".side h3{font-size:1em;font-family:monospace;word-break:break-all}"
    "table.code{border-collapse:collapse;width:100%;font-family:monospace;font-size:.9em}"
    ".code td{padding:0 .5em;vertical-align:top}.code td.n{color:#555;text-align:right;"
    "user-select:none;width:3em;border-right:1px solid #ccc}"
    ".code td.t{white-space:pre-wrap;word-break:break-all;tab-size:8}"
    ".code tr.m td.t{border-left:4px solid}"
    ".m0{background:#ffe2a8}.code tr.m0 td.t{border-left-color:#c98a00}"
    ".m1{background:#cfe8ff}.code tr.m1 td.t{border-left-color:#2a72c4}"
    ".m2{background:#d6f5d0}.code tr.m2 td.t{border-left-color:#3d8b2f}"
    ".m3{background:#f5d4ec}.code tr.m3 td.t{border-left-color:#a8368c}"
    ".m4{background:#e3dcff}.code tr.m4 td.t{border-left-color:#5b46b8}"
    ".m5{background:#d2f1ee}.code tr.m5 td.t{border-left-color:#22867b}"
    ".key span{display:inline-block;padding:0 .4em;margin-right:.3em}"
    "@media print{h2{page-break-before:always}}";

// The rows of one side: each line of `text` with its number, marked by the first match that holds
// it (`first` and `last` give the matches' lines on this side).
std::string CodeTable(const std::string& text, const std::vector<TMatch>& matches, bool sideA) {
  // Each `row` below is a view into this string, which must stay unchanged while the loop runs.
  std::string utf8 = BytesToUtf8(text);
  std::string out = "<table class=\"code\">\n";
  size_t start = 0;
  int32_t line = 1;
  while (start < utf8.size() || line == 1) {
    size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    std::string_view row(utf8.data() + start, end - start);
    // Drops the carriage return of a CRLF line end, which Escape would otherwise show as U+FFFD.
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    int mark = -1;
    // Where matches overlap, the lowest index wins. The colour comes from the match's index, not
    // from its lines, so a region has the same colour on both sides and in the key.
    for (size_t i = 0; i < matches.size() && mark < 0; ++i) {
      int32_t first = sideA ? matches[i].aFirst : matches[i].bFirst;
      int32_t last = sideA ? matches[i].aLast : matches[i].bLast;
      if (line >= first && line <= last) mark = static_cast<int>(i % kColours);
    }
    out += mark >= 0 ? "<tr class=\"m m" + std::to_string(mark) + "\">" : std::string("<tr>");
    out += "<td class=\"n\">" + std::to_string(line) + "</td><td class=\"t\">" + Escape(row) +
           "</td></tr>\n";
    start = end + 1;
    ++line;
    if (end == utf8.size()) break;
  }
  return out + "</table>\n";
}

}  // namespace

std::string FormatSimilarHtml(const std::vector<TDocument>& docs, const std::vector<TPair>& pairs,
                              const TCompareOptions& opt) {
  // Counts every document that was read, those from past folders included, whether or not it is in
  // a pair.
  size_t compared = 0;
  for (const TDocument& d : docs) compared += d.readable ? 1 : 0;
  // The policy blocks scripts, images and other loads; 'unsafe-inline' for styles is what lets the
  // style block below apply.
  std::string out = "<!DOCTYPE html>\n<html lang=\"sl\">\n<head>\n<meta charset=\"utf-8\">\n"
                    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                    "style-src 'unsafe-inline'\">\n"
                    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                    "<title>Podobnost oddaj</title>\n<style>";
  out += kStyle;
  // The literal is split before "ev" because a hex escape takes in every hex digit that follows:
  // unsplit, \xBE would swallow the "e".
  out += "</style>\n</head>\n<body>\n<h1>Podobnost oddaj</h1>\n<p>Primerjanih oddaj: " +
         std::to_string(compared) + ". Parov s podobnostjo vsaj " + Percent(opt.threshold) + ": " +
         std::to_string(pairs.size()) + ". Nastavitve: k = " + std::to_string(opt.k) +
         ", okno = " + std::to_string(opt.window) +
         ". Podobnost je dele\xC5\xBE prstnih odtisov ene oddaje, ki jih najdemo v drugi "
         "(ve\xC4\x8Dji od obeh dele\xC5\xBE"
         "ev).</p>\n";
  if (!pairs.empty()) {
    out += "<table class=\"list\">\n<tr><th>#</th><th>a</th><th>b</th><th>podobnost</th>"
           "<th>a v b</th><th>b v a</th></tr>\n";
    for (size_t i = 0; i < pairs.size(); ++i) {
      const TPair& p = pairs[i];
      // Numbers start at 1. The link target "par-N" must be built in the same way as the section's
      // id in the loop further down.
      std::string n = std::to_string(i + 1);
      out += "<tr><td class=\"num\"><a href=\"#par-" + n + "\">" + n + "</a></td><td>" +
             Escape(Name(docs[p.a])) + "</td><td>" + Escape(Name(docs[p.b])) +
             "</td><td class=\"num\">" + Percent(p.similarity) + "</td><td class=\"num\">" +
             Percent(p.aInB) + "</td><td class=\"num\">" + Percent(p.bInA) + "</td></tr>\n";
    }
    out += "</table>\n";
  }
  bool anyUnread = false;
  for (const TDocument& d : docs) {
    if (d.readable) continue;
    // The heading and the list are opened at the first unread submission, so a class that was read
    // in full shows neither; `anyUnread` then decides whether the list is closed.
    if (!anyUnread)
      out += "<h2>Oddaje, ki jih ni bilo mogo\xC4\x8D"
             "e prebrati</h2>\n<ul>\n";
    anyUnread = true;
    out += "<li>" + Escape(Name(d)) + ": " + Escape(Cp1250ToUtf8(d.reason)) + "</li>\n";
  }
  if (anyUnread) out += "</ul>\n";
  for (size_t i = 0; i < pairs.size(); ++i) {
    const TPair& p = pairs[i];
    std::string n = std::to_string(i + 1);
    out += "<section id=\"par-" + n + "\">\n<h2>" + n + ". " + Escape(Name(docs[p.a])) + " in " +
           Escape(Name(docs[p.b])) + ": " + Percent(p.similarity) + "</h2>\n<p>" + Percent(p.aInB) +
           " oddaje a najdemo v b, " + Percent(p.bInA) +
           " oddaje b v a.</p>\n<p class=\"key\">Ujemanja (vrstice a ~ vrstice b): ";
    for (size_t m = 0; m < p.matches.size(); ++m) {
      // The same index and modulus as in CodeTable, so that the key matches the marked rows.
      out += "<span class=\"m" + std::to_string(m % kColours) + "\">" +
             Range(p.matches[m].aFirst, p.matches[m].aLast) + " ~ " +
             Range(p.matches[m].bFirst, p.matches[m].bLast) + "</span>";
    }
    if (p.matches.empty()) out += "ni jih";
    out += "</p>\n<div class=\"sides\">\n";
    // Both sides get the same matches in the same order; `sideA` picks the document here and the
    // line fields in CodeTable.
    for (bool sideA : {true, false}) {
      const TDocument& d = docs[sideA ? p.a : p.b];
      out += "<div class=\"side\"><h3>" + std::string(sideA ? "a: " : "b: ") + Escape(Name(d)) +
             (d.loaded ? "" : " (se ne nalo\xC5\xBEi)") + "</h3>\n" +
             CodeTable(d.text, p.matches, sideA) + "</div>\n";
    }
    out += "</div>\n</section>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace skladar
