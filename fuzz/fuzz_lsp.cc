// SPDX-License-Identifier: MIT
// Feeds the language server a document and a stream of random edits and requests decoded from the
// input, and checks that every request gets exactly one answer with its id.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lsp/server.h"

namespace {

using skladar::lsp::json;

// Each input starts a new server, asks for a position encoding, opens one document and turns the
// remaining bytes into operations until they run out. A single cursor moves through the bytes, so
// the order of the reads decides what each byte means. An operation either edits the document or
// sends one of the requests listed here.
const char* const kMethods[] = {"textDocument/hover",          "textDocument/definition",
                                "textDocument/references",     "textDocument/documentHighlight",
                                "textDocument/prepareRename",  "textDocument/rename",
                                "textDocument/documentSymbol", "textDocument/completion",
                                "textDocument/formatting",     "textDocument/inlayHint"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  skladar::lsp::TServer server;
  size_t pos = 0;
  // Past the end this yields zeros, so a last operation that is cut short still gets all its
  // fields.
  auto byte = [&]() -> unsigned { return pos < size ? data[pos++] : 0; };
  bool utf8 = size > 0 && (data[0] & 1);
  server.Handle(
      {{"jsonrpc", "2.0"},
       {"id", 0},
       {"method", "initialize"},
       {"params",
        {{"capabilities",
          {{"general", {{"positionEncodings", utf8 ? json{"utf-8"} : json{"utf-16"}}}}}}}}});
  const std::string uri = "file:///f.txt";
  // The document: the first part of the input, up to a zero byte.
  std::string text;
  pos = 1;
  while (pos < size && data[pos] != 0) text += static_cast<char>(data[pos++]);
  // Steps over the zero byte; without one, `pos` ends beyond `size` and no operation runs.
  ++pos;
  server.Handle({{"jsonrpc", "2.0"},
                 {"method", "textDocument/didOpen"},
                 {"params", {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", text}}}}}});
  int id = 1;
  while (pos < size) {
    unsigned op = byte();
    // Braced lists evaluate left to right, so the line byte comes before the character byte. `p`
    // and `q` are independent: a range may end before it starts.
    json p = {{"line", byte() % 8}, {"character", byte() % 40}};
    json q = {{"line", byte() % 8}, {"character", byte() % 40}};
    // For example, 12 is an edit, while 13 is a request for method 13 % 10 = 3, documentHighlight.
    if (op % 3 == 0) {
      std::string with;
      unsigned n = byte() % 8;
      for (unsigned i = 0; i < n; ++i) with += static_cast<char>(byte());
      json change = {{"range", {{"start", p}, {"end", q}}}, {"text", with}};
      json params = {{"textDocument", {{"uri", uri}, {"version", id}}},
                     {"contentChanges", json::array({change})}};
      server.Handle({{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"}, {"params", params}});
      continue;
    }
    const char* method = kMethods[op % (sizeof kMethods / sizeof kMethods[0])];
    // One object carries the fields for all the methods, whichever is chosen.
    json params = {{"textDocument", {{"uri", uri}}},
                   {"position", p},
                   {"range", {{"start", p}, {"end", q}}},
                   {"newName", (op & 0x80) ? "x" : "Loop"},
                   {"context", {{"includeDeclaration", true}}}};
    auto out =
        server.Handle({{"jsonrpc", "2.0"}, {"id", ++id}, {"method", method}, {"params", params}});
    // The size test comes first, so `out[0]` is read only when it exists.
    if (out.size() != 1 || out[0]["id"] != id) std::abort();
  }
  return 0;
}
