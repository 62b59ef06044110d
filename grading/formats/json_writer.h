// SPDX-License-Identifier: MIT
// The pieces of JSON that the output formats are made of.
#ifndef SKLADAR_GRADING_FORMATS_JSON_WRITER_H_
#define SKLADAR_GRADING_FORMATS_JSON_WRITER_H_

#include <string>
#include <string_view>
#include <vector>

#include "machine/item.h"

namespace skladar {

// Appends `text`, which must be valid UTF-8, as a JSON string: quoted, with quotes, backslashes and
// control characters escaped.
void AppendJsonString(std::string& out, std::string_view text);

// Appends the items as a JSON array, bottom first: numbers as numbers, marks as "mark".
void AppendJsonStack(std::string& out, const std::vector<TStackItem>& items);

}  // namespace skladar

#endif  // SKLADAR_GRADING_FORMATS_JSON_WRITER_H_
