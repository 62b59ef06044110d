// Messages caught in memory: a stream that the machine prints to like to any file.
#ifndef SKLADAR_ENGINE_CAPTURE_H_
#define SKLADAR_ENGINE_CAPTURE_H_

#include <cstdio>
#include <string>

namespace skladar {

// A memory stream whose bytes can be read back. It owns its stream and closes it once.
class TCapture {
 public:
  TCapture();
  ~TCapture();
  TCapture(const TCapture&) = delete;
  TCapture& operator=(const TCapture&) = delete;

  // The stream to write to; null when no memory stream could be made.
  std::FILE* File() const { return f; }

  // Everything written to the stream so far, byte for byte.
  std::string Bytes();

  // Forgets what was written.
  void Clear();

 private:
  void Open();
  void Close();

  std::FILE* f = nullptr;
  char* data = nullptr;
  size_t size = 0;
};

}  // namespace skladar

#endif  // SKLADAR_ENGINE_CAPTURE_H_
