// SPDX-License-Identifier: MIT
// Reading a stack description: TStack::ReadFrom.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "machine/item.h"
#include "machine/limits.h"
#include "machine/stack.h"
#include "text/ascii.h"
#include "text/reader.h"

namespace skladar {

namespace {

// The span of `word`, as ReadWord read it from offset `from` of the current line.
TTextSpan WordAt(const TReader& reader, int64_t from, const char* word) {
  TTextSpan span = reader.SpanFrom(from);
  span.length = static_cast<int32_t>(std::strlen(word));
  return span;
}

}  // namespace

bool TStack::ReadFrom(std::FILE* f, TDiagnostic* error) {
  TReader reader(f);
  return ReadFrom(reader, error);
}

bool TStack::ReadFrom(TReader& reader, TDiagnostic* error, size_t maxItems, int32_t line) {
  std::vector<TStackItem> v;
  while (true) {
    if (reader.AtEof()) break;
    int ch;
    reader.SkipSpace(ch);
    if (ch < 0) break;
    const int64_t from = reader.Offset();
    if (v.size() == maxItems) {
      // The span is the first item too many.
      char buf[kMaxWordLength + 1];
      reader.ReadWord(buf, kMaxWordLength, "");
      *error = MakeDiagnostic(TProblem::kTooManyItems, -1,
                              "Opis sklada ima ve\xE8 kot %zu elementov.\n", maxItems);
      error->at = WordAt(reader, from, buf);
      return false;
    }
    if (ch == 'm' || ch == 'M') {
      char buf[kMaxWordLength + 1];
      reader.ReadWord(buf, kMaxWordLength, "");
      if (!EqualsIgnoreCase(buf, "mark")) {
        if (reader.Failed()) return false;  // the word was cut by the read error
        *error = MakeDiagnostic(TProblem::kMarkExpected, -1,
                                "Napaka v vhodni datoteki: pri\xE8"
                                "akoval bi \"mark\" ali \x9Atevilo, ne pa "
                                "\"%s\".\n",
                                buf);
        error->at = WordAt(reader, from, buf);
        return false;
      }
      v.push_back(TStackItem::Mark());
    } else {
      int32_t x;
      if (!reader.ReadInt(x, error, line, "\x9Atevila")) return false;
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
