// SPDX-License-Identifier: MIT
#include "lsp/transport.h"

#include <cstring>

#include "text/ascii.h"

namespace skladar::lsp {

namespace {

// Moves message bodies over a C stream, each preceded by headers that give its length. ReadFrame
// gathers headers through ReadLine up to the blank line, keeps the last length it could parse,
// then reads the body or, when it refuses the frame, drains those bytes so that the next call
// starts at the following headers. WriteFrame sends a single header and the body, then flushes so
// that the reader is not left waiting on buffered bytes.
constexpr size_t kMaxHeaderLine = 4096;
constexpr int kMaxHeaders = 32;

// Reads one header line without its CR LF. False at the end of the stream before any byte; a
// line too long is cut, with `tooLong` set.
bool ReadLine(std::FILE* in, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  int c;
  bool any = false;
  while ((c = std::fgetc(in)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (line.size() < kMaxHeaderLine) {
      line += static_cast<char>(c);
    } else {
      tooLong = true;
    }
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

}  // namespace

TFrame ReadFrame(std::FILE* in, std::string& body, std::string& error) {
  body.clear();
  long long length = -1;
  bool bad = false;
  std::string line;
  int headers = 0;
  while (true) {
    bool tooLong = false;
    if (!ReadLine(in, line, tooLong)) return TFrame::kEnd;
    if (line.empty()) {
      if (headers == 0) continue;  // blank lines between frames
      break;
    }
    ++headers;
    if (tooLong || headers > kMaxHeaders) bad = true;
    static const char kLength[] = "content-length:";
    if (line.size() > sizeof kLength - 1 &&
        EqualsIgnoreCase(std::string_view(line).substr(0, sizeof kLength - 1), kLength)) {
      long long n = 0;
      bool digits = false;
      for (size_t i = sizeof kLength - 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == ' ' || c == '\t') continue;
        // The limit is tested before n grows, so n is at most 2^40 when it is multiplied by ten
        // and the result stays far below the 64-bit maximum, however many digits follow.
        if (!IsDigit(static_cast<unsigned char>(c)) || n > (1LL << 40)) {
          bad = true;
          break;
        }
        n = n * 10 + (c - '0');
        digits = true;
      }
      if (digits) length = n;
    }
  }
  if (length < 0) {
    error = "a frame without a valid Content-Length";
    return TFrame::kBad;
  }
  // A bad header does not end the parsing early: the length is still needed here to know how many
  // bytes to drain.
  if (bad || static_cast<unsigned long long>(length) > kMaxBodyBytes) {
    // Skip the body without keeping it.
    char block[65536];
    long long left = length;
    while (left > 0) {
      size_t want =
          left < static_cast<long long>(sizeof block) ? static_cast<size_t>(left) : sizeof block;
      size_t n = std::fread(block, 1, want, in);
      if (n == 0) break;
      left -= static_cast<long long>(n);
    }
    error = "a frame of " + std::to_string(length) + " bytes, more than the " +
            std::to_string(kMaxBodyBytes) + " accepted, or with bad headers";
    return TFrame::kBad;
  }
  body.resize(static_cast<size_t>(length));
  size_t got = length == 0 ? 0 : std::fread(&body[0], 1, body.size(), in);
  // A body cut short by the end of the stream is dropped whole, so the caller does not see part of
  // a message.
  if (got != body.size()) {
    body.clear();
    return TFrame::kEnd;
  }
  return TFrame::kMessage;
}

bool WriteFrame(std::FILE* out, const std::string& body) {
  if (std::fprintf(out, "Content-Length: %zu\r\n\r\n", body.size()) < 0) return false;
  if (std::fwrite(body.data(), 1, body.size(), out) != body.size()) return false;
  return std::fflush(out) == 0;
}

}  // namespace skladar::lsp
