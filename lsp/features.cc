// SPDX-License-Identifier: MIT
// The requests on an open document: hover, labels, completion, formatting and inlay hints.
#include <algorithm>
#include <string>

#include "lsp/format.h"
#include "lsp/server.h"
#include "text/ascii.h"
#include "text/program.h"

namespace skladar::lsp {

namespace {

// Answers an editor's requests about one open document by building JSON from its outline. A
// request with a position goes through TokenAt, which turns the client's position into a UTF-8
// offset, then a Windows-1250 offset, then a token index; label requests pass that index to
// LabelAt and gather the other uses by their lower-case key. Results go back through RangeOf or
// Position, which count in the client's encoding. A null or empty reply means there is nothing to
// show, while bad parameters and refused edits are thrown as TRequestError.
json Pos(const TPosition& p) { return {{"line", p.line}, {"character", p.character}}; }

}  // namespace

// Takes a UTF-8 offset; a token's offset is in Windows-1250 bytes and goes through RangeOf
// instead.
json TServer::Position(const TOpenDocument& d, size_t utf8Offset) const {
  return Pos(d.doc.PositionOf(utf8Offset, encoding));
}

json TServer::RangeOf(const TOpenDocument& d, const TTokenAt& tok) const {
  TRange r = d.doc.RangeOfBytes(tok.offset, tok.length, encoding);
  return {{"start", Pos(r.start)}, {"end", Pos(r.end)}};
}

// Gives -1 both where no token lies and on a comment, so callers need a single test. Missing or
// non-integer members throw, but a position outside the text does not, since OffsetOf clamps it.
int64_t TServer::TokenAt(const TOpenDocument& d, const json& params) const {
  if (!params.contains("position") || !params["position"].is_object()) {
    throw TRequestError{kInvalidParams, "\"position\" must be an object"};
  }
  const json& p = params["position"];
  if (!p.contains("line") || !p["line"].is_number_integer() || !p.contains("character") ||
      !p["character"].is_number_integer()) {
    throw TRequestError{kInvalidParams, "a position needs integer line and character"};
  }
  TPosition pos{p["line"].get<int64_t>(), p["character"].get<int64_t>()};
  // The outline counts Windows-1250 bytes, hence two conversions: after a first line "%č" the next
  // line starts at UTF-8 offset 4 but at Windows-1250 offset 3, because "č" takes two bytes in
  // UTF-8 and one in the code page.
  size_t at = d.doc.ByteOffset(d.doc.OffsetOf(pos, encoding));
  int64_t tok = d.outline.TokenAt(at);
  if (tok >= 0 && d.outline.tokens[static_cast<size_t>(tok)].kind == TTok::kComment) return -1;
  return tok;
}

// Accepts the -1 of TokenAt, so the two calls can be nested. The pointer leads into
// d.outline.labels and holds only while that vector is unchanged.
const TLabelUse* TServer::LabelAt(const TOpenDocument& d, int64_t tok) const {
  if (tok < 0) return nullptr;
  for (const TLabelUse& use : d.outline.labels) {
    if (use.token == static_cast<size_t>(tok)) return &use;
  }
  return nullptr;
}

// Labels are tried before instructions because a label may bear an instruction's name: the outline
// reads "dup:" as a definition, and the hover must then describe the label.
json TServer::Hover(const TOpenDocument& d, const json& params) const {
  int64_t tok = TokenAt(d, params);
  if (tok < 0) return nullptr;
  const TTokenAt& t = d.outline.tokens[static_cast<size_t>(tok)];
  std::string value;
  if (const TLabelUse* use = LabelAt(d, tok)) {
    int32_t address = d.outline.AddressOf(use->key);
    size_t count = 0;
    int32_t line = 0;
    for (const TLabelUse& u : d.outline.labels) {
      if (u.key != use->key) continue;
      if (!u.definition) ++count;
      // Lines count from 1, so 0 means no definition seen yet. With duplicate definitions the
      // first one stays, the same one whose address AddressOf gives.
      if (u.definition && line == 0) line = d.outline.tokens[u.token].line;
    }
    value = Word("label", language) + " `" + FromCp1250(TokenText(d.doc.Bytes(), t)) + "`";
    // An undefined label has address -1; its line is left out and only the reference count is
    // shown.
    if (address >= 0) {
      value += " (" + Word("line", language) + " " + std::to_string(line) + ")";
    }
    value += ", " + std::to_string(count) + " " + Word("references", language);
  } else if (t.kind == TTok::kName) {
    TOpcode op = FindOpcode(TokenText(d.doc.Bytes(), t));
    if (op == opNone) return nullptr;
    std::string name = OpInfo(op)->display;
    value = "**" + name + "**  `" + Effect(name) + "`\n\n" + Summary(name, language) + "\n\n" +
            Word("fails", language) + ": " + Fails(name, language) + ".";
  } else {
    return nullptr;
  }
  return {{"contents", {{"kind", "markdown"}, {"value", value}}}, {"range", RangeOf(d, t)}};
}

// Labels are in text order, so a label defined twice leads to its first definition. One that is
// only referred to gives null.
json TServer::Definition(const TOpenDocument& d, const std::string& uri, const json& params) const {
  const TLabelUse* use = LabelAt(d, TokenAt(d, params));
  if (use == nullptr) return nullptr;
  for (const TLabelUse& u : d.outline.labels) {
    if (u.definition && u.key == use->key) {
      return {{"uri", uri}, {"range", RangeOf(d, d.outline.tokens[u.token])}};
    }
  }
  return nullptr;
}

json TServer::References(const TOpenDocument& d, const std::string& uri, const json& params) const {
  const TLabelUse* use = LabelAt(d, TokenAt(d, params));
  json out = json::array();
  if (use == nullptr) return out;
  // A request without a context, or without the flag, gets the definitions too.
  bool declarations = params.value("context", json::object()).value("includeDeclaration", true);
  for (const TLabelUse& u : d.outline.labels) {
    if (u.key != use->key || (u.definition && !declarations)) continue;
    out.push_back({{"uri", uri}, {"range", RangeOf(d, d.outline.tokens[u.token])}});
  }
  return out;
}

json TServer::Highlights(const TOpenDocument& d, const json& params) const {
  const TLabelUse* use = LabelAt(d, TokenAt(d, params));
  json out = json::array();
  if (use == nullptr) return out;
  for (const TLabelUse& u : d.outline.labels) {
    if (u.key != use->key) continue;
    // In the protocol's highlight kinds 3 is a write and 2 a read, so a definition shows as a
    // write.
    out.push_back(
        {{"range", RangeOf(d, d.outline.tokens[u.token])}, {"kind", u.definition ? 3 : 2}});
  }
  return out;
}

// The placeholder is taken from the text and not from the key, which would lose the capitals the
// user typed.
json TServer::PrepareRename(const TOpenDocument& d, const json& params) const {
  int64_t tok = TokenAt(d, params);
  if (LabelAt(d, tok) == nullptr) return nullptr;
  const TTokenAt& t = d.outline.tokens[static_cast<size_t>(tok)];
  return {{"range", RangeOf(d, t)}, {"placeholder", FromCp1250(TokenText(d.doc.Bytes(), t))}};
}

json TServer::Rename(const TOpenDocument& d, const std::string& uri, const json& params) const {
  const TLabelUse* use = LabelAt(d, TokenAt(d, params));
  if (use == nullptr) throw TRequestError{kRequestFailed, Word("notLabel", language)};
  if (!params.contains("newName") || !params["newName"].is_string()) {
    throw TRequestError{kInvalidParams, "\"newName\" must be a string"};
  }
  std::string name = params["newName"];
  if (!IsLabelName(name)) {
    throw TRequestError{kRequestFailed, Fill(Word("invalidName", language), name)};
  }
  std::string key = LowerCase(name);
  // An equal key means that only the case changes, as from "loop" to "Loop", and is allowed.
  // Otherwise a name already in use, even by a reference alone, is refused, as the rename would
  // merge two labels into one.
  if (key != use->key) {
    for (const TLabelUse& u : d.outline.labels) {
      if (u.key == key)
        throw TRequestError{kRequestFailed, Fill(Word("nameExists", language), name)};
    }
  }
  json edits = json::array();
  for (const TLabelUse& u : d.outline.labels) {
    if (u.key != use->key) continue;
    // Definitions and references are edited together, so each jnz still finds its label; the new
    // name goes in with the case the client sent.
    edits.push_back({{"range", RangeOf(d, d.outline.tokens[u.token])}, {"newText", name}});
  }
  return {{"changes", {{uri, edits}}}};
}

json TServer::Symbols(const TOpenDocument& d) const {
  json out = json::array();
  for (const TLabelUse& u : d.outline.labels) {
    if (!u.definition) continue;
    const TTokenAt& t = d.outline.tokens[u.token];
    // The address is that of the label's first definition, so duplicate definitions are listed
    // separately but show the same number.
    int32_t address = d.outline.AddressOf(u.key);
    out.push_back({{"name", FromCp1250(TokenText(d.doc.Bytes(), t))},
                   {"detail", std::to_string(address)},
                   {"kind", 12},
                   {"range", RangeOf(d, t)},
                   {"selectionRange", RangeOf(d, t)}});
  }
  return out;
}

// Offers the defined labels when the cursor is in the argument of jnz, and the instructions
// everywhere else.
json TServer::Completion(const TOpenDocument& d, const json& params) const {
  if (!params.contains("position") || !params["position"].is_object()) {
    throw TRequestError{kInvalidParams, "\"position\" must be an object"};
  }
  const json& p = params["position"];
  // Missing members count as 0 here, where TokenAt refuses them.
  TPosition pos{p.value("line", int64_t{0}), p.value("character", int64_t{0})};
  size_t at = d.doc.ByteOffset(d.doc.OffsetOf(pos, encoding));
  // The two tokens before the cursor, comments left out.
  const TTokenAt* before[2] = {nullptr, nullptr};
  for (const TTokenAt& t : d.outline.tokens) {
    // Tokens are in text order, so the first one that reaches past the cursor ends the search. In
    // "jnz(loop" with the cursor after "lo", the name is skipped this way and "(" stays the
    // nearest token.
    if (t.offset + t.length > at || t.offset >= at) break;
    if (t.kind == TTok::kComment) continue;
    before[1] = before[0];
    before[0] = &t;
  }
  // Past a name that the cursor ends, the one before it counts.
  json items = json::array();
  auto opensJnz = [&](const TTokenAt* open, const TTokenAt* name) {
    return open != nullptr && open->kind == TTok::kOpen && name != nullptr &&
           name->kind == TTok::kName && FindOpcode(TokenText(d.doc.Bytes(), *name)) == opJnz;
  };
  // With the cursor right after "jnz(", before[0] is "(" and before[1] is "jnz".
  bool inJnz = opensJnz(before[0], before[1]);
  if (!inJnz && before[0] != nullptr && before[0]->kind == TTok::kName &&
      before[0]->offset + before[0]->length == at) {
    // The cursor ends a name: what stands before the name decides.
    const TTokenAt* open = nullptr;
    const TTokenAt* name = nullptr;
    // A second pass is needed because before[] keeps just two tokens. For "jnz(lo" with the cursor
    // at the end they are "lo" and "(", and this loop stops at "lo" with open at "(" and name at
    // "jnz".
    for (const TTokenAt& t : d.outline.tokens) {
      if (&t == before[0]) break;
      if (t.kind == TTok::kComment) continue;
      name = open;
      open = &t;
    }
    inJnz = opensJnz(open, name);
  }
  if (inJnz) {
    for (const TLabelUse& u : d.outline.labels) {
      // The half-typed name at the cursor is itself recorded as a use; taking definitions only
      // keeps it from being suggested.
      if (!u.definition) continue;
      std::string label = FromCp1250(TokenText(d.doc.Bytes(), d.outline.tokens[u.token]));
      items.push_back({{"label", label}, {"kind", 18}});
    }
    return {{"isIncomplete", false}, {"items", items}};
  }
  for (int op = 1; op <= kOpcodeCount; ++op) {
    const TOpInfo* info = OpInfo(op);
    std::string name = info->display;
    json item = {{"label", name},
                 {"kind", 14},
                 {"detail", Effect(name)},
                 {"documentation", Summary(name, language)}};
    if (info->arg != argNone) {
      // Format 2 marks the text as a snippet, in which "$1" is where the cursor lands: between the
      // parentheses, ready for the argument.
      item["insertText"] = name + "($1)";
      item["insertTextFormat"] = 2;
    }
    items.push_back(item);
  }
  return {{"isIncomplete", false}, {"items", items}};
}

// Refuses a text whose tokens the loader cannot read; other problems it reports do not stop the
// formatting. The program loaded here is dropped, as only its errors matter.
json TServer::Formatting(const TOpenDocument& d) const {
  TProgram prog;
  std::vector<TDiagnostic> errors;
  prog.LoadTextAll(d.doc.Bytes(), &errors);
  for (const TDiagnostic& e : errors) {
    bool reading = e.problem == TProblem::kUnexpectedCharacter ||
                   e.problem == TProblem::kNameTooLong || e.problem == TProblem::kNumberExpected ||
                   e.problem == TProblem::kNumberTooLarge || e.problem == TProblem::kNumberTooSmall;
    if (reading) throw TRequestError{kRequestFailed, Word("syntaxErrors", language)};
  }
  // One character outside the code page is enough to refuse, even inside a comment.
  if (!d.doc.Foreign().empty()) throw TRequestError{kRequestFailed, Word("syntaxErrors", language)};
  std::string formatted = FormatText(d.doc, d.outline);
  // The limit is on Windows-1250 bytes, one for each character; the UTF-8 size would count "č"
  // twice.
  size_t size = CharacterCount(formatted);
  if (size > static_cast<size_t>(kMaxProgramBytes)) {
    throw TRequestError{kRequestFailed,
                        Fill(Word("tooLongToFormat", language), std::to_string(size))};
  }
  json edits = json::array();
  // A text that is already formatted gets an empty list, not an edit that replaces it with itself.
  if (formatted == d.doc.Utf8()) return edits;
  edits.push_back({{"range", {{"start", Pos({0, 0})}, {"end", Position(d, d.doc.Utf8().size())}}},
                   {"newText", formatted}});
  return edits;
}

json TServer::InlayHints(const TOpenDocument& d, const json& params) const {
  int64_t first = 0;
  // Without a range, or without its end, the hints run to the last line.
  int64_t last = INT64_MAX;
  if (params.contains("range") && params["range"].is_object()) {
    const json& r = params["range"];
    first = r.value("start", json::object()).value("line", int64_t{0});
    last = r.value("end", json::object()).value("line", INT64_MAX);
  }
  json out = json::array();
  const auto& code = d.outline.code;
  for (size_t a = 0; a < code.size(); ++a) {
    const TTokenAt& end = d.outline.tokens[code[a].last];
    // One hint a line: at the last instruction that ends on it.
    if (a + 1 < code.size() && d.outline.tokens[code[a + 1].last].line == end.line) continue;
    // Indexed by address, as outline.code is, so the depths must come from this same outline.
    const TDepth& depth = d.depth.after[a];
    if (!depth.reached) continue;
    TPosition at = d.doc.PositionOf(d.doc.Utf8Offset(end.offset + end.length), encoding);
    // Whole lines are compared, both ends included; the characters of the range play no part.
    if (at.line < first || at.line > last) continue;
    std::string tip = Word("depth", language);
    if (!depth.known) tip += ": " + Word("depthUnknown", language);
    out.push_back({{"position", Pos(at)},
                   {"label", "[" + depth.ToString() + "]"},
                   {"paddingLeft", true},
                   {"tooltip", tip}});
  }
  return out;
}

}  // namespace skladar::lsp
