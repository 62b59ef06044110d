// SPDX-License-Identifier: MIT
// Reading the inputs that a user names, with the diagnostic of one that cannot be read.
#ifndef SKLADAR_TEXT_FILE_H_
#define SKLADAR_TEXT_FILE_H_

#include <cstdio>
#include <string>

#include "base/input_file.h"
#include "text/diagnostic.h"

namespace skladar {

// Opens the input `name` as a named file (kNamedFile: a FIFO is waited for, a folder refused),
// passes the stream to `read` (which returns whether it read what it needed, storing its own
// diagnostic in `error`) and closes it again. An input that cannot be opened, or whose reading
// failed half-way, counts as one that cannot be opened: `error` becomes
// "Ne morem odpreti <what> "<name>"." and the result is false.
template <typename Read>
bool ReadInput(const char* name, const char* what, TDiagnostic* error, Read&& read) {
  TFileFailure failure = TFileFailure::kOpen;
  std::string reason;
  bool ok = name != nullptr && ReadInputFile(name, kNamedFile, failure, reason, read);
  if (failure != TFileFailure::kNone) {
    *error = MakeDiagnostic(TProblem::kCannotOpen, -1, "Ne morem odpreti %s \"%s\".\n", what,
                            name != nullptr ? name : "");
  }
  return ok;
}

}  // namespace skladar

#endif  // SKLADAR_TEXT_FILE_H_
