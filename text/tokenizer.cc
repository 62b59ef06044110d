// SPDX-License-Identifier: MIT
#include "text/tokenizer.h"

#include <string>

#include "text/ascii.h"

namespace skladar {

namespace {

// Reads the rest of a name whose first character `first` was read, up to the first character that
// cannot continue it. A name longer than the limit prints one message to `err` and returns false.
bool ReadName(TReader& reader, TToken& tok, int first, std::FILE* err) {
  tok.kind = tkName;
  tok.text.assign(1, static_cast<char>(first));
  while (true) {
    int c = reader.Get();
    if (c != '_' && !IsLetter(c) && !IsDigit(c)) {
      reader.Unget(c);
      return true;
    }
    if (static_cast<int>(tok.text.size()) == kMaxNameLength) {
      std::fprintf(err,
                   "Napaka pri branju %d. vrstice: ime \"%s\" je dalj\x9A"
                   "e od %d znakov.\n",
                   reader.Line(), tok.text.c_str(), kMaxNameLength);
      return false;
    }
    tok.text += static_cast<char>(c);
  }
}

}  // namespace

std::string TToken::ToString() const {
  switch (kind) {
    case tkName:
      return text;
    case tkOpen:
      return "(";
    case tkClose:
      return ")";
    case tkColon:
      return ":";
    case tkNumber:
      return std::to_string(number);
    case tkEof:
      return "<EOF>";
  }
  return "???";
}

bool NextToken(TReader& reader, TToken& tok, std::FILE* err) {
  tok.number = 0;
  tok.text.clear();
  while (true) {
    int c = reader.Get();
    if (c < 0) {
      tok.kind = tkEof;
      tok.line = reader.Line();
      return true;
    }
    if (c == '\r') {
      int next = reader.Get();
      if (next != '\n') reader.Unget(next);
      reader.CountLine();
      continue;
    }
    if (c == '\n') {
      reader.CountLine();
      continue;
    }
    if (IsSpace(c)) continue;
    if (c == '%') {
      // A comment runs to the line break, which the next pass counts.
      do {
        c = reader.Get();
      } while (c >= 0 && c != '\r' && c != '\n');
      if (c < 0) {
        tok.kind = tkEof;
        tok.line = reader.Line();
        return true;
      }
      reader.Unget(c);
      continue;
    }

    tok.line = reader.Line();
    switch (c) {
      case '(':
        tok.kind = tkOpen;
        return true;
      case ')':
        tok.kind = tkClose;
        return true;
      case ':':
        tok.kind = tkColon;
        return true;
      default:
        break;
    }
    if (c == '-' || IsDigit(c)) {
      reader.Unget(c);
      tok.kind = tkNumber;
      return reader.ReadInt(tok.number, err, reader.Line(), "celostevilske konstante");
    }
    if (c == '_' || IsLetter(c)) return ReadName(reader, tok, c, err);

    const char text[2] = {static_cast<char>(c), '\0'};
    std::fprintf(err,
                 "Napaka pri branju %d. vrstice: nepri\xE8"
                 "akovan znak \"%s\" (0x%02x).\n",
                 reader.Line(), text, c);
    return false;
  }
}

}  // namespace skladar
