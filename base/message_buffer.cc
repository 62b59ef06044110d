// SPDX-License-Identifier: MIT
#include "base/message_buffer.h"

#include <cstdlib>
#include <new>

namespace skladar {

// Wraps open_memstream, which allocates `data` and brings it and `size` up to date at a flush.
TMessageBuffer::TMessageBuffer() : f(open_memstream(&data, &size)) {
  if (f == nullptr) throw std::bad_alloc();
}

TMessageBuffer::~TMessageBuffer() {
  // Closing may still write to `data`, so the free comes after.
  std::fclose(f);
  std::free(data);
}

std::string TMessageBuffer::Text() {
  if (std::fflush(f) != 0 || std::ferror(f) != 0) throw std::bad_alloc();
  return std::string(data, size);
}

}  // namespace skladar
