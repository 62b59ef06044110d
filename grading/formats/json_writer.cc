// SPDX-License-Identifier: MIT
#include "grading/formats/json_writer.h"

#include <cstdio>

namespace skladar {

// Appends strings and stacks to a JSON text under construction. Bytes of multibyte UTF-8
// characters pass through unchanged.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the test for control
    // characters below.
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void AppendJsonStack(std::string& out, const std::vector<TStackItem>& items) {
  out += '[';
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    if (items[i].isMark) {
      out += "\"mark\"";
    } else {
      out += std::to_string(items[i].number);
    }
  }
  out += ']';
}

}  // namespace skladar
