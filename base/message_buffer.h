// SPDX-License-Identifier: MIT
// Messages held in memory behind a stream, to be passed on later.
#ifndef SKLADAR_BASE_MESSAGE_BUFFER_H_
#define SKLADAR_BASE_MESSAGE_BUFFER_H_

#include <cstddef>
#include <cstdio>
#include <string>

namespace skladar {

// A stream whose bytes are kept in memory, for messages that must be placed after other output or
// sent to more than one destination.
class TMessageBuffer {
 public:
  // An empty buffer; throws std::bad_alloc when the stream cannot be made.
  TMessageBuffer();
  ~TMessageBuffer();
  TMessageBuffer(const TMessageBuffer&) = delete;
  TMessageBuffer& operator=(const TMessageBuffer&) = delete;

  // The stream to print messages to.
  std::FILE* get() const { return f; }

  // Everything printed to the stream so far; throws std::bad_alloc when memory ran out on the way.
  std::string Text();

 private:
  char* data = nullptr;
  size_t size = 0;
  std::FILE* f = nullptr;
};

}  // namespace skladar

#endif  // SKLADAR_BASE_MESSAGE_BUFFER_H_
