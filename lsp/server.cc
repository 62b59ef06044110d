// SPDX-License-Identifier: MIT
#include "lsp/server.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "lsp/format.h"
#include "text/ascii.h"
#include "text/program.h"

namespace skladar::lsp {

namespace {

// Turns one decoded JSON-RPC message into the messages to send back, over a map of open documents.
// Handle checks the envelope, then passes a message with an id to Request, whose return value
// becomes the result, and one without an id to Notify, which appends to the output itself. Opening
// or changing a document goes through Update, which rebuilds the stored analysis and publishes
// Diagnostics. Document requests read that stored state, so they need a didOpen first, and before
// it an initialize, which fixes the position encoding. The parameter helpers report bad input by
// throwing TRequestError, which Handle catches.
json Error(const json& id, int code, const std::string& message) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

// A string member of `o`, or a request error.
std::string Text(const json& o, const char* key) {
  // The presence test must come before o[key]: on a const json, operator[] does not insert a
  // missing key and has no defined result for one.
  if (!o.is_object() || !o.contains(key) || !o[key].is_string()) {
    throw TRequestError{kInvalidParams, std::string("\"") + key + "\" must be a string"};
  }
  return o[key].get<std::string>();
}

// Returns a reference into `o`, so the result must not outlive the message it was read from.
const json& Member(const json& o, const char* key) {
  if (!o.is_object() || !o.contains(key) || !o[key].is_object()) {
    throw TRequestError{kInvalidParams, std::string("\"") + key + "\" must be an object"};
  }
  return o[key];
}

// A float such as 2.0 is refused. Negative integers pass, so range checks are left to the code
// that uses the value.
int64_t Integer(const json& o, const char* key) {
  if (!o.is_object() || !o.contains(key) || !o[key].is_number_integer()) {
    throw TRequestError{kInvalidParams, std::string("\"") + key + "\" must be an integer"};
  }
  return o[key].get<int64_t>();
}

TPosition PositionParam(const json& p) { return {Integer(p, "line"), Integer(p, "character")}; }

std::string UriOf(const json& params) { return Text(Member(params, "textDocument"), "uri"); }

// At least four hex digits, more when needed: 0x1F600 gives U+1F600 "😀". U+FFFD, the replacement
// character, is shown by number alone.
std::string CodePoint(uint32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  std::string s = buf;
  if (c != 0xFFFD) {
    s += " \"";
    AppendUtf8(s, c);
    s += "\"";
  }
  return s;
}

}  // namespace

// The pointer stays good while other documents are opened or closed, since the map holds
// unique_ptrs. An update, refusal or close of this same uri ends it.
const TOpenDocument* TServer::Find(const std::string& uri) const {
  auto it = docs.find(uri);
  return it == docs.end() ? nullptr : it->second.get();
}

std::vector<json> TServer::ParseError(const std::string& what) {
  return {Error(nullptr, kParseError, what)};
}

std::vector<json> TServer::Handle(const json& message) {
  std::vector<json> out;
  if (!message.is_object() || message.value("jsonrpc", json()) != "2.0") {
    out.push_back(Error(nullptr, kInvalidRequest, "not a JSON-RPC 2.0 message"));
    return out;
  }
  bool hasId = message.contains("id");
  json id = hasId ? message["id"] : json();
  // A null or fractional id is refused too. The error then carries a null id, because the one sent
  // cannot be echoed.
  if (hasId && !id.is_string() && !id.is_number_integer()) {
    out.push_back(Error(nullptr, kInvalidRequest, "the id must be a string or an integer"));
    return out;
  }
  if (!message.contains("method")) return out;  // a response to nothing the server asked
  if (!message["method"].is_string()) {
    if (hasId) out.push_back(Error(id, kInvalidRequest, "the method must be a string"));
    return out;
  }
  std::string method = message["method"];
  json params = message.value("params", json::object());
  // TRequestError does not derive from std::exception, so it needs its own handler, and
  // json::exception must precede its base class. A notification gets no error reply: with no id, a
  // failure in Notify ends silently.
  try {
    if (!hasId) {
      Notify(method, params, out);
      return out;
    }
    json result = Request(method, params);
    out.insert(out.begin(), json{{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
  } catch (const TRequestError& e) {
    if (hasId) out.push_back(Error(id, e.code, e.message));
  } catch (const json::exception& e) {
    if (hasId) out.push_back(Error(id, kInvalidParams, e.what()));
  } catch (const std::exception& e) {
    if (hasId) out.push_back(Error(id, kInternalError, e.what()));
  }
  return out;
}

json TServer::Request(const std::string& method, const json& params) {
  if (method == "initialize") {
    // A second initialize could switch the encoding under a client that already counts in the
    // agreed one.
    if (initialized) throw TRequestError{kInvalidRequest, "initialize was sent already"};
    initialized = true;
    encoding = TEncoding::kUtf16;
    if (params.is_object()) {
      json encodings = params.value("capabilities", json::object())
                           .value("general", json::object())
                           .value("positionEncodings", json::array());
      if (encodings.is_array()) {
        for (const json& e : encodings) {
          // The client's order of preference does not matter: utf-8 wins wherever it stands in the
          // list, and UTF-16 is the fallback.
          if (e == "utf-8") encoding = TEncoding::kUtf8;
        }
      }
      json locale = params.value("locale", json());
      if (locale.is_string()) language = LanguageOf(locale.get<std::string>());
    }
    // In textDocumentSync, change 2 is the protocol's incremental mode, which is why didChange
    // must handle ranges as well as whole texts.
    return {{"capabilities",
             {{"positionEncoding", encoding == TEncoding::kUtf8 ? "utf-8" : "utf-16"},
              {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
              {"hoverProvider", true},
              {"definitionProvider", true},
              {"referencesProvider", true},
              {"documentHighlightProvider", true},
              {"documentSymbolProvider", true},
              {"renameProvider", {{"prepareProvider", true}}},
              {"completionProvider", {{"triggerCharacters", {"("}}}},
              {"documentFormattingProvider", true},
              {"inlayHintProvider", true}}},
            {"serverInfo", {{"name", "skladar-lsp"}, {"version", SKLADAR_VERSION}}}};
  }
  if (!initialized) throw TRequestError{kServerNotInitialized, "initialize first"};
  if (shutdown) throw TRequestError{kInvalidRequest, "the server is shutting down"};
  if (method == "shutdown") {
    shutdown = true;
    return nullptr;
  }
  static const char* const kDocumentMethods[] = {
      "textDocument/hover",          "textDocument/definition",
      "textDocument/references",     "textDocument/documentHighlight",
      "textDocument/prepareRename",  "textDocument/rename",
      "textDocument/documentSymbol", "textDocument/completion",
      "textDocument/formatting",     "textDocument/inlayHint"};
  // Checked before the parameters are read, so that an unknown method gets kMethodNotFound
  // whatever its params hold. The last return below also leans on this list: a method added here
  // without its own dispatch line would be answered by InlayHints.
  if (std::find(std::begin(kDocumentMethods), std::end(kDocumentMethods), method) ==
      std::end(kDocumentMethods)) {
    throw TRequestError{kMethodNotFound, "unknown method " + method};
  }
  std::string uri = UriOf(params);
  const TOpenDocument* d = Find(uri);
  if (d == nullptr) throw TRequestError{kRequestFailed, "the document is not open: " + uri};
  if (method == "textDocument/hover") return Hover(*d, params);
  if (method == "textDocument/definition") return Definition(*d, uri, params);
  if (method == "textDocument/references") return References(*d, uri, params);
  if (method == "textDocument/documentHighlight") return Highlights(*d, params);
  if (method == "textDocument/prepareRename") return PrepareRename(*d, params);
  if (method == "textDocument/rename") return Rename(*d, uri, params);
  if (method == "textDocument/documentSymbol") return Symbols(*d);
  if (method == "textDocument/completion") return Completion(*d, params);
  if (method == "textDocument/formatting") return Formatting(*d);
  return InlayHints(*d, params);
}

void TServer::Notify(const std::string& method, const json& params, std::vector<json>& out) {
  // Tested ahead of the lifecycle check, so exit works before initialize and after shutdown. Other
  // notifications are dropped in those states.
  if (method == "exit") {
    exited = true;
    return;
  }
  if (!initialized || shutdown) return;
  if (method == "textDocument/didOpen") {
    const json& item = Member(params, "textDocument");
    Update(Text(item, "uri"), Text(item, "text"), out);
  } else if (method == "textDocument/didChange") {
    std::string uri = UriOf(params);
    auto it = docs.find(uri);
    if (it == docs.end()) return;
    if (!params.contains("contentChanges") || !params["contentChanges"].is_array()) {
      return;
    }
    // The edits are made on a copy. If a later change in the list is malformed, the exception
    // leaves before Update and the stored document stays as it was.
    std::string text = it->second->doc.Utf8();
    for (const json& change : params["contentChanges"]) {
      std::string with = Text(change, "text");
      if (!change.contains("range")) {
        text = std::move(with);
        continue;
      }
      // Each range refers to the text left by the changes before it, so positions are resolved
      // against a document rebuilt for every ranged change.
      TDocument now(text);
      const json& range = Member(change, "range");
      size_t from = now.OffsetOf(PositionParam(Member(range, "start")), encoding);
      size_t to = now.OffsetOf(PositionParam(Member(range, "end")), encoding);
      // With reversed ends, the unsigned `to - from` below would wrap around.
      if (to < from) std::swap(from, to);
      // Computes the size before editing: 100 bytes with 10 replaced by 30 gives 120. Over the
      // limit, the text becomes filler one byte too long, which makes Update refuse it, and the
      // remaining changes are skipped.
      if (text.size() - (to - from) + with.size() > kMaxDocumentBytes) {
        text.clear();
        text.resize(kMaxDocumentBytes + 1, ' ');
        break;
      }
      text.replace(from, to - from, with);
    }
    Update(uri, std::move(text), out);
  } else if (method == "textDocument/didClose") {
    std::string uri = UriOf(params);
    // An empty list clears the diagnostics that the client shows for the document.
    if (docs.erase(uri) != 0) {
      out.push_back({{"jsonrpc", "2.0"},
                     {"method", "textDocument/publishDiagnostics"},
                     {"params", {{"uri", uri}, {"diagnostics", json::array()}}}});
    }
  }
}

// Stores the new text with its analysis, or refuses it, and publishes one set of diagnostics in
// either case. A refused document is erased, so later requests for it fail as not open and later
// changes are ignored until it is opened again.
void TServer::Update(const std::string& uri, std::string text, std::vector<json>& out) {
  auto publish = [&](json diagnostics) {
    out.push_back({{"jsonrpc", "2.0"},
                   {"method", "textDocument/publishDiagnostics"},
                   {"params", {{"uri", uri}, {"diagnostics", std::move(diagnostics)}}}});
  };
  auto refuse = [&](const std::string& why) {
    docs.erase(uri);
    json d = {
        {"range",
         {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", 0}}}}},
        {"severity", 1},
        {"source", "skladar"},
        {"message", why}};
    publish(json::array({d}));
  };
  if (text.size() > kMaxDocumentBytes) {
    // Too big to keep: only the loader's message, with the size that the tool would count.
    TProgram prog;
    std::vector<TDiagnostic> errors;
    // Spaces stand in for the text, since the loader's length message depends on the count alone.
    // front() needs at least one error: more than 1048576 bytes is more than 262144 characters
    // even at four bytes each, far over the loader's limit.
    prog.LoadTextAll(std::string(CharacterCount(text), ' '), &errors);
    std::string message = FromCp1250(errors.front().message);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    refuse(message);
    return;
  }
  // The limit applies to new documents only. With 64 open, a change to one of them still goes
  // through, while a 65th is refused.
  if (docs.count(uri) == 0 && docs.size() >= kMaxDocuments) {
    refuse("skladar-lsp keeps at most " + std::to_string(kMaxDocuments) +
           " documents open; close one to check this one");
    return;
  }
  auto d = std::make_unique<TOpenDocument>();
  d->doc = TDocument(std::move(text));
  // The order matters: the outline is read from the document's bytes, the depth analysis from the
  // outline, and Diagnostics from all three. It must also run before `d` is moved into the map.
  d->outline = ReadOutline(d->doc.Bytes());
  d->depth = AnalyseDepth(d->outline.code);
  json diagnostics = Diagnostics(*d);
  docs[uri] = std::move(d);
  publish(std::move(diagnostics));
}

// Lists the loader's errors, then characters outside the code page, then instructions that must
// fail. It also fills d.loadMessages, which is why `d` is not const.
json TServer::Diagnostics(TOpenDocument& d) const {
  json out = json::array();
  TProgram prog;
  std::vector<TDiagnostic> errors;
  prog.LoadTextAll(d.doc.Bytes(), &errors);
  auto range = [&](size_t from, size_t length) {
    TRange r = d.doc.RangeOfBytes(from, length, encoding);
    return json{{"start", {{"line", r.start.line}, {"character", r.start.character}}},
                {"end", {{"line", r.end.line}, {"character", r.end.character}}}};
  };
  auto isForeign = [&](size_t at) {
    for (const TForeignChar& f : d.doc.Foreign()) {
      if (f.offset == at) return true;
    }
    return false;
  };
  d.loadMessages.clear();
  for (const TDiagnostic& e : errors) {
    std::string message = FromCp1250(e.message);
    // Kept with its trailing newlines, so that it can be compared byte for byte with the tool's
    // output. The published copy is trimmed.
    d.loadMessages.push_back(message);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    // An error with neither a span nor a length problem keeps this empty range at the start of the
    // document.
    size_t from = 0;
    size_t length = 0;
    if (e.at) {
      from = d.doc.ByteOffsetOfSpan(e.at->line, e.at->column);
      length = static_cast<size_t>(std::max(e.at->length, 0));
      // The loop over Foreign() below reports this character with its real code point. Without the
      // skip it would be listed twice.
      if (e.problem == TProblem::kUnexpectedCharacter && isForeign(from)) continue;
    } else if (e.problem == TProblem::kProgramTooLong) {
      // Marks the part past the limit: for 10020 bytes and a limit of 10000, the range starts at
      // 10000 and covers 20.
      from = static_cast<size_t>(kMaxProgramBytes);
      length = d.doc.Bytes().size() - from;
    }
    out.push_back({{"range", range(from, length)},
                   {"severity", 1},
                   {"source", "skladar"},
                   {"message", message}});
  }
  for (const TForeignChar& f : d.doc.Foreign()) {
    // A foreign character takes one byte in Bytes(), whatever its size in UTF-8. The range
    // conversion restores its width in client units.
    out.push_back({{"range", range(f.offset, 1)},
                   {"severity", 1},
                   {"source", "skladar"},
                   {"message", Fill(Word("outsideCodePage", language), CodePoint(f.code))}});
  }
  for (size_t a = 0; a < d.outline.code.size(); ++a) {
    // `fails` runs parallel to outline.code, so it needs an entry for every instruction.
    TMustFail why = d.depth.fails[a];
    if (why == TMustFail::kNo) continue;
    const TTokenAt& tok = d.outline.tokens[d.outline.code[a].keyword];
    std::string reason =
        Word(why == TMustFail::kMarkOperand ? "markOperand" : "badCount", language);
    // Severity 2 is the protocol's warning: the program still loads, unlike with the errors above.
    out.push_back({{"range", range(tok.offset, tok.length)},
                   {"severity", 2},
                   {"source", "skladar"},
                   {"message", Fill(Word("mustFail", language), reason)}});
  }
  return out;
}

}  // namespace skladar::lsp
