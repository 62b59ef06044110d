// SPDX-License-Identifier: MIT
// skladar-lsp: the language server of the stack language, on standard input and output.
#include <cstdio>
#include <cstring>
#include <string>

#include "lsp/server.h"
#include "lsp/transport.h"

namespace {

// Runs the language server: after the options it reads one framed message at a time from standard
// input, hands it to the server and writes the replies to standard output, until the server
// reports that it has exited. Usage errors go to standard error.
const char kUsage[] =
    "usage: skladar-lsp [--stdio]\n"
    "The language server of Skladar's stack language: it speaks the Language Server Protocol on\n"
    "standard input and output. Editors start it; see skladar-lsp(1).\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // Accepted without effect, since standard input and output are always used.
    if (std::strcmp(argv[i], "--stdio") == 0) continue;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs("skladar-lsp " SKLADAR_VERSION "\n", stdout);
      return 0;
    }
    std::fputs("skladar-lsp: unknown option\n", stderr);
    std::fputs(kUsage, stderr);
    return 2;
  }
  skladar::lsp::TServer server;
  std::string body;
  std::string error;
  while (!server.Exited()) {
    skladar::lsp::TFrame frame = skladar::lsp::ReadFrame(stdin, body, error);
    // Input that ends before the server has exited counts as a failure.
    if (frame == skladar::lsp::TFrame::kEnd) return 1;
    std::vector<skladar::lsp::json> out;
    if (frame == skladar::lsp::TFrame::kBad) {
      out = server.ParseError(error);
    } else {
      // With exceptions turned off, a malformed body gives a discarded value, which is answered as
      // a parse error while the loop goes on.
      skladar::lsp::json message = skladar::lsp::json::parse(body, nullptr, false);
      out = message.is_discarded() ? server.ParseError("the body is not JSON")
                                   : server.Handle(message);
    }
    for (const auto& m : out) {
      // Invalid UTF-8 in a string is written as U+FFFD; by default dump would throw.
      if (!skladar::lsp::WriteFrame(
              stdout, m.dump(-1, ' ', false, skladar::lsp::json::error_handler_t::replace))) {
        return 1;
      }
    }
  }
  return server.ExitCode();
}
