// SPDX-License-Identifier: MIT
// The protocol's framing on a byte stream: header lines with the Content-Length, a blank line, the
// body.
#ifndef SKLADAR_LSP_TRANSPORT_H_
#define SKLADAR_LSP_TRANSPORT_H_

#include <cstdio>
#include <string>

namespace skladar::lsp {

// The largest body accepted; a longer one is skipped unread.
constexpr size_t kMaxBodyBytes = 8u << 20;

enum class TFrame {
  kMessage,  // a body was read
  kBad,      // a frame was malformed or too long and was skipped; `error` says why
  kEnd,      // the stream has ended
};

// Reads the next frame from `in` into `body`.
TFrame ReadFrame(std::FILE* in, std::string& body, std::string& error);

// Writes `body` as one frame to `out` and flushes it; false when writing failed.
bool WriteFrame(std::FILE* out, const std::string& body);

}  // namespace skladar::lsp

#endif  // SKLADAR_LSP_TRANSPORT_H_
