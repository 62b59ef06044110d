// SPDX-License-Identifier: MIT
// The language server: one JSON-RPC message in, the messages to send out, over the documents that
// the client has opened. It never reads a file; the transport is the caller's (lsp/transport.h).
#ifndef SKLADAR_LSP_SERVER_H_
#define SKLADAR_LSP_SERVER_H_

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lsp/depth.h"
#include "lsp/document.h"
#include "lsp/help.h"
#include "lsp/outline.h"

namespace skladar::lsp {

using json = nlohmann::json;

// The largest document the server keeps, in bytes of UTF-8, and the most documents it keeps open.
constexpr size_t kMaxDocumentBytes = 1 << 20;
constexpr size_t kMaxDocuments = 64;

// An open document with what the server has read from it.
struct TOpenDocument {
  TDocument doc;
  TOutline outline;
  TDepthAnalysis depth;
  std::vector<std::string> loadMessages;  // the loader's messages in UTF-8 (for tests)
};

// Speaks the protocol's lifecycle (initialize, shutdown, exit), keeps the documents in sync and
// answers the requests. Every request gets a result or an error; no message throws out of Handle.
class TServer {
 public:
  // Handles one message (a request, a notification or a response) and returns what to send.
  std::vector<json> Handle(const json& message);
  // The messages for bytes that are not JSON.
  std::vector<json> ParseError(const std::string& what);

  // Whether "exit" arrived, and the status to exit with (0 after "shutdown", 1 otherwise).
  bool Exited() const { return exited; }
  int ExitCode() const { return shutdown ? 0 : 1; }

  // The document `uri`, or null.
  const TOpenDocument* Find(const std::string& uri) const;

 private:
  json Request(const std::string& method, const json& params);
  void Notify(const std::string& method, const json& params, std::vector<json>& out);
  void Update(const std::string& uri, std::string text, std::vector<json>& out);
  json Diagnostics(TOpenDocument& d) const;

  json Hover(const TOpenDocument& d, const json& params) const;
  json Definition(const TOpenDocument& d, const std::string& uri, const json& params) const;
  json References(const TOpenDocument& d, const std::string& uri, const json& params) const;
  json Highlights(const TOpenDocument& d, const json& params) const;
  json PrepareRename(const TOpenDocument& d, const json& params) const;
  json Rename(const TOpenDocument& d, const std::string& uri, const json& params) const;
  json Symbols(const TOpenDocument& d) const;
  json Completion(const TOpenDocument& d, const json& params) const;
  json Formatting(const TOpenDocument& d) const;
  json InlayHints(const TOpenDocument& d, const json& params) const;

  // The token under the client position in `params`, or -1.
  int64_t TokenAt(const TOpenDocument& d, const json& params) const;
  json RangeOf(const TOpenDocument& d, const TTokenAt& tok) const;
  json Position(const TOpenDocument& d, size_t utf8Offset) const;
  // The label use at the token `tok`, or null.
  const TLabelUse* LabelAt(const TOpenDocument& d, int64_t tok) const;

  std::map<std::string, std::unique_ptr<TOpenDocument>> docs;
  TEncoding encoding = TEncoding::kUtf16;
  TLanguage language = TLanguage::kEnglish;
  bool initialized = false;
  bool shutdown = false;
  bool exited = false;
};

// The error codes of the protocol.
enum TErrorCode {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
  kRequestFailed = -32803,
};

// An error that a request ends with.
struct TRequestError {
  int code;
  std::string message;
};

}  // namespace skladar::lsp

#endif  // SKLADAR_LSP_SERVER_H_
