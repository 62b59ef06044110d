// SPDX-License-Identifier: MIT
// Opening and closing the files that the drivers read and write.
#ifndef SKLADAR_TEXT_FILE_H_
#define SKLADAR_TEXT_FILE_H_

#include <cstdio>

#include "text/diagnostic.h"

namespace skladar {

// Opens `name` for reading in binary mode and makes sure that it can actually be read: a directory,
// or any file whose first read fails, is closed again and counts as a file that cannot be opened.
// Returns null on failure (also for a null `name`); the caller closes the stream with CloseFile.
std::FILE* OpenInput(const char* name);

// Closes `f` unless it is null or one of the three standard streams, which stay open.
void CloseFile(std::FILE* f);

// Opens the input `name`, passes the stream to `read` (which returns whether it read what it
// needed, storing its own diagnostic in `error`) and closes it again. An input that cannot be
// opened, or whose reading failed half-way, counts as one that cannot be opened: `error` becomes
// "Ne morem odpreti <what> "<name>"." and the result is false.
template <typename Read>
bool ReadInput(const char* name, const char* what, TDiagnostic* error, Read&& read) {
  std::FILE* f = OpenInput(name);
  bool ok = f != nullptr && read(f);
  if (f == nullptr || (!ok && std::ferror(f) != 0)) {
    *error = MakeDiagnostic(TProblem::kCannotOpen, -1, "Ne morem odpreti %s \"%s\".\n", what,
                            name != nullptr ? name : "");
  }
  CloseFile(f);
  return ok;
}

}  // namespace skladar

#endif  // SKLADAR_TEXT_FILE_H_
