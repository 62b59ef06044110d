// SPDX-License-Identifier: MIT
#include "text/ascii.h"

#include <cstddef>

namespace skladar {

// Folds case byte by byte through ToLower: one function does it on a copy, the other pair by pair
// without building a string.
std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = ToLower(c);
  return lower;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ToLower(a[i]) != ToLower(b[i])) return false;
  }
  return true;
}

}  // namespace skladar
