// SPDX-License-Identifier: MIT
// The outline of a program text for editors: every token with its place, the label definitions
// and references, and the instructions, read from text of any length and past any error.
#ifndef SKLADAR_LSP_OUTLINE_H_
#define SKLADAR_LSP_OUTLINE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/instruction.h"

namespace skladar::lsp {

enum class TTok { kName, kOpen, kClose, kColon, kNumber, kComment, kOther };

// One token of the Windows-1250 text.
struct TTokenAt {
  TTok kind = TTok::kOther;
  size_t offset = 0;  // of its first byte
  size_t length = 0;
  int32_t line = 1;  // from 1, as the loader counts
};

// A label's name where it is defined or referred to.
struct TLabelUse {
  std::string key;   // the name in lower case
  size_t token = 0;  // the index of its name's token
  bool definition = false;
};

// An instruction as the loader would load it.
struct TStatement {
  TOpcode opcode = opNone;
  int32_t number = 0;   // push's constant
  std::string label;    // jnz's label in lower case
  int32_t line = 0;     // the line of its keyword
  size_t keyword = 0;   // the index of its keyword's token
  size_t last = 0;      // the index of its last token
  int32_t target = -1;  // jnz's address when the label is defined
};

// The program text read for editors.
struct TOutline {
  std::vector<TTokenAt> tokens;
  std::vector<TLabelUse> labels;  // in text order
  std::vector<TStatement> code;   // in text order; the index is the address
  // The lower-case name of every defined label with the address of its first definition.
  std::vector<std::pair<std::string, int32_t>> defined;

  // The address of label `key`, or -1.
  int32_t AddressOf(std::string_view key) const;
  // The index of the token at the Windows-1250 offset `at` (its end counts too), or -1.
  int64_t TokenAt(size_t at) const;
};

// Reads the Windows-1250 text `bytes`.
TOutline ReadOutline(std::string_view bytes);

// The text of `tok` in `bytes`.
inline std::string_view TokenText(std::string_view bytes, const TTokenAt& tok) {
  return bytes.substr(tok.offset, tok.length);
}

// Whether `name` is a valid label name: a letter or "_", then letters, digits and "_", at most
// 20 characters.
bool IsLabelName(std::string_view name);

}  // namespace skladar::lsp

#endif  // SKLADAR_LSP_OUTLINE_H_
