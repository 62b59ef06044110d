// SPDX-License-Identifier: MIT
#include "lsp/format.h"

#include <algorithm>
#include <vector>

namespace skladar::lsp {

namespace {

// One line's parts as formatted: its labels, its code, its comment.
struct TLine {
  std::string labels;
  std::string code;
  std::string comment;
  // Set when neither a label nor code stands before the comment; such a line keeps its indent and
  // has no say in the comment column.
  bool commentOnly = false;
  std::string indent;  // of a line holding only a comment, kept
};

bool TouchesLeft(TTok kind) { return kind == TTok::kClose || kind == TTok::kColon; }

// A comment token runs to the line break, so blanks at the line's end belong to it and are cut
// here.
std::string TrimRight(std::string s) {
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\v' || s.back() == '\f')) {
    s.pop_back();
  }
  return s;
}

}  // namespace

// An invalid byte counts as one character, just as NextChar steps over it.
size_t CharacterCount(const std::string& text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size();) {
    NextChar(text, i);
    ++n;
  }
  return n;
}

// First sorts each line's tokens into labels, code and comment, then finds the shared comment
// column, then writes the lines out with their own breaks.
std::string FormatText(const TDocument& doc, const TOutline& outline) {
  const std::string& utf8 = doc.Utf8();
  std::vector<TLine> lines(doc.LineCount());
  auto text = [&](const TTokenAt& t) {
    // Both ends are converted separately, since a token can be longer in UTF-8 than in
    // Windows-1250.
    size_t from = doc.Utf8Offset(t.offset);
    return utf8.substr(from, doc.Utf8Offset(t.offset + t.length) - from);
  };
  const auto& toks = outline.tokens;
  for (size_t i = 0; i < toks.size();) {
    size_t lineIndex = static_cast<size_t>(toks[i].line - 1);
    TLine& line = lines[std::min(lineIndex, lines.size() - 1)];
    size_t end = i;
    while (end < toks.size() && toks[end].line == toks[i].line) ++end;
    size_t k = i;
    // The labels that open the line.
    while (k + 1 < end && toks[k].kind == TTok::kName && toks[k + 1].kind == TTok::kColon) {
      if (!line.labels.empty()) line.labels += ' ';
      line.labels += text(toks[k]) + ":";
      k += 2;
    }
    const TTokenAt* prev = nullptr;
    for (; k < end; ++k) {
      const TTokenAt& t = toks[k];
      if (t.kind == TTok::kComment) {
        line.comment = TrimRight(text(t));
        if (line.labels.empty() && line.code.empty()) {
          line.commentOnly = true;
          size_t start = doc.LineStart(lineIndex);
          line.indent = utf8.substr(start, doc.Utf8Offset(t.offset) - start);
        }
        continue;
      }
      // Spacing is rebuilt from the token kinds alone: "push ( 1 )" becomes "push(1)", while "dup
      // dup" keeps one space.
      bool glue = prev != nullptr && (TouchesLeft(t.kind) || prev->kind == TTok::kOpen ||
                                      (t.kind == TTok::kOpen && prev->kind == TTok::kName));
      if (prev != nullptr && !glue) line.code += ' ';
      line.code += text(t);
      prev = &t;
    }
    i = end;
  }

  auto codeOf = [](const TLine& l) {
    std::string s = l.labels;
    if (!l.code.empty()) {
      // "loop:" is padded from 5 to 8 columns; "counter:" already fills 8, so its code follows
      // after a single space.
      if (s.size() + 1 > kCodeColumn) {
        s += ' ';
      } else {
        s.resize(kCodeColumn, ' ');
      }
      s += l.code;
    }
    return s;
  };
  // The comment column: past the longest code that a comment follows, to a multiple of four.
  size_t longest = 0;
  for (const TLine& l : lines) {
    if (l.commentOnly || l.comment.empty()) continue;
    size_t width = CharacterCount(codeOf(l));
    // Wider code is left out, so one long line does not push every comment to the right.
    if (width <= 48) longest = std::max(longest, width);
  }
  // Leaves at least two spaces: a longest width of 14 gives column 16, and 15 gives 20.
  size_t commentColumn = (longest + 2 + 3) / 4 * 4;

  std::string out;
  out.reserve(utf8.size() + 64);
  for (size_t i = 0; i < lines.size(); ++i) {
    const TLine& l = lines[i];
    if (l.commentOnly) {
      out += l.indent + l.comment;
    } else {
      std::string code = codeOf(l);
      out += code;
      if (!l.comment.empty()) {
        size_t width = CharacterCount(code);
        // Code too wide for the column gets two spaces before its comment.
        out.append(width + 2 <= commentColumn ? commentColumn - width : 2, ' ');
        out += l.comment;
      }
    }
    // The line's own break.
    out += utf8.substr(doc.LineEnd(i), (i + 1 < lines.size() ? doc.LineStart(i + 1) : utf8.size()) -
                                           doc.LineEnd(i));
  }
  return out;
}

}  // namespace skladar::lsp
