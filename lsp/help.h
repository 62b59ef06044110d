// SPDX-License-Identifier: MIT
// The texts of the instruction reference and of the server's own messages, in Slovenian and
// English, from lsp/instruction_help.json (compiled in).
#ifndef SKLADAR_LSP_HELP_H_
#define SKLADAR_LSP_HELP_H_

#include <string>
#include <string_view>

namespace skladar::lsp {

enum class TLanguage { kSlovenian, kEnglish };

// The language of a client's locale ("sl", "sl-SI" are Slovenian; everything else English).
TLanguage LanguageOf(std::string_view locale);

// The stack effect of the instruction with display text `op` ("dup"), such as "a → a a".
std::string Effect(std::string_view op);
// Its one-sentence description and the conditions on which it fails.
std::string Summary(std::string_view op, TLanguage lang);
std::string Fails(std::string_view op, TLanguage lang);
// One of the server's own words or messages, by its key in the table's "words".
std::string Word(std::string_view key, TLanguage lang);
// `text` with its first "%s" or "%d" replaced by `value` (never used as a format).
std::string Fill(std::string text, std::string_view value);

}  // namespace skladar::lsp

#endif  // SKLADAR_LSP_HELP_H_
