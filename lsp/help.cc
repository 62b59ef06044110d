// SPDX-License-Identifier: MIT
#include "lsp/help.h"

#include <nlohmann/json.hpp>

namespace skladar::lsp {

namespace {

// Serves the instruction texts and the server's messages from a JSON table compiled in as a
// string. Table parses it once, and the lookups pick an entry by instruction or key and then by
// language. An unknown instruction gives an empty text, an unknown word its own key.
constexpr const char* kTable =
#include "lsp/instruction_help.inc"
    ;

const nlohmann::json& Table() {
  static const nlohmann::json table = nlohmann::json::parse(kTable);
  return table;
}

const char* Code(TLanguage lang) { return lang == TLanguage::kSlovenian ? "sl" : "en"; }

std::string Field(std::string_view op, TLanguage lang, const char* field) {
  // The table is const, so operator[] adds nothing: the keys it is given, here and in Word, must
  // exist.
  const auto& ops = Table()["instructions"];
  auto it = ops.find(std::string(op));
  if (it == ops.end()) return "";
  return (*it)[Code(lang)].value(field, "");
}

}  // namespace

TLanguage LanguageOf(std::string_view locale) {
  // "sl", "SL-si" and "sl_SI" match; "slk" does not, as its third character is no separator.
  bool sl = locale.size() >= 2 && (locale[0] == 's' || locale[0] == 'S') &&
            (locale[1] == 'l' || locale[1] == 'L') &&
            (locale.size() == 2 || locale[2] == '-' || locale[2] == '_');
  return sl ? TLanguage::kSlovenian : TLanguage::kEnglish;
}

std::string Effect(std::string_view op) {
  const auto& ops = Table()["instructions"];
  auto it = ops.find(std::string(op));
  return it == ops.end() ? "" : it->value("effect", "");
}

std::string Summary(std::string_view op, TLanguage lang) { return Field(op, lang, "summary"); }
std::string Fails(std::string_view op, TLanguage lang) { return Field(op, lang, "fails"); }

std::string Word(std::string_view key, TLanguage lang) {
  return Table()["words"][Code(lang)].value(std::string(key), std::string(key));
}

std::string Fill(std::string text, std::string_view value) {
  size_t at = text.find('%');
  // Passes over a "%" that starts no placeholder: in "50% of %s" the first is followed by a space,
  // so the second is replaced.
  while (at != std::string::npos && at + 1 < text.size() && text[at + 1] != 's' &&
         text[at + 1] != 'd') {
    at = text.find('%', at + 1);
  }
  if (at == std::string::npos || at + 1 >= text.size()) return text;
  return text.replace(at, 2, value);
}

}  // namespace skladar::lsp
