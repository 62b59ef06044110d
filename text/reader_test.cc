// SPDX-License-Identifier: MIT
// The character reader: push-back, the lasting end, integers, white space and words.
#include "text/reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "testing/temp_file.h"

namespace skladar {
namespace {

// Runs `check` on a reader over `bytes` in memory and on one over a stream holding them.
void ForBothSources(const std::string& bytes, const std::function<void(TReader&)>& check) {
  {
    SCOPED_TRACE("memory");
    TReader reader{std::string_view(bytes)};
    check(reader);
  }
  {
    SCOPED_TRACE("stream");
    TempFile file(bytes);
    // The reader does not own the stream, so `file` is declared first and is destroyed after it.
    TReader reader(file.get());
    check(reader);
  }
}

// Get returns -1 to 255, so this value cannot be mistaken for a result.
constexpr int kAnything = -2;  // a row that does not look at what follows

TEST(ReaderGet, PushBackHoldsEveryByteValueAndEndLasts) {
  ForBothSources("xy", [](TReader& r) {
    EXPECT_EQ(1, r.Line());
    for (int c = 0; c <= 255; ++c) {
      r.Unget(c);
      ASSERT_EQ(c, r.Get());
    }
    EXPECT_EQ('x', r.Get());
    r.Unget(-1);  // stores nothing: the next push-back is allowed and y is still next
    r.Unget('q');
    EXPECT_EQ('q', r.Get());
    EXPECT_EQ('y', r.Get());
    EXPECT_EQ(-1, r.Get());
    EXPECT_EQ(-1, r.Get());
    r.Unget(-1);
    EXPECT_EQ(-1, r.Get());
    // Get looks at the held character before the source, so a push-back still works after the end,
    // and 0xFF stays distinct from -1.
    r.Unget(0xFF);
    EXPECT_EQ(0xFF, r.Get());
    EXPECT_EQ(-1, r.Get());
    r.Unget(0);
    EXPECT_EQ(0, r.Get());
    EXPECT_EQ(-1, r.Get());
    EXPECT_EQ(-1, r.Get());
  });
}

TEST(ReaderGet, DeliversEveryByteUnsignedAcrossLargeStreams) {
  std::string bytes;
  // 200003 bytes take three full blocks of 65536 and a partial one of 3395. The i / 256 term
  // shifts the pattern every 256 bytes: byte 0 is 0, byte 256 is 1.
  for (int i = 0; i < 200003; ++i) bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
  ForBothSources(bytes, [&](TReader& r) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      // Where char is signed, a byte such as 0xE8 would compare as negative without the cast.
      // ASSERT stops at the first mismatch.
      ASSERT_EQ(static_cast<unsigned char>(bytes[i]), r.Get()) << "at " << i;
    }
    EXPECT_EQ(-1, r.Get());
    EXPECT_EQ(-1, r.Get());
  });
}

TEST(ReaderGet, EndLastsEvenWhenTheStreamGrowsLater) {
  TempFile file("a");
  TReader r(file.get());
  EXPECT_EQ('a', r.Get());
  EXPECT_EQ(-1, r.Get());
  std::fseek(file.get(), 0, SEEK_END);
  std::fputs("bc", file.get());
  // C requires a repositioning between writing and reading, and fseek also clears the stream's
  // end-of-file mark. The stream could now deliver "bc", so only `atEnd` keeps the next results at
  // -1.
  std::fseek(file.get(), 1, SEEK_SET);
  EXPECT_EQ(-1, r.Get());
  EXPECT_EQ(-1, r.Get());
}

TEST(ReaderGet, BrokenInvariantsStopTheProcess) {
  // The statement runs in a child process, so its abort does not end the test program; the text is
  // matched against the child's stderr.
  EXPECT_DEATH(
      {
        TReader r{std::string_view("ab")};
        r.Unget('a');
        r.Unget('b');
      },
      "putBackCh < 0");
  EXPECT_DEATH({ TReader r(static_cast<std::FILE*>(nullptr)); }, "Assertion `f' failed");
}

std::string CharMessage(const char* code) {
  return std::string("Napaka pri branju celostevilske konstante v 7. vrstici.  Pricakoval bi "
                     "stevilo, nasel sem znak ") +
         code + ".\n";
}
const char kEofMessage[] =
    "Napaka pri branju celostevilske konstante v 7. vrstici.  Pricakoval bi stevilo, nasel sem "
    "EOF.\n";
const char kOverflowMessage[] =
    "Napaka pri branju celostevilske konstante v 7. vrstici.  Stevilo je preveliko (overflow).\n";
const char kUnderflowMessage[] =
    "Napaka pri branju celostevilske konstante v 7. vrstici.  Stevilo je premajhno (underflow).\n";

TEST(ReaderReadInt, Table) {
  struct Row {
    std::string input;
    bool ok;
    int32_t value;  // what `out` holds afterwards, also after a failure
    std::string message;
    int next;  // what Get returns afterwards
  };
  // After a failure `value` is what had been gathered before the digit that did not fit.
  // "2147483648" stops at its tenth digit with 214748364 in `out`, "2147483650" stops there with
  // 214748365, and "21474836470" reaches INT32_MAX and fails on the eleventh. Leading zeros do no
  // harm, since the range check looks at the value, not at the number of digits.
  const std::vector<Row> rows = {
      {"0", true, 0, "", -1},
      {"123x", true, 123, "", 'x'},
      {"-45 ", true, -45, "", ' '},
      {"-0", true, 0, "", -1},
      {"5-3", true, 5, "", '-'},
      {"7\xE8", true, 7, "", 0xE8},
      {"2147483647", true, INT32_MAX, "", -1},
      {"-2147483648", true, INT32_MIN, "", -1},
      {"0002147483647)", true, INT32_MAX, "", ')'},
      {"-0002147483648", true, INT32_MIN, "", -1},
      {"214748364", true, 214748364, "", -1},
      {"-214748364", true, -214748364, "", -1},
      {"2147483648", false, 214748364, kOverflowMessage, kAnything},
      {"2147483649", false, 214748364, kOverflowMessage, kAnything},
      {"2147483650", false, 214748365, kOverflowMessage, kAnything},
      {"21474836470", false, INT32_MAX, kOverflowMessage, kAnything},
      {"99999999999", false, 999999999, kOverflowMessage, kAnything},
      {"-2147483649", false, -214748364, kUnderflowMessage, kAnything},
      {"-2147483650", false, -214748365, kUnderflowMessage, kAnything},
      {"-21474836480", false, INT32_MIN, kUnderflowMessage, kAnything},
      {"", false, 0, kEofMessage, -1},
      {"-", false, 0, kEofMessage, -1},
      {"- 5", false, 0, CharMessage("0x20"), ' '},
      {"-\n", false, 0, CharMessage("0x0a"), '\n'},
      {"--5", false, 0, CharMessage("0x2d"), '-'},
      {"+5", false, 0, CharMessage("0x2b"), '+'},
      {"x7", false, 0, CharMessage("0x78"), 'x'},
      {" 5", false, 0, CharMessage("0x20"), ' '},
      {"\xE8", false, 0, CharMessage("0xe8"), 0xE8},
      {"-\xFF", false, 0, CharMessage("0xff"), 0xFF},
      {std::string("\0"
                   "5",
                   2),
       false, 0, CharMessage("0x00"), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("input \"" + row.input + "\"");
    ForBothSources(row.input, [&](TReader& r) {
      TDiagnostic err;
      // A value no row expects, so the rows expecting 0 show that ReadInt clears `out` itself.
      int32_t out = 12345;
      EXPECT_EQ(row.ok, r.ReadInt(out, &err, 7, "celostevilske konstante"));
      EXPECT_EQ(row.value, out);
      EXPECT_EQ(row.message, err.message);
      EXPECT_EQ(row.ok ? -1 : 7, err.line);
      if (row.next != kAnything) {
        EXPECT_EQ(row.next, r.Get());
      }
    });
  }
}

TEST(ReaderReadInt, NamesWhatAndLineOfStackFiles) {
  TReader r{std::string_view("x")};
  TDiagnostic err;
  int32_t out;
  // ReadInt does no range check on `line`: -1 goes into the message and the diagnostic as given,
  // and the 0x9A byte of `what` is expected back unchanged.
  EXPECT_FALSE(r.ReadInt(out, &err, -1,
                         "\x9A"
                         "tevila"));
  EXPECT_EQ("Napaka pri branju \x9A"
            "tevila v -1. vrstici.  Pricakoval bi stevilo, nasel sem znak "
            "0x78.\n",
            err.message);
  EXPECT_EQ(-1, err.line);
}

TEST(ReaderReadInt, SpanRunsFromTheNumberToWhatMadeItWrong) {
  struct Row {
    std::string input;  // read after "ab\n  ", so the number starts at line 2, column 2
    TProblem problem;
    int32_t length;
  };
  // The lengths count from the sign. "-x" covers both characters, while "- 5" and "-\n" stop in
  // front of the white space. "99999999999999)" fails at its tenth digit, but the remaining four
  // are skipped as well, giving 14 without the bracket.
  const std::vector<Row> rows = {
      {"", TProblem::kNumberExpected, 0},
      {"-", TProblem::kNumberExpected, 1},
      {"x", TProblem::kNumberExpected, 1},
      {"-x", TProblem::kNumberExpected, 2},
      {"- 5", TProblem::kNumberExpected, 1},
      {"-\n", TProblem::kNumberExpected, 1},
      {"2147483648", TProblem::kNumberTooLarge, 10},
      {"99999999999999)", TProblem::kNumberTooLarge, 14},
      {"-2147483649 7", TProblem::kNumberTooSmall, 11},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("input \"" + row.input + "\"");
    // The second line starts at offset 3 and the number at offset 5, hence column 2, counted from
    // 0.
    ForBothSources("ab\n  " + row.input, [&](TReader& r) {
      int ch;
      EXPECT_EQ('a', r.Get());
      EXPECT_EQ('b', r.Get());
      // Counts the line break and pushes back the first character of the input, if there is one,
      // so that ReadInt starts exactly there.
      r.SkipSpace(ch);
      TDiagnostic err;
      int32_t out;
      ASSERT_FALSE(r.ReadInt(out, &err, 5, "x"));
      EXPECT_EQ(row.problem, err.problem);
      ASSERT_TRUE(err.at.has_value());
      EXPECT_EQ(2, err.at->line);
      EXPECT_EQ(2, err.at->column);
      EXPECT_EQ(row.length, err.at->length);
    });
  }
}

TEST(ReaderAtEof, ReadsOneCharacterAndPutsItBack) {
  ForBothSources(std::string("a\0", 2), [](TReader& r) {
    EXPECT_FALSE(r.AtEof());
    EXPECT_EQ('a', r.Get());
    EXPECT_FALSE(r.AtEof());  // a NUL byte is a character like any other
    EXPECT_EQ(0, r.Get());
    EXPECT_TRUE(r.AtEof());
    EXPECT_TRUE(r.AtEof());
    r.Unget('z');
    EXPECT_FALSE(r.AtEof());
    EXPECT_EQ('z', r.Get());
    EXPECT_EQ(-1, r.Get());
  });
  ForBothSources("", [](TReader& r) {
    EXPECT_TRUE(r.AtEof());
    EXPECT_EQ(-1, r.Get());
  });
}

TEST(ReaderSkipSpace, Table) {
  struct Row {
    std::string input;
    bool skipped;
    int ch;
    int32_t line = 1;  // the line afterwards: "\r\n", "\r" and "\n" each end one
  };
  const std::vector<Row> rows = {
      {" \t\r\n\v\fx", true, 'x', 2},    {"x ", false, 'x'},    {"", false, -1},
      {" \r\n\n\r ", true, -1, 4},       {"\xA0", false, 0xA0}, {"\t\xE8", true, 0xE8},
      {std::string("\0 ", 2), false, 0}, {"  -5", true, '-'},   {"\n\r\r\n\n\rx", true, 'x', 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("input \"" + row.input + "\"");
    ForBothSources(row.input, [&](TReader& r) {
      int ch = 12345;
      EXPECT_EQ(row.skipped, r.SkipSpace(ch));
      EXPECT_EQ(row.ch, ch);
      EXPECT_EQ(row.line, r.Line());
      // The character that stopped the skip is the next one read; at the end nothing is held,
      // so a push-back is still allowed.
      EXPECT_EQ(row.ch, r.Get());
      r.Unget('q');
      EXPECT_EQ('q', r.Get());
    });
  }
}

TEST(ReaderReadWord, Table) {
  struct Row {
    std::string input;
    int maxLen;
    const char* delimiters;
    std::string word;
    bool fits;
    int next;  // what Get returns afterwards
  };
  // A word of exactly `maxLen` characters fits, whether the end, white space, a delimiter or a NUL
  // follows. One character more is consumed to find that it does not: "abcdef" with 3 loses the
  // 'd', so 'e' is next, and "abcd" with 0 loses the 'a'.
  const std::vector<Row> rows = {
      {"mark", 20, "", "mark", true, -1},
      {"mark rest", 20, "", "mark", true, ' '},
      {"a\tb", 20, "", "a", true, '\t'},
      {"a\rb", 20, "", "a", true, '\r'},
      {"a\nb", 20, "", "a", true, '\n'},
      {"a\vb", 20, "", "a", true, '\v'},
      {"mark5,x", 20, "", "mark5,x", true, -1},
      {"a\xE8\xA0z", 20, "", "a\xE8\xA0z", true, -1},
      {"ab,cd", 20, ",", "ab", true, ','},
      {"ab;cd,ef", 20, ",;", "ab", true, ';'},
      {",ab", 20, ",", "", true, ','},
      {std::string("ab\0cd", 5), 20, "", "ab", true, 'c'},
      {std::string("\0ab", 3), 20, "", "", true, 'a'},
      {std::string("abc\0d", 5), 3, "", "abc", true, 'd'},
      {"", 20, "", "", true, -1},
      {" ab", 20, "", "", true, ' '},
      {"abc", 3, "", "abc", true, -1},
      {"abc def", 3, "", "abc", true, ' '},
      {"abc,d", 3, ",", "abc", true, ','},
      {"abcdef", 3, "", "abc", false, 'e'},
      {"abcd ", 3, "", "abc", false, ' '},
      {"abcd", 0, "", "", false, 'b'},
      {"mabcdefghijklmnopqrstuvwx", 20, "", "mabcdefghijklmnopqrs", false, 'u'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("input \"" + row.input + "\" maxLen " + std::to_string(row.maxLen));
    ForBothSources(row.input, [&](TReader& r) {
      // One place more than `maxLen`, for the terminator. The filling has no zero byte, so a zero
      // found below was written by ReadWord.
      std::vector<char> buf(static_cast<size_t>(row.maxLen) + 1, 'Z');
      EXPECT_EQ(row.fits, r.ReadWord(buf.data(), row.maxLen, row.delimiters));
      size_t length = static_cast<size_t>(std::find(buf.begin(), buf.end(), '\0') - buf.begin());
      // Without a terminator find returns the end and `length` equals the size; the test stops
      // before building a string from that.
      ASSERT_LT(length, buf.size()) << "not terminated";
      EXPECT_EQ(row.word, std::string(buf.data(), length));
      EXPECT_EQ(row.next, r.Get());
    });
  }
}

}  // namespace
}  // namespace skladar
