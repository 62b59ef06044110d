// SPDX-License-Identifier: MIT
#include "grading/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace skladar {
namespace {

// Checks the conversions between Windows-1250 and UTF-8 with known texts, with a round trip of
// single bytes, and with input that has no counterpart. The validity check gets sequences at the
// edges of what UTF-8 allows, since BytesToUtf8 relies on it to choose how bytes are read.
// Expected texts are written as bytes, so they do not depend on the encoding of the source.
TEST(CodePage, SlovenianLettersAndAsciiConvertBothWays) {
  struct Case {
    std::string cp1250, utf8;
  } cases[] = {
      {"abc 123 \"x\"\n", "abc 123 \"x\"\n"},
      {"\xE8\x9A\x9E", "\xC4\x8D\xC5\xA1\xC5\xBE"},      // č š ž
      {"\xC8\x8A\x8E", "\xC4\x8C\xC5\xA0\xC5\xBD"},      // Č Š Ž
      {"\x80\xA0\xFF", "\xE2\x82\xAC\xC2\xA0\xCB\x99"},  // € no-break space ˙
      {"\xB5\xE6\xF0", "\xC2\xB5\xC4\x87\xC4\x91"},      // µ ć đ
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1250ToUtf8(c.cp1250), c.utf8);
    EXPECT_EQ(Utf8ToCp1250(c.utf8), c.cp1250);
  }
}

TEST(CodePage, EveryDefinedByteSurvivesTheRoundTrip) {
  for (int b = 1; b < 256; ++b) {
    // These five become U+FFFD, which converts back to "?", so they cannot survive the round trip.
    if (b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98) continue;
    std::string one(1, static_cast<char>(b));
    std::string utf8 = Cp1250ToUtf8(one);
    EXPECT_TRUE(IsValidUtf8(utf8)) << b;
    EXPECT_EQ(Utf8ToCp1250(utf8), one) << b;
  }
}

TEST(CodePage, UndefinedBytesAndForeignCharactersAreReplaced) {
  EXPECT_EQ(Cp1250ToUtf8("a\x81\x83\x88\x90\x98z"),
            "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz");
  // One "?" replaces a whole character, whether it takes three bytes or four.
  EXPECT_EQ(Utf8ToCp1250("\xE2\x88\x9E \xF0\x9F\x98\x80"), "? ?");  // ∞, an emoji
  // The last byte starts a sequence that the text cuts short, and it too gives a single "?".
  EXPECT_EQ(Utf8ToCp1250("a\xFFz\xC4"), "a?z?");                    // broken UTF-8
}

TEST(CodePage, Utf8Validity) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"\xC4\x8D", true},
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xC4", false},              // cut short
      {"\xE8", false},              // a Windows-1250 č
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
  // The same word in both encodings: the first is valid UTF-8 and is kept, while in the second
  // 0xE8 is not followed by a continuation byte, so it is converted.
  EXPECT_EQ(BytesToUtf8("na\xC4\x8Din"), "na\xC4\x8Din");
  EXPECT_EQ(BytesToUtf8("na\xE8in"), "na\xC4\x8Din");
}

}  // namespace
}  // namespace skladar
