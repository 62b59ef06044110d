// SPDX-License-Identifier: MIT
#include "lsp/outline.h"

#include <cstdlib>

#include "text/ascii.h"
#include "text/tokenizer.h"

namespace skladar::lsp {

namespace {

// Reads a program text into tokens, labels and instructions without stopping at errors. Tokenize
// cuts the bytes into tokens in text order; ReadOutline then walks those that are not comments,
// records label uses and complete instructions, and steps past what does not fit. Jump targets are
// filled in last, when all definitions are known.
bool StartsName(int c) { return c == '_' || IsLetter(c); }
bool ContinuesName(int c) { return c == '_' || IsLetter(c) || IsDigit(c); }

// Each round consumes at least one byte, so the loop ends on any input; a byte that fits no kind
// becomes a kOther token of length 1.
std::vector<TTokenAt> Tokenize(std::string_view s) {
  std::vector<TTokenAt> out;
  int32_t line = 1;
  size_t i = 0;
  auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  while (i < s.size()) {
    int c = at(i);
    if (c == '\r') {
      ++line;
      // A carriage return and line feed together count as one line break.
      i += (i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (IsSpace(c)) {
      ++i;
      continue;
    }
    TTokenAt tok;
    tok.offset = i;
    tok.line = line;
    size_t end = i + 1;
    if (c == '%') {
      tok.kind = TTok::kComment;
      while (end < s.size() && s[end] != '\r' && s[end] != '\n') ++end;
    } else if (c == '(') {
      tok.kind = TTok::kOpen;
    } else if (c == ')') {
      tok.kind = TTok::kClose;
    } else if (c == ':') {
      tok.kind = TTok::kColon;
    } else if (IsDigit(c) || (c == '-' && end < s.size() && IsDigit(at(end)))) {
      tok.kind = TTok::kNumber;
      while (end < s.size() && IsDigit(at(end))) ++end;
    } else if (StartsName(c)) {
      tok.kind = TTok::kName;
      while (end < s.size() && ContinuesName(at(end))) ++end;
    }
    tok.length = end - i;
    out.push_back(tok);
    i = end;
  }
  return out;
}

// Reads a decimal constant that the loader accepts; false when it is out of range.
bool ReadNumber(std::string_view text, int32_t& value) {
  // The longest value in range, "-2147483648", has 11 characters; the cut also keeps strtoll from
  // overflowing.
  if (text.size() > 12) return false;
  long long v = std::strtoll(std::string(text).c_str(), nullptr, 10);
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

}  // namespace

bool IsLabelName(std::string_view name) {
  if (name.empty() || name.size() > static_cast<size_t>(kMaxNameLength)) return false;
  if (!StartsName(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    if (!ContinuesName(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

int32_t TOutline::AddressOf(std::string_view key) const {
  for (const auto& [name, address] : defined) {
    if (name == key) return address;
  }
  return -1;
}

int64_t TOutline::TokenAt(size_t at) const {
  for (size_t i = 0; i < tokens.size(); ++i) {
    // The end counts too, so a cursor just after a word finds it. In "jnz(a)" offset 4 is both the
    // end of "(" and the start of "a", and gives "a".
    if (at >= tokens[i].offset && at <= tokens[i].offset + tokens[i].length) {
      // At the boundary of two touching tokens prefer a name.
      if (at == tokens[i].offset + tokens[i].length && i + 1 < tokens.size() &&
          tokens[i + 1].offset == at && tokens[i].kind != TTok::kName) {
        continue;
      }
      return static_cast<int64_t>(i);
    }
  }
  return -1;
}

TOutline ReadOutline(std::string_view bytes) {
  TOutline o;
  o.tokens = Tokenize(bytes);
  // The tokens without comments, by index into o.tokens.
  std::vector<size_t> t;
  for (size_t i = 0; i < o.tokens.size(); ++i) {
    if (o.tokens[i].kind != TTok::kComment) t.push_back(i);
  }
  // Past the end this gives kOther, so looking ahead needs no bounds check. The text lambda has no
  // such guard and may be called only for an index below t.size().
  auto kind = [&](size_t k) { return k < t.size() ? o.tokens[t[k]].kind : TTok::kOther; };
  auto text = [&](size_t k) { return TokenText(bytes, o.tokens[t[k]]); };
  for (size_t k = 0; k < t.size();) {
    if (kind(k) != TTok::kName) {
      ++k;
      continue;
    }
    // Tested before the opcodes, so an instruction's name followed by a colon defines a label.
    if (kind(k + 1) == TTok::kColon) {
      std::string key = LowerCase(std::string(text(k)));
      o.labels.push_back({key, t[k], true});
      // The address is the number of instructions read so far: in "a: dup b: dup" a is 0 and b is
      // 1. A repeated definition does not change it.
      if (o.AddressOf(key) < 0) o.defined.emplace_back(key, static_cast<int32_t>(o.code.size()));
      k += 2;
      continue;
    }
    TStatement st;
    st.opcode = FindOpcode(text(k));
    st.line = o.tokens[t[k]].line;
    st.keyword = t[k];
    st.last = t[k];
    if (st.opcode == opNone) {
      ++k;
      continue;
    }
    TArgKind arg = OpInfo(st.opcode)->arg;
    if (arg == argNone) {
      o.code.push_back(st);
      ++k;
      continue;
    }
    TTok want = arg == argLabel ? TTok::kName : TTok::kNumber;
    if (kind(k + 1) != TTok::kOpen || kind(k + 2) != want) {
      // Steps past the keyword alone, so what follows is read afresh: "push dup" still yields the
      // dup.
      ++k;
      continue;
    }
    if (arg == argLabel) {
      st.label = LowerCase(std::string(text(k + 2)));
      // Recorded before the closing parenthesis is checked, so an unfinished "jnz(lo" already
      // counts as a reference.
      o.labels.push_back({st.label, t[k + 2], false});
    } else if (!ReadNumber(text(k + 2), st.number)) {
      k += 3;
      continue;
    }
    if (kind(k + 3) != TTok::kClose) {
      k += 3;
      continue;
    }
    st.last = t[k + 3];
    o.code.push_back(st);
    k += 4;
  }
  for (TStatement& st : o.code) {
    // Done after the walk because a jnz may name a label defined further down; an undefined one
    // leaves -1.
    if (st.opcode == opJnz) st.target = o.AddressOf(st.label);
  }
  return o;
}

}  // namespace skladar::lsp
