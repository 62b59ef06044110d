// SPDX-License-Identifier: MIT
#include "text/diagnostic.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>

namespace skladar {

// Formats a message in two passes, one to measure and one to write; the variadic form hands its
// arguments to the va_list form.
TDiagnostic MakeDiagnostic(TProblem problem, int32_t line, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  TDiagnostic d = MakeDiagnosticV(problem, line, format, args);
  va_end(args);
  return d;
}

TDiagnostic MakeDiagnosticV(TProblem problem, int32_t line, const char* format, std::va_list args) {
  TDiagnostic d;
  d.problem = problem;
  d.line = line;
  std::va_list again;
  // The measuring pass uses up `args`, so the writing pass needs this copy.
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  if (length > 0) {
    d.message.resize(static_cast<size_t>(length));
    std::vsnprintf(d.message.data(), d.message.size() + 1, format, again);
  }
  va_end(again);
  return d;
}

}  // namespace skladar
