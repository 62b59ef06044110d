// SPDX-License-Identifier: MIT
// Stack items, the bounded stack and reading stack descriptions.
#include "machine/stack.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "machine/item.h"
#include "machine/limits.h"
#include "testing/failing_file.h"
#include "testing/temp_file.h"
#include "text/reader.h"

namespace skladar {
namespace {

// The items in use, bottom first: "1 mark -3".
std::string Items(const TStack& stack) {
  // Stops at Count(), so stale entries above it never show up in a comparison, and a mark prints
  // as the word whatever its number field holds.
  std::string text;
  for (int32_t i = 0; i < stack.Count(); ++i) {
    if (i > 0) text += " ";
    text += stack[i].isMark ? "mark" : std::to_string(stack[i].number);
  }
  return text;
}

TEST(StackItem, EqualityTreatsAllMarksAlike) {
  struct Row {
    TStackItem a;
    TStackItem b;
    bool equal;
  };
  // The rows that build marks by hand give them numbers: 1 against 2 must still be equal, and a
  // mark holding 7 must differ from the number 7, so the number of a mark plays no part.
  const std::vector<Row> rows = {
      {TStackItem{}, TStackItem::Number(0), true},
      {TStackItem::Number(5), TStackItem::Number(5), true},
      {TStackItem::Number(5), TStackItem::Number(-5), false},
      {TStackItem::Number(INT32_MIN), TStackItem::Number(INT32_MAX), false},
      {TStackItem::Mark(), TStackItem::Mark(), true},
      {TStackItem{true, 1}, TStackItem{true, 2}, true},
      {TStackItem::Mark(), TStackItem::Number(0), false},
      {TStackItem{true, 7}, TStackItem::Number(7), false},
      {TStackItem::Number(0), TStackItem::Mark(), false},
  };
  // Both orders are compared because operator== branches on its left operand, so swapping a mark
  // and a number takes the other branch.
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    EXPECT_EQ(row.equal, row.a == row.b) << "row " << i;
    EXPECT_EQ(row.equal, row.b == row.a) << "row " << i;
    EXPECT_EQ(!row.equal, row.a != row.b) << "row " << i;
  }
  TStackItem item;
  EXPECT_FALSE(item.isMark);
  EXPECT_EQ(0, item.number);
}

TEST(Stack, ResetDiscardsItems) {
  TStack stack;
  EXPECT_EQ(0, stack.MaxSize());
  EXPECT_EQ(0, stack.Count());
  stack.Reset(3);
  stack[0] = TStackItem::Mark();
  stack[2] = TStackItem::Number(9);
  stack.SetCount(3);
  // Entries 0 and 2 held a mark and a 9, so the loop below would find them if Reset kept any of
  // the old storage.
  stack.Reset(4);
  EXPECT_EQ(4, stack.MaxSize());
  EXPECT_EQ(0, stack.Count());
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(stack[i].isMark) << i;
    EXPECT_EQ(0, stack[i].number) << i;
  }
  // The bound is the capacity, not the count: the loop above read entries 0 to 3 with a count of
  // 0, and 4 is the first index refused. Each death test runs its statement in a child process, so
  // the test itself goes on.
  EXPECT_DEATH((void)stack[4], "0 <= index && index < maxSize");
  EXPECT_DEATH((void)stack[-1], "0 <= index && index < maxSize");
}

TEST(Stack, AssignmentMakesAnIndependentCopy) {
  TStack original(5);
  original[0] = TStackItem::Number(1);
  original[1] = TStackItem::Mark();
  original[2] = TStackItem::Number(-3);
  original[3] = TStackItem::Number(77);  // stale: above the count
  original.SetCount(3);

  // The target starts smaller than the source and with an item of its own, so the assignment has
  // to replace capacity, count and contents alike.
  TStack copy(1);
  copy[0] = TStackItem::Number(42);
  copy.SetCount(1);
  copy = original;
  EXPECT_EQ(5, copy.MaxSize());
  EXPECT_EQ(3, copy.Count());
  EXPECT_EQ("1 mark -3", Items(copy));
  EXPECT_EQ(0, copy[3].number);  // only the items in use are copied

  // Overwriting items and raising the count in the copy would show in the original if the two
  // shared storage.
  copy[0] = TStackItem::Number(100);
  copy[1] = TStackItem::Number(101);
  copy.SetCount(5);
  EXPECT_EQ("1 mark -3", Items(original));
  EXPECT_EQ(3, original.Count());

  // The copy constructor goes through operator=, so it must give the same independence; this time
  // the original is the one changed afterwards.
  TStack constructed(original);
  original[0] = TStackItem::Mark();
  EXPECT_EQ("1 mark -3", Items(constructed));
  EXPECT_EQ(5, constructed.MaxSize());

  // Self-assignment has to return early: copying into fresh storage would keep the three items in
  // use but turn the stale 77 at index 3 into 0.
  TStack& self = original;
  original = self;
  EXPECT_EQ("mark mark -3", Items(original));
  EXPECT_EQ(5, original.MaxSize());
  EXPECT_EQ(77, original[3].number);  // nothing at all changed
}

// The message for a word that starts with m or M but is not mark; `word` is the text as read, cut
// to kMaxWordLength characters. The literal is split after \xE8 because the following a is a hex
// digit and would become part of the escape.
std::string BadWord(const std::string& word) {
  return "Napaka v vhodni datoteki: pri\xE8"
         "akoval bi \"mark\" ali \x9A"
         "tevilo, ne pa \"" +
         word + "\".\n";
}
// The message for a character that cannot start a number; `code` is its value as 0x and two
// lower-case hex digits. The line is -1 because ReadFrom passes that by default.
std::string BadChar(const char* code) {
  return std::string("Napaka pri branju \x9A"
                     "tevila v -1. vrstici.  Pricakoval bi stevilo, nasel "
                     "sem znak ") +
         code + ".\n";
}
const char kEofMessage[] = "Napaka pri branju \x9A"
                           "tevila v -1. vrstici.  Pricakoval bi stevilo, nasel sem EOF.\n";
const char kOverflowMessage[] = "Napaka pri branju \x9A"
                                "tevila v -1. vrstici.  Stevilo je preveliko (overflow).\n";
const char kUnderflowMessage[] = "Napaka pri branju \x9A"
                                 "tevila v -1. vrstici.  Stevilo je premajhno (underflow).\n";

TEST(StackReadFrom, Table) {
  struct Row {
    std::string input;
    std::string items;    // after a successful read
    std::string message;  // empty when the read succeeds
  };
  // Items need no space between them where a number ends, so 5mark and 5-3 give two each, while
  // mark5 is one bad word. A zero byte ends a word, as in the row that yields two marks, but is
  // refused where an item should start. Words of more than 20 characters are reported by their
  // first 20. 4294967301 is 2^32 + 5 and must overflow, not wrap to 5.
  const std::vector<Row> rows = {
      {"", "", ""},
      {" \t\r\n\v\f ", "", ""},
      {"1 2\n mark\t3", "1 2 mark 3", ""},
      {"MARK Mark mArK", "mark mark mark", ""},
      {"5mark", "5 mark", ""},
      {"5-3", "5 -3", ""},
      {"-2147483648\r\n2147483647\n", "-2147483648 2147483647", ""},
      {"007 -0", "7 0", ""},
      {std::string("mark\0mark", 9), "mark mark", ""},
      {"m", "", BadWord("m")},
      {"mar", "", BadWord("mar")},
      {"marks", "", BadWord("marks")},
      {"mark5", "", BadWord("mark5")},
      {"mark,", "", BadWord("mark,")},
      {"1 mark Marx 2", "", BadWord("Marx")},
      {"mark\xE8", "", BadWord("mark\xE8")},
      {std::string("ma\0rk", 5), "", BadWord("ma")},
      {"mabcdefghijklmnopqrstuvwx", "", BadWord("mabcdefghijklmnopqrs")},
      {"markmarkmarkmarkmarkmark", "", BadWord("markmarkmarkmarkmark")},
      {"-", "", kEofMessage},
      {"1 -", "", kEofMessage},
      {"-\n", "", BadChar("0x0a")},
      {"+5", "", BadChar("0x2b")},
      {"x", "", BadChar("0x78")},
      {"12x", "", BadChar("0x78")},
      {"1 2 x", "", BadChar("0x78")},
      {"(", "", BadChar("0x28")},
      {"\xE8", "", BadChar("0xe8")},
      {"1\xA0", "", BadChar("0xa0")},
      {std::string("\0", 1), "", BadChar("0x00")},
      {"2147483648", "", kOverflowMessage},
      {"4294967301", "", kOverflowMessage},
      {"-2147483649", "", kUnderflowMessage},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("input \"" + row.input + "\"");
    // The stack starts with two items and a capacity of 3, so a failing row can show that both
    // survive and a successful one that both are replaced.
    TStack stack(3);
    stack[0] = TStackItem::Number(7);
    stack[1] = TStackItem::Mark();
    stack.SetCount(2);
    TempFile file(row.input);
    TDiagnostic err;
    bool ok = stack.ReadFrom(file.get(), &err);
    EXPECT_EQ(row.message, err.message);
    EXPECT_EQ(-1, err.line);
    // The span is set exactly when the read fails.
    EXPECT_EQ(ok, !err.at.has_value());
    EXPECT_EQ(row.message.empty(), ok);
    if (ok) {
      EXPECT_EQ(row.items, Items(stack));
      // The capacity follows from the new item count, not from the old capacity: 5mark gives 2
      // items and room for 10002.
      EXPECT_EQ(stack.Count() + 10000, stack.MaxSize());
    } else {
      EXPECT_EQ("7 mark", Items(stack));
      EXPECT_EQ(3, stack.MaxSize());
    }
  }
}

// A read that fails cuts the description: whatever was read so far is no stack, and no message
// about the cut is printed; the stream shows the error for the caller to report.
TEST(StackReadFrom, ReadErrorIsNotTheEnd) {
  // Some cuts fall after a complete item, as in "1 2" and "1 mark", and must fail all the same. In
  // "1 ma" the partial word must not be reported as a misspelled mark.
  const std::string cuts[] = {"", "1 2 ", "1 2", "1 ma", "1 mark", "1 -", std::string(70000, ' ')};
  for (const std::string& bytes : cuts) {
    SCOPED_TRACE("input \"" + bytes.substr(0, 10) + "\"");
    TStack stack(3);
    stack[0] = TStackItem::Number(7);
    stack.SetCount(1);
    FailingFile file(bytes);
    TDiagnostic err;
    EXPECT_FALSE(stack.ReadFrom(file.get(), &err));
    EXPECT_NE(0, std::ferror(file.get()));
    // An untouched diagnostic is how the caller tells a read error from a bad description.
    EXPECT_EQ(TProblem::kNone, err.problem);
    EXPECT_EQ("7", Items(stack));
    EXPECT_EQ(3, stack.MaxSize());
  }
}

// More items than a stack can count with its headroom are refused, never wrapped.
TEST(StackReadFrom, TooManyItems) {
  struct Row {
    std::string input;
    size_t maxItems;
    std::string message;  // empty when the read succeeds
    int32_t column = 0;   // of the first item too many
    int32_t length = 0;
  };
  // A small maxItems reaches the limit with short input. The trailing space in the second row is
  // skipped before the count is compared, so it is not taken for a fourth item. Columns count from
  // 0: in "1 2 3 4" the 4 stands at 6.
  const Row rows[] = {
      {"1 2 3", 3, ""},
      {"1 2 3 ", 3, ""},
      {"1 2 3 4", 3,
       "Opis sklada ima ve\xE8"
       " kot 3 elementov.\n",
       6, 1},
      {"mark mark", 1,
       "Opis sklada ima ve\xE8"
       " kot 1 elementov.\n",
       5, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    TStack stack;
    TReader reader(row.input);
    TDiagnostic err;
    EXPECT_EQ(row.message.empty(), stack.ReadFrom(reader, &err, row.maxItems));
    EXPECT_EQ(row.message, err.message);
    if (!row.message.empty()) {
      EXPECT_EQ(TProblem::kTooManyItems, err.problem);
      ASSERT_TRUE(err.at.has_value());
      EXPECT_EQ(1, err.at->line);
      EXPECT_EQ(row.column, err.at->column);
      EXPECT_EQ(row.length, err.at->length);
    }
  }
}

// The span of the word that a stack description fails at, on the line where it stands.
TEST(StackReadFrom, SpanOfTheOffendingWord) {
  struct Row {
    std::string input;
    TProblem problem;
    int32_t line, column, length;
  };
  // Lines count from 1 and columns from 0, and a tab is one column. In the first row markx follows
  // two spaces, the 2 and a space, hence column 4. The long word has 25 characters but its span is
  // 20, the part that was read. For -x the span starts at the minus sign and takes in the x that
  // was refused.
  const Row rows[] = {
      {"1\n  2 markx", TProblem::kMarkExpected, 2, 4, 5},
      {"mark\r\n\r\n\tmabcdefghijklmnopqrstuvwx", TProblem::kMarkExpected, 3, 1, 20},
      {"1 2\n\n 99999999999 5", TProblem::kNumberTooLarge, 3, 1, 11},
      {"\n-x", TProblem::kNumberExpected, 2, 0, 2},
      {"7 (", TProblem::kNumberExpected, 1, 2, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    TStack stack;
    TReader reader(row.input);
    TDiagnostic err;
    EXPECT_FALSE(stack.ReadFrom(reader, &err));
    EXPECT_EQ(row.problem, err.problem);
    // The diagnostic's own line stays -1, as the messages print it; the real position is only in
    // the span.
    EXPECT_EQ(-1, err.line);
    ASSERT_TRUE(err.at.has_value());
    EXPECT_EQ(row.line, err.at->line);
    EXPECT_EQ(row.column, err.at->column);
    EXPECT_EQ(row.length, err.at->length);
  }
  // With the headroom added, this many items give a capacity of exactly INT32_MAX: 2147473647 +
  // 10000 = 2147483647.
  EXPECT_EQ(static_cast<size_t>(INT32_MAX) - 10000, kMaxInitialItems);
}

}  // namespace
}  // namespace skladar
