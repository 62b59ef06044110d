// SPDX-License-Identifier: MIT
// Reading a stack description: TStack::ReadFrom.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "machine/item.h"
#include "machine/limits.h"
#include "machine/stack.h"
#include "text/ascii.h"
#include "text/reader.h"

namespace skladar {

bool TStack::ReadFrom(std::FILE* f, std::FILE* err) {
  TReader reader(f);
  return ReadFrom(reader, err);
}

bool TStack::ReadFrom(TReader& reader, std::FILE* err, size_t maxItems, int32_t line) {
  std::vector<TStackItem> v;
  while (true) {
    if (reader.AtEof()) break;
    int ch;
    reader.SkipSpace(ch);
    if (ch < 0) break;
    if (v.size() == maxItems) {
      std::fprintf(err, "Opis sklada ima ve\xE8 kot %zu elementov.\n", maxItems);
      return false;
    }
    if (ch == 'm' || ch == 'M') {
      char buf[kMaxWordLength + 1];
      reader.ReadWord(buf, kMaxWordLength, "");
      if (!EqualsIgnoreCase(buf, "mark")) {
        if (reader.Failed()) return false;  // the word was cut by the read error
        std::fprintf(err,
                     "Napaka v vhodni datoteki: pri\xE8"
                     "akoval bi \"mark\" ali \x9Atevilo, ne pa "
                     "\"%s\".\n",
                     buf);
        return false;
      }
      v.push_back(TStackItem::Mark());
    } else {
      int32_t x;
      if (!reader.ReadInt(x, err, line, "\x9Atevila")) return false;
      v.push_back(TStackItem::Number(x));
    }
  }
  if (reader.Failed()) return false;  // the stack was cut by the read error
  Reset(StackCapacity(v.size()));
  std::copy(v.begin(), v.end(), items.begin());
  count = static_cast<int32_t>(v.size());
  return true;
}

}  // namespace skladar
