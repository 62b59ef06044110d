// The tokenizer of the program text: TReader::NextToken and the tokens' display.
#include <string>

#include "text/ascii.h"
#include "text/reader.h"
#include "text/token.h"

namespace skladar {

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

bool TReader::NextToken(TToken& tok, std::FILE* err) {
  tok.number = 0;
  tok.text.clear();
  while (true) {
    int c = Get();
    if (c < 0) {
      tok.kind = tkEof;
      tok.line = line;
      return true;
    }
    if (c == '\r') {
      int next = Get();
      if (next != '\n') Unget(next);
      ++line;
      continue;
    }
    if (c == '\n') {
      ++line;
      continue;
    }
    if (IsSpace(c)) continue;
    if (c == '%') {
      // A comment runs to the line break, which the next pass counts.
      do {
        c = Get();
      } while (c >= 0 && c != '\r' && c != '\n');
      if (c < 0) {
        tok.kind = tkEof;
        tok.line = line;
        return true;
      }
      Unget(c);
      continue;
    }

    tok.line = line;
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
      Unget(c);
      tok.kind = tkNumber;
      return ReadInt(tok.number, err, line, "celostevilske konstante");
    }
    if (c == '_' || IsLetter(c)) return ReadName(tok, c, err);

    const char text[2] = {static_cast<char>(c), '\0'};
    std::fprintf(err,
                 "Napaka pri branju %d. vrstice: nepri\xE8"
                 "akovan znak \"%s\" (0x%02x).\n",
                 line, text, c);
    return false;
  }
}

bool TReader::ReadName(TToken& tok, int first, std::FILE* err) {
  tok.kind = tkName;
  tok.text.assign(1, static_cast<char>(first));
  while (true) {
    int c = Get();
    if (c != '_' && !IsLetter(c) && !IsDigit(c)) {
      Unget(c);
      return true;
    }
    if (static_cast<int>(tok.text.size()) == kMaxNameLength) {
      std::fprintf(err,
                   "Napaka pri branju %d. vrstice: ime \"%s\" je dalj\x9A"
                   "e od %d znakov.\n",
                   line, tok.text.c_str(), kMaxNameLength);
      return false;
    }
    tok.text += static_cast<char>(c);
  }
}

}  // namespace skladar
