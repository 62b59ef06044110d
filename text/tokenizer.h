// SPDX-License-Identifier: MIT
// The tokenizer of the program text: the tokens and the function that reads them.
#ifndef SKLADAR_TEXT_TOKENIZER_H_
#define SKLADAR_TEXT_TOKENIZER_H_

#include <cstdint>
#include <string>

#include "text/diagnostic.h"
#include "text/reader.h"

namespace skladar {

enum TTokenKind {
  tkName = 0,    // a letter or "_" followed by letters, digits and "_", at most 20 characters
  tkOpen = 1,    // "("
  tkClose = 2,   // ")"
  tkColon = 3,   // ":"
  tkNumber = 4,  // a decimal integer constant, optionally preceded by "-"
  tkEof = 5,     // the end of the file
};

// The longest name the language allows.
constexpr int kMaxNameLength = 20;

// One token, copied by value.
struct TToken {
  TTokenKind kind = tkEof;
  int32_t line = 0;    // the line on which the token stands
  int32_t column = 0;  // the offset of its first byte in the line
  int32_t length = 0;  // its bytes as written; 0 for tkEof
  int64_t offset = 0;  // the offset of its first byte in the text
  int32_t number = 0;  // the value of a tkNumber
  std::string text;    // the characters of a tkName, as written

  // Where the token stands.
  TTextSpan Span() const { return {line, column, length}; }

  // The token as the loader's messages show it: the name, the punctuation, the number or "<EOF>".
  std::string ToString() const;
};

// Reads the next token of a program from `reader` into `tok`, skipping white space and comments
// and counting the line breaks it passes on the reader's line counter. On failure stores the
// diagnostic, with the span of the offending characters, in `error` and returns false.
bool NextToken(TReader& reader, TToken& tok, TDiagnostic* error);

}  // namespace skladar

#endif  // SKLADAR_TEXT_TOKENIZER_H_
