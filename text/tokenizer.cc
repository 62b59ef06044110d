// SPDX-License-Identifier: MIT
#include "text/tokenizer.h"

#include <string>

#include "text/ascii.h"

namespace skladar {

namespace {

bool ContinuesName(int c) { return c == '_' || IsLetter(c) || IsDigit(c); }

// Reads the rest of a name whose first character `first` was read, up to the first character that
// cannot continue it. A name longer than the limit stores its diagnostic, spanning the whole name,
// in `error` and returns false.
bool ReadName(TReader& reader, TToken& tok, int first, TDiagnostic* error) {
  tok.kind = tkName;
  tok.text.assign(1, static_cast<char>(first));
  while (true) {
    int c = reader.Get();
    if (!ContinuesName(c)) {
      reader.Unget(c);
      return true;
    }
    if (static_cast<int>(tok.text.size()) == kMaxNameLength) {
      *error = MakeDiagnostic(TProblem::kNameTooLong, reader.Line(),
                              "Napaka pri branju %d. vrstice: ime \"%s\" je dalj\x9A"
                              "e od %d znakov.\n",
                              reader.Line(), tok.text.c_str(), kMaxNameLength);
      while (ContinuesName(c = reader.Get())) {
      }
      reader.Unget(c);
      error->at = reader.SpanFrom(tok.offset);
      return false;
    }
    tok.text += static_cast<char>(c);
  }
}

// Ends `tok` at the reader's offset and returns true.
bool Ended(TReader& reader, TToken& tok) {
  tok.length = reader.SpanFrom(tok.offset).length;
  return true;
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

bool NextToken(TReader& reader, TToken& tok, TDiagnostic* error) {
  tok.number = 0;
  tok.text.clear();
  while (true) {
    int c = reader.Get();
    if (c < 0) break;
    if (reader.SkipLineBreak(c) || IsSpace(c)) continue;
    if (c == '%') {
      // A comment runs to the line break, which the next pass counts.
      do {
        c = reader.Get();
      } while (c >= 0 && c != '\r' && c != '\n');
      if (c < 0) break;
      reader.Unget(c);
      continue;
    }

    tok.offset = reader.Offset() - 1;
    TTextSpan at = reader.SpanFrom(tok.offset);
    tok.line = at.line;
    tok.column = at.column;
    switch (c) {
      case '(':
        tok.kind = tkOpen;
        return Ended(reader, tok);
      case ')':
        tok.kind = tkClose;
        return Ended(reader, tok);
      case ':':
        tok.kind = tkColon;
        return Ended(reader, tok);
      default:
        break;
    }
    if (c == '-' || IsDigit(c)) {
      reader.Unget(c);
      tok.kind = tkNumber;
      return reader.ReadInt(tok.number, error, reader.Line(), "celostevilske konstante") &&
             Ended(reader, tok);
    }
    if (c == '_' || IsLetter(c)) return ReadName(reader, tok, c, error) && Ended(reader, tok);

    const char text[2] = {static_cast<char>(c), '\0'};
    *error = MakeDiagnostic(TProblem::kUnexpectedCharacter, reader.Line(),
                            "Napaka pri branju %d. vrstice: nepri\xE8"
                            "akovan znak \"%s\" (0x%02x).\n",
                            reader.Line(), text, c);
    error->at = at;
    error->at->length = 1;
    return false;
  }
  // The end of the text.
  tok.kind = tkEof;
  tok.offset = reader.Offset();
  TTextSpan at = reader.SpanFrom(tok.offset);
  tok.line = at.line;
  tok.column = at.column;
  tok.length = 0;
  return true;
}

}  // namespace skladar
