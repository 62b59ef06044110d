// open_memstream is POSIX.
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif

#include "engine/capture.h"

#include <cstdlib>

namespace skladar {

TCapture::TCapture() { Open(); }

TCapture::~TCapture() { Close(); }

void TCapture::Open() {
  // open_memstream keeps `data` and `size` up to date at every flush.
  f = open_memstream(&data, &size);
}

void TCapture::Close() {
  if (f != nullptr) std::fclose(f);
  std::free(data);
  f = nullptr;
  data = nullptr;
  size = 0;
}

std::string TCapture::Bytes() {
  if (f == nullptr || std::fflush(f) != 0 || data == nullptr) return std::string();
  return std::string(data, size);
}

void TCapture::Clear() {
  Close();
  Open();
}

}  // namespace skladar
