// SPDX-License-Identifier: MIT
// The code page as the C++ side reads it, byte by byte, for the engine's JavaScript module to be
// checked against: with SKLADAR_CODE_PAGE_DUMP naming a file, the UTF-8 of each of the 256 bytes
// is written there as a JSON array of hex strings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "grading/code_page.h"

namespace skladar {
namespace {

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return "\"" + hex + "\"";
}

TEST(CodePageTable, EveryByteIsOneCharacterAndTheTableCanBeWritten) {
  std::string json = "[";
  int undefined = 0;
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const std::string utf8 = Cp1250ToUtf8(one);
    EXPECT_TRUE(IsValidUtf8(utf8)) << b;
    if (utf8 == "\xEF\xBF\xBD") {  // U+FFFD, a byte the code page leaves undefined
      ++undefined;
      EXPECT_EQ("?", Utf8ToCp1250(utf8)) << b;
    } else {
      EXPECT_EQ(one, Utf8ToCp1250(utf8)) << b;
    }
    json += (b > 0 ? "," : "") + Hex(utf8);
  }
  json += "]\n";
  EXPECT_EQ(5, undefined);
  const char* path = std::getenv("SKLADAR_CODE_PAGE_DUMP");
  if (path == nullptr) return;
  std::FILE* f = std::fopen(path, "wb");
  ASSERT_NE(nullptr, f) << path;
  EXPECT_EQ(json.size(), std::fwrite(json.data(), 1, json.size(), f));
  EXPECT_EQ(0, std::fclose(f));
}

}  // namespace
}  // namespace skladar
