/*
 * Collects messages in a memory stream; Take flushes it, which brings buf and size up to date, and
 * returns only what was added since its previous call.
 */
#include "grading/message_buffer.h"

#include <stdio.h>  // open_memstream

#include <cstdlib>

namespace skladar {

TMessageBuffer::TMessageBuffer() : f(open_memstream(&buf, &size)) {}

TMessageBuffer::~TMessageBuffer() {
  if (f != nullptr) std::fclose(f);
  std::free(buf);
}

std::string TMessageBuffer::Take() {
  if (f == nullptr || std::fflush(f) != 0) return std::string();
  std::string text(buf + taken, size - taken);
  taken = size;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace skladar
