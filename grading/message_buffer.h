// A stream whose bytes can be read back: the messages of silent runs, kept in memory.
#ifndef SKLADAR_GRADING_MESSAGE_BUFFER_H_
#define SKLADAR_GRADING_MESSAGE_BUFFER_H_

#include <cstddef>
#include <cstdio>
#include <string>

namespace skladar {

// A stream in memory. Each instance is its own, so every thread may have one.
class TMessageBuffer {
 public:
  TMessageBuffer();
  ~TMessageBuffer();
  TMessageBuffer(const TMessageBuffer&) = delete;
  TMessageBuffer& operator=(const TMessageBuffer&) = delete;

  // The stream to write messages to, or null when it could not be made (out of memory).
  std::FILE* get() const { return f; }

  // The bytes written since the last call, without the one line feed that ends a message.
  std::string Take();

 private:
  std::FILE* f = nullptr;
  char* buf = nullptr;
  size_t size = 0;
  size_t taken = 0;
};

}  // namespace skladar

#endif  // SKLADAR_GRADING_MESSAGE_BUFFER_H_
