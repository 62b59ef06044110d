// SPDX-License-Identifier: MIT
// The program line that a load message names.
#ifndef SKLADAR_ENGINE_ERROR_LINE_H_
#define SKLADAR_ENGINE_ERROR_LINE_H_

#include <cstdint>
#include <string_view>

namespace skladar {

// The 1-based program line named by `message`, a message of the program loader ("... v vrstici
// 7 ...", "... 7. vrstice ...", "... v 7. vrstici ..."), or -1 when it names none, as the message
// about a program that is too long.
int32_t ErrorLine(std::string_view message);

}  // namespace skladar

#endif  // SKLADAR_ENGINE_ERROR_LINE_H_
