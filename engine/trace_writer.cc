// SPDX-License-Identifier: MIT
#include "engine/trace_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace skladar {

namespace {

// Pieces of lines gather in a buffer of this size, which goes to the file when more must fit into
// a full one, or on a flush. The first error is kept, and later output is dropped.
constexpr size_t kBufferSize = 1 << 20;

}  // namespace

TTraceWriter::TTraceWriter(const TProgram& prog, std::FILE* out)
    : out(out), lines(prog), buffer(kBufferSize) {}

void TTraceWriter::Start(const TStack&) { lines.Clear(); }

void TTraceWriter::Line(int32_t steps, int32_t pc, const TStack& stack, int32_t firstChanged,
                        const TMovedItems& moved) {
  lines.Line(steps, pc, stack, firstChanged, moved,
             [this](const char* data, size_t size) { Append(data, size); });
}

void TTraceWriter::Append(const char* data, size_t size) {
  while (size > 0) {
    // Flush empties the buffer even after an error, so every pass copies something and the loop
    // ends.
    if (used == buffer.size()) Flush();
    size_t n = std::min(size, buffer.size() - used);
    std::memcpy(buffer.data() + used, data, n);
    used += n;
    data += n;
    size -= n;
  }
}

void TTraceWriter::Flush() {
  if (used > 0 && error == 0) {
    // Cleared so that an old errno is not reported; EIO keeps the error nonzero when none is set.
    errno = 0;
    if (std::fwrite(buffer.data(), 1, used, out) != used) error = errno != 0 ? errno : EIO;
  }
  used = 0;
}

bool TTraceWriter::WriteOut() {
  Flush();
  if (error == 0) {
    errno = 0;
    if (std::fflush(out) != 0 || std::ferror(out) != 0) error = errno != 0 ? errno : EIO;
  }
  return error == 0;
}

}  // namespace skladar
