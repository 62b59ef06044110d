// SPDX-License-Identifier: MIT
// The initial stack: from command-line words, a stack description file or one in memory.
#include "engine/initial_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "testing/temp_file.h"

namespace skladar {
namespace {

TEST(ParseStackWord, Table) {
  struct Row {
    std::string word;
    std::string item;  // "mark", the number, or "refused"
  };
  // The wrapped values are the digits modulo 4294967296, read as signed: 4294967301 leaves 5, and
  // 4294967295 reads as -1. Fifty nines are 10 to the 50th minus 1; that power is a multiple of 2
  // to the 32nd, so -1 remains.
  const std::vector<Row> rows = {
      {"mark", "mark"},
      {"MARK", "mark"},
      {"Mark", "mark"},
      {"mArK", "mark"},
      {"5", "5"},
      {"0", "0"},
      {"-0", "0"},
      {"+5", "5"},
      {"-5", "-5"},
      {"007", "7"},
      {"  7", "7"},
      {"\t\n\v\f\r 7", "7"},
      {" -7", "-7"},
      {"7x", "7"},
      {"5 6", "5"},
      {"12mark", "12"},
      {"0x10", "0"},
      {"1e5", "1"},
      {"3.9", "3"},
      {"-12-3", "-12"},
      {"2147483647", "2147483647"},
      {"-2147483648", "-2147483648"},
      {"2147483648", "-2147483648"},
      {"4294967295", "-1"},
      {"4294967296", "0"},
      {"4294967301", "5"},
      {"-2147483649", "2147483647"},
      {"-4294967296", "0"},
      {"-4294967297", "-1"},
      {"99999999999999999999999999999999999999999999999999", "-1"},
      {"12345678901234567890123456789012345678901234567890", "-834729262"},
      {"-12345678901234567890123456789012345678901234567890", "834729262"},
      {"", "refused"},
      {" ", "refused"},
      {"x7", "refused"},
      {"+-5", "refused"},
      {"-+5", "refused"},
      {"--5", "refused"},
      {"++5", "refused"},
      {"-", "refused"},
      {"+", "refused"},
      {"- 5", "refused"},
      {"+ 5", "refused"},
      {"\xA0"
       "5",
       "refused"},
      {"\xE8", "refused"},
      {" mark", "refused"},
      {"mark ", "refused"},
      {"marks", "refused"},
      {"mar", "refused"},
      {"mark5", "refused"},
      {"@s.txt", "refused"},
  };
  for (const Row& row : rows) {
    // No row expects 12345, so a parse that returned true without setting the item would show up
    // as a mismatch.
    TStackItem item = TStackItem::Number(12345);
    std::string shown = "refused";
    if (ParseStackWord(row.word.c_str(), item)) {
      shown = item.isMark ? "mark" : std::to_string(item.number);
    }
    EXPECT_EQ(row.item, shown) << "word \"" << row.word << "\"";
  }
}

TEST(StackFromWords, BuildsTheStackOrNamesTheBadWord) {
  TDiagnostic err;
  TStack stack;
  // The words are writable arrays because the function takes `char* const*`, to which string
  // literals do not convert.
  char w0[] = "1";
  char w1[] = "Mark";
  char w2[] = "+7x";
  char w3[] = "4294967301";
  char* words[] = {w0, w1, w2, w3};
  ASSERT_TRUE(StackFromWords(4, words, stack, &err));
  EXPECT_EQ(4, stack.Count());
  // The capacity is the four items plus the room for 10000 more.
  EXPECT_EQ(10004, stack.MaxSize());
  EXPECT_EQ(1, stack[0].number);
  EXPECT_TRUE(stack[1].isMark);
  EXPECT_EQ(7, stack[2].number);
  EXPECT_EQ(5, stack[3].number);

  // With a count of zero no word is read, and the four items and the capacity of the earlier call
  // are both replaced.
  ASSERT_TRUE(StackFromWords(0, words, stack, &err));
  EXPECT_EQ(0, stack.Count());
  EXPECT_EQ(10000, stack.MaxSize());
  // Successful calls do not write to `err`, so it still holds its initial state after two of them.
  EXPECT_EQ(TProblem::kNone, err.problem);

  char bad[] = "x7";
  // The bad word stands second, after one that parses, so the checks below also show that items
  // read before a failure do not reach the stack.
  char* badWords[] = {w0, bad, w1};
  EXPECT_FALSE(StackFromWords(3, badWords, stack, &err));
  // The only message without a line feed at its end.
  EXPECT_EQ("Napaka v opisu sklada: \"x7\" ni niti celo \x9A"
            "tevilo niti \"mark\".",
            err.message);
  EXPECT_EQ(TProblem::kBadStackWord, err.problem);
  // A command-line word has no line or position in a text, hence -1 here and no span below.
  EXPECT_EQ(-1, err.line);
  EXPECT_FALSE(err.at.has_value());
  // The stack is left as it was.
  EXPECT_EQ(0, stack.Count());
  EXPECT_EQ(10000, stack.MaxSize());
}

TEST(StackFromArguments, ASingleAtWordNamesTheFile) {
  TempDir dir;
  // The description spans two lines, and its three items are counted across the line feed.
  std::string file = dir.Write("stack.txt", "1 mark\n2");
  std::string at = "@" + file;
  std::string missing = "@" + (dir / "missing.txt");
  // A directory is refused with the same message as a missing file.
  std::string folder = "@" + dir.Path().string();
  struct Row {
    std::vector<std::string> words;
    // The sign of this field also gives the expected return value: zero or more means success.
    int count;            // the items read, or -1 when refused
    std::string message;  // when refused
  };
  const std::vector<Row> rows = {
      {{at}, 3, ""},
      // "@" starts a file's name only as the one word.
      {{"5", at},
       -1,
       "Napaka v opisu sklada: \"" + at + "\" ni niti celo \x9Atevilo niti \"mark\"."},
      {{missing}, -1, "Ne morem odpreti datoteke s skladom \"" + missing.substr(1) + "\".\n"},
      {{folder}, -1, "Ne morem odpreti datoteke s skladom \"" + folder.substr(1) + "\".\n"},
      {{"4", "mark"}, 2, ""},
  };
  for (const Row& row : rows) {
    // The rows are const, but the function needs `char*`, so each row's words are copied. The
    // pointers refer to the strings in `copies`, which must outlive the call and not be resized
    // after they are taken.
    std::vector<std::string> copies(row.words);
    std::vector<char*> words;
    for (std::string& w : copies) words.push_back(w.data());
    TStack stack;
    TDiagnostic err;
    bool ok = StackFromArguments(static_cast<int>(words.size()), words.data(), stack, &err);
    EXPECT_EQ(row.count >= 0, ok) << row.words[0];
    if (ok) {
      EXPECT_EQ(row.count, stack.Count()) << row.words[0];
    } else {
      EXPECT_EQ(row.message, err.message) << row.words[0];
    }
  }
}

TEST(StackFromText, ReadsAStackDescription) {
  TStack stack;
  TDiagnostic err;
  ASSERT_TRUE(StackFromText("7 MARK -3", stack, &err));
  EXPECT_EQ(3, stack.Count());
  EXPECT_EQ(10003, stack.MaxSize());
  EXPECT_TRUE(stack[1].isMark);
  // The 7 is valid and the failure comes at "x", so the count of 3 below shows that a partly read
  // description replaces nothing.
  EXPECT_FALSE(StackFromText("7 x", stack, &err));
  EXPECT_EQ(TProblem::kNumberExpected, err.problem);
  EXPECT_EQ(3, stack.Count());
}

}  // namespace
}  // namespace skladar
