// SPDX-License-Identifier: MIT
// The tokenizer: names, punctuation, numbers, comments, line counting and bad characters.
#include "text/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "testing/temp_file.h"
#include "text/reader.h"

namespace skladar {
namespace {

// Table tests drive NextToken over short inputs and compare compact text renderings, so one string
// comparison covers a whole token sequence. Tokenize turns an input into token text plus the
// failure's message, and the first table checks both. The span table runs its own loop, because it
// needs each token's place and the diagnostic's fields rather than its message. The last two tests
// cover repeated reads at the end and ToString on tokens filled in by hand.
struct Scan {
  std::string tokens;   // "dup@1 (@1 #5@1 )@1 <EOF>@2", ending in "!" after a failure
  std::string message;  // the message of the failure
};

// Tokenizes `input` up to the end or the first failure.
Scan Tokenize(const std::string& input) {
  TDiagnostic err;
  TReader reader{std::string_view(input)};
  Scan scan;
  // The bound ends the test even if NextToken never reports tkEof. A row must need fewer than 100
  // tokens, or its rendering is cut off with neither "<EOF>" nor "!".
  for (int i = 0; i < 100; ++i) {
    // A fresh token each round keeps a field set by an earlier call from showing up in a later
    // one.
    TToken tok;
    if (!NextToken(reader, tok, &err)) {
      scan.tokens += "!";
      break;
    }
    // The "#" shows the kind apart from the text: "5-3" gives "#5@1 #-3@1", two numbers and no
    // operator.
    if (tok.kind == tkNumber) scan.tokens += "#";
    scan.tokens += tok.ToString() + "@" + std::to_string(tok.line);
    if (tok.kind == tkName) scan.tokens += "[" + tok.text + "]";
    // Leaving before the space is added means a complete scan ends in "<EOF>@n", while a failure
    // after a token reads like "(@1 !".
    if (tok.kind == tkEof) break;
    scan.tokens += " ";
  }
  scan.message = err.message;
  return scan;
}

std::string Unexpected(int line, const std::string& shown, const char* code) {
  // The literal is split after \xE8 because a hex escape takes in every hex digit that follows,
  // and the next letter, "a", is one.
  return "Napaka pri branju " + std::to_string(line) +
         ". vrstice: nepri\xE8"
         "akovan znak \"" +
         shown + "\" (" + code + ").\n";
}

TEST(Tokenizer, Table) {
  struct Row {
    std::string input;
    std::string tokens;
    std::string message;
  };
  const std::vector<Row> rows = {
      {"", "<EOF>@1", ""},
      {"dup", "dup@1[dup] <EOF>@1", ""},
      {"_ a_1 Z9_ __x", "_@1[_] a_1@1[a_1] Z9_@1[Z9_] __x@1[__x] <EOF>@1", ""},
      {"ExCh", "ExCh@1[ExCh] <EOF>@1", ""},
      {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst@1[abcdefghijklmnopqrst] <EOF>@1", ""},
      {"abcdefghijklmnopqrst(", "abcdefghijklmnopqrst@1[abcdefghijklmnopqrst] (@1 <EOF>@1", ""},
      {"abcdefghijklmnopqrstu", "!",
       "Napaka pri branju 1. vrstice: ime \"abcdefghijklmnopqrst\" je dalj\x9A"
       "e od 20 znakov.\n"},
      {"\n\nA1234567890123456789_x", "!",
       "Napaka pri branju 3. vrstice: ime \"A1234567890123456789\" je dalj\x9A"
       "e od 20 znakov.\n"},
      {"()::", "(@1 )@1 :@1 :@1 <EOF>@1", ""},
      {"push(-5)", "push@1[push] (@1 #-5@1 )@1 <EOF>@1", ""},
      {"5-3", "#5@1 #-3@1 <EOF>@1", ""},
      {"ab-5", "ab@1[ab] #-5@1 <EOF>@1", ""},
      {"12ab", "#12@1 ab@1[ab] <EOF>@1", ""},
      {"007", "#7@1 <EOF>@1", ""},
      {"-2147483648 2147483647", "#-2147483648@1 #2147483647@1 <EOF>@1", ""},
      {"\n2147483648", "!",
       "Napaka pri branju celostevilske konstante v 2. vrstici.  Stevilo je preveliko "
       "(overflow).\n"},
      {"-2147483649", "!",
       "Napaka pri branju celostevilske konstante v 1. vrstici.  Stevilo je premajhno "
       "(underflow).\n"},
      {"(- 5)", "(@1 !",
       "Napaka pri branju celostevilske konstante v 1. vrstici.  Pricakoval bi stevilo, nasel sem "
       "znak 0x20.\n"},
      {"\r\n(-", "(@2 !",
       "Napaka pri branju celostevilske konstante v 2. vrstici.  Pricakoval bi stevilo, nasel sem "
       "EOF.\n"},
      {"% comment ( 5\ndup", "dup@2[dup] <EOF>@2", ""},
      {"dup % comment to the end", "dup@1[dup] <EOF>@1", ""},
      {"dup%c", "dup@1[dup] <EOF>@1", ""},
      {"%", "<EOF>@1", ""},
      {"%\xE8\x01\r\nx", "x@2[x] <EOF>@2", ""},
      {"%a\rx", "x@2[x] <EOF>@2", ""},
      {"%a\n\nx", "x@3[x] <EOF>@3", ""},
      {"a\rb\nc\r\nd\n\re", "a@1[a] b@2[b] c@3[c] d@4[d] e@6[e] <EOF>@6", ""},
      {"\r\r\n\n", "<EOF>@4", ""},
      {"\r", "<EOF>@2", ""},
      {"a\v\f\t b", "a@1[a] b@1[b] <EOF>@1", ""},
      {"\xE8", "!", Unexpected(1, "\xE8", "0xe8")},
      {"dup\xE8", "dup@1[dup] !", Unexpected(1, "\xE8", "0xe8")},
      {"5\xE8", "#5@1 !", Unexpected(1, "\xE8", "0xe8")},
      {"\n\n#", "!", Unexpected(3, "#", "0x23")},
      {"\r\n\xA0", "!", Unexpected(2, "\xA0", "0xa0")},
      {"+5", "!", Unexpected(1, "+", "0x2b")},
      {"a\x7F", "a@1[a] !", Unexpected(1, "\x7F", "0x7f")},
      // A NUL byte shows as an empty text, since it ends the text it is printed as.
      {std::string("a\0", 2), "a@1[a] !", Unexpected(1, "", "0x00")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("input \"" + row.input + "\"");
    Scan scan = Tokenize(row.input);
    EXPECT_EQ(row.tokens, scan.tokens);
    EXPECT_EQ(row.message, scan.message);
  }
}

// "line:column+length" of `span`.
std::string Where(const TTextSpan& span) {
  // Lines count from 1 and columns from 0, so "dup" at the start of a text gives "1:0+3".
  return std::to_string(span.line) + ":" + std::to_string(span.column) + "+" +
         std::to_string(span.length);
}

TEST(Tokenizer, SpansOfTokensAndOfFailures) {
  struct Row {
    std::string input;
    std::string spans;  // of every token, then of the failure after "!"
    // Stays 0 in rows without a failure, where it is not compared.
    int32_t line;       // the line that the failure's message names
    TProblem problem;
  };
  // Columns count bytes, so a tab is one: the "x" after "\n\t" is at 2:1. A too long name is
  // spanned whole, 23 bytes here, though its message quotes 20. After a lone "-" the span takes in
  // the wrong character, as in "-y" with length 2, but not a line break, which leaves length 1.
  const std::vector<Row> rows = {
      {"dup", "1:0+3 1:3+0", 0, TProblem::kNone},
      {" push ( -05 )\n\tx:", "1:1+4 1:6+1 1:8+3 1:12+1 2:1+1 2:2+1 2:3+0", 0, TProblem::kNone},
      {"a\nb\nc\n\nd % e\n", "1:0+1 2:0+1 3:0+1 5:0+1 6:0+0", 0, TProblem::kNone},
      {"a %c\n  #", "1:0+1 !2:2+1", 2, TProblem::kUnexpectedCharacter},
      {"\n abcdefghijklmnopqrstuvw x", "!2:1+23", 2, TProblem::kNameTooLong},
      {"(99999999999)", "1:0+1 !1:1+11", 1, TProblem::kNumberTooLarge},
      {"-21474836490)", "!1:0+12", 1, TProblem::kNumberTooSmall},
      {"x -y", "1:0+1 !1:2+2", 1, TProblem::kNumberExpected},
      {"x -\ny", "1:0+1 !1:2+1", 1, TProblem::kNumberExpected},
      {"x\n -", "1:0+1 !2:1+1", 2, TProblem::kNumberExpected},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("input \"" + row.input + "\"");
    TReader reader{std::string_view(row.input)};
    std::string spans;
    TDiagnostic err;
    for (int i = 0; i < 100; ++i) {
      TToken tok;
      if (!NextToken(reader, tok, &err)) {
        // The assertion must come before the dereference below, since reading an empty optional is
        // undefined. It leaves the whole test, so later rows do not run.
        ASSERT_TRUE(err.at.has_value());
        spans += "!" + Where(*err.at);
        break;
      }
      spans += Where(tok.Span());
      if (tok.kind == tkEof) break;
      spans += " ";
    }
    EXPECT_EQ(row.spans, spans);
    // Compared for successful rows too, which checks that reading good tokens leaves the
    // diagnostic at kNone.
    EXPECT_EQ(row.problem, err.problem);
    if (row.problem != TProblem::kNone) {
      EXPECT_EQ(row.line, err.line);
    }
  }
}

TEST(Tokenizer, EndIsFoundAgainAfterItWasConsumed) {
  TReader reader{std::string_view("% the end")};
  TToken tok;
  TDiagnostic err;
  for (int i = 0; i < 3; ++i) {
    // A default token is already tkEof, so without this a call that never wrote the kind would
    // pass.
    tok.kind = tkName;
    ASSERT_TRUE(NextToken(reader, tok, &err));
    EXPECT_EQ(tkEof, tok.kind);
    EXPECT_EQ(1, tok.line);
  }
}

TEST(TokenToString, Table) {
  struct Row {
    TTokenKind kind;
    int32_t number;
    std::string text;
    std::string shown;
  };
  // The value 6 has no enumerator but fits the enum's range, so the cast is well defined. Its text
  // "x" must not appear in the result.
  const std::vector<Row> rows = {
      {tkName, 0, "Loop_1", "Loop_1"},
      {tkOpen, 0, "", "("},
      {tkClose, 0, "", ")"},
      {tkColon, 0, "", ":"},
      {tkNumber, 0, "", "0"},
      {tkNumber, -5, "", "-5"},
      {tkNumber, INT32_MIN, "", "-2147483648"},
      {tkNumber, INT32_MAX, "", "2147483647"},
      {tkEof, 0, "", "<EOF>"},
      {static_cast<TTokenKind>(6), 0, "x", "???"},
  };
  for (const Row& row : rows) {
    TToken tok;
    tok.kind = row.kind;
    tok.number = row.number;
    tok.text = row.text;
    // There is no scoped trace here, so the kind is added to the failure output to identify the
    // row.
    EXPECT_EQ(row.shown, tok.ToString()) << "kind " << row.kind;
  }
}

}  // namespace
}  // namespace skladar
