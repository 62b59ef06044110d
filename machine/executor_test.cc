// SPDX-License-Identifier: MIT
// The executor: every instruction, its checks and their order, and what a step leaves behind.
#include "machine/executor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "machine/item.h"
#include "machine/stack.h"

namespace skladar {
namespace {

// The items in use, bottom first, "M" for a mark: "1 M -3".
std::string Show(const TStack& stack) {
  std::string text;
  for (int32_t i = 0; i < stack.Count(); ++i) {
    if (i > 0) text += " ";
    // The number stored in a mark is left out, so two marks look alike here whatever they carry;
    // Snapshot is the one that shows it.
    text += stack[i].isMark ? "M" : std::to_string(stack[i].number);
  }
  return text;
}

// Everything a stack holds, stale entries included.
std::string Snapshot(const TStack& stack) {
  // The count and the capacity lead the text, so a stack holding just 5 with room for two begins
  // "1/2: 5" and goes on with the entry above the count.
  std::string text = std::to_string(stack.Count()) + "/" + std::to_string(stack.MaxSize()) + ":";
  for (int32_t i = 0; i < stack.MaxSize(); ++i) {
    // Both fields of an item are written, so a step that alters only the number behind a mark, or
    // only the flag, still changes the text.
    text += " " + std::string(stack[i].isMark ? "M" : "") + std::to_string(stack[i].number);
  }
  return text;
}

// The reverse of Show: "1 M -3" becomes a number, a mark and a number, and an empty text gives no
// items. "M" is recognised before std::stoi, which would throw on it.
std::vector<TStackItem> ParseItems(const std::string& text) {
  std::vector<TStackItem> items;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    items.push_back(word == "M" ? TStackItem::Mark() : TStackItem::Number(std::stoi(word)));
  }
  return items;
}

// An executor started the way the drivers start it, on `items` with room for `capacity` items in
// all.
struct Machine {
  // The executor keeps a pointer to this program, so the two live in one object, and a test that
  // edits `prog` afterwards changes what the executor runs.
  TProgram prog;
  TExecutor ex;

  Machine(std::vector<TInstruction> code, const std::vector<TStackItem>& items, int32_t capacity) {
    prog.code = std::move(code);
    const int32_t count = static_cast<int32_t>(items.size());
    TStack initial(count);
    for (int32_t i = 0; i < count; ++i) initial[i] = items[static_cast<size_t>(i)];
    initial.SetCount(count);
    // Start takes the room above the items, not the total, hence the difference: two items with a
    // capacity of 2 leave a headroom of 0, a stack that is full from the start. The capacity must
    // therefore be at least the item count.
    ex.Start(&prog, initial, capacity - count);
  }
};

TInstruction Inst(TOpcode op, int32_t number = 0, int32_t line = 7) {
  TInstruction inst;
  inst.opcode = op;
  inst.number = number;
  inst.line = line;
  if (op == opJnz) {
    inst.label = "there";
    // Address 2 differs from the following address 1 when the jump stands at 0, so a jump that was
    // taken can be told from one that fell through.
    inst.target = 2;
  }
  return inst;
}

// The expected messages are written out whole, with the line number and the newline, instead of
// being built from the display names, so any change of wording shows up as a failure. The literals
// are split after the hex escapes because such an escape takes in every hex digit that follows it.
const char kExchTwo[] = "Vrstica 7: ukaz exch zahteva na skladu vsaj dva elementa.\n";
const char kDupOne[] = "Vrstica 7: ukaz dup zahteva na skladu vsaj en element.\n";
const char kDupFull[] = "Vrstica 7: sklad je prepoln, da bi lahko izvedel ukaz dup.\n";
const char kPopOne[] = "Vrstica 7: ukaz pop zahteva na skladu vsaj en element.\n";
const char kCopyOne[] = "Vrstica 7: ukaz copy zahteva na skladu vsaj en element.\n";
const char kCopyMark[] = "Vrstica 7: ukaz copy zahteva na vrhu sklada \x9A"
                         "tevilo, ne zna\xE8"
                         "ke.\n";
const char kCopyArg[] = "Vrstica 7: neveljaven argument pri ukazu copy.\n";
const char kCopyRoom[] =
    "Vrstica 7: na skladu je premalo prostora, da bi lahko izvedel ukaz copy.\n";
const char kIndexOne[] = "Vrstica 7: ukaz index zahteva na skladu vsaj en element.\n";
const char kIndexMark[] = "Vrstica 7: ukaz index zahteva na vrhu sklada \x9A"
                          "tevilo, ne zna\xE8"
                          "ke.\n";
const char kIndexArg[] = "Vrstica 7: neveljaven argument pri ukazu index.\n";
const char kRollTwo[] = "Vrstica 7: ukaz roll zahteva na skladu vsaj dva elementa.\n";
const char kRollMarks[] = "Vrstica 7: ukaz roll zahteva na vrhu sklada dve \x9A"
                          "tevili, ne zna\xE8"
                          "k.\n";
const char kRollArg[] = "Vrstica 7: neveljaven argument pri ukazu roll.\n";
const char kPushFull[] = "Vrstica 7: sklad je prepoln, da bi lahko izvedel ukaz push.\n";
const char kJnzOne[] = "Vrstica 7: ukaz jnz zahteva na skladu vsaj en element.\n";
const char kBinaryTwo[] = "Vrstica 7: artimeti\xE8"
                          "ni in primerjalni ukazi zahtevajo na skladu vsaj dva elementa.\n";
const char kBinaryMarks[] = "Vrstica 7: aritmeti\xE8"
                            "ni in primerjalni ukazi (razen eq in ne) zahtevajo na vrhu sklada "
                            "dve \x9A"
                            "tevili, ne zna\xE8"
                            "k.\n";
const char kMarkFull[] = "Vrstica 7: sklad je prepoln, da bi lahko izvedel ukaz mark.\n";
const char kCountFull[] = "Vrstica 7: sklad je prepoln, da bi lahko izvedel ukaz counttomark.\n";
const char kCountNone[] =
    "Vrstica 7: ne morem izvesti ukaza counttomark, ker na skladu ni nobene zna\xE8"
    "ke.\n";
const char kClearNone[] =
    "Vrstica 7: ne morem izvesti ukaza cleartomark, ker na skladu ni nobene zna\xE8"
    "ke.\n";

// Negative, so it cannot be mistaken for a real capacity; 0 is one that several rows use.
constexpr int32_t kRoomy = -1;  // a capacity of the item count plus 10

// One instruction run once on one stack. A row that expects a message has a null `after`, which
// the test does not read in that case, since it then compares the stack with its state before the
// step.
struct Row {
  TOpcode op;
  int32_t number;      // push's constant
  const char* before;  // the stack, bottom first, "M" for a mark
  int32_t capacity;
  const char* after;    // the stack after a successful step
  const char* message;  // empty for a successful step
  int32_t pcAfter = 1;  // jnz that jumps goes to 2
};

// Several rows break two rules at once and so fix the order of the checks. dup on an empty stack
// of capacity 0 must complain of the missing item, not of the room. copy with 2147483647 on a full
// stack must report the argument before the room. roll on "M 99" must report the mark before the
// count of items, and counttomark on a full stack without marks must report the room before the
// search. Rows whose capacity equals the item count show which instructions need no spare place.
const Row kRows[] = {
    {opExch, 0, "1 2 3", kRoomy, "1 3 2", ""},
    {opExch, 0, "M 5", kRoomy, "5 M", ""},
    {opExch, 0, "1 2", 2, "2 1", ""},
    {opExch, 0, "4", kRoomy, nullptr, kExchTwo},
    {opExch, 0, "", kRoomy, nullptr, kExchTwo},

    {opDup, 0, "1 2", kRoomy, "1 2 2", ""},
    {opDup, 0, "M", kRoomy, "M M", ""},
    {opDup, 0, "5", 2, "5 5", ""},
    {opDup, 0, "5", 1, nullptr, kDupFull},
    {opDup, 0, "", 0, nullptr, kDupOne},

    {opPop, 0, "1 M", kRoomy, "1", ""},
    {opPop, 0, "M", 1, "", ""},
    {opPop, 0, "", kRoomy, nullptr, kPopOne},

    {opCopy, 0, "1 2 0", kRoomy, "1 2", ""},
    {opCopy, 0, "9 1 2 2", kRoomy, "9 1 2 1 2", ""},
    {opCopy, 0, "M 4 2", kRoomy, "M 4 M 4", ""},
    {opCopy, 0, "5 1", 2, "5 5", ""},
    {opCopy, 0, "1 2 3 2", 5, "1 2 3 2 3", ""},
    {opCopy, 0, "1 2 2", 3, nullptr, kCopyRoom},
    {opCopy, 0, "1 2 3 3", 5, nullptr, kCopyRoom},
    {opCopy, 0, "1 2 3", 3, nullptr, kCopyArg},
    {opCopy, 0, "1 2 -1", kRoomy, nullptr, kCopyArg},
    {opCopy, 0, "1 2 2147483647", kRoomy, nullptr, kCopyArg},
    {opCopy, 0, "2147483647", 1, nullptr, kCopyArg},
    {opCopy, 0, "1 2 -2147483648", kRoomy, nullptr, kCopyArg},
    {opCopy, 0, "1", kRoomy, nullptr, kCopyArg},
    {opCopy, 0, "1 M", kRoomy, nullptr, kCopyMark},
    {opCopy, 0, "M", 1, nullptr, kCopyMark},
    {opCopy, 0, "", 0, nullptr, kCopyOne},

    {opIndex, 0, "1 2 0", kRoomy, "1 2 2", ""},
    {opIndex, 0, "1 2 1", 3, "1 2 1", ""},
    {opIndex, 0, "M 4 1", kRoomy, "M 4 M", ""},
    {opIndex, 0, "5 0", kRoomy, "5 5", ""},
    {opIndex, 0, "1 2 2", kRoomy, nullptr, kIndexArg},
    {opIndex, 0, "0", kRoomy, nullptr, kIndexArg},
    {opIndex, 0, "1 2 -1", kRoomy, nullptr, kIndexArg},
    {opIndex, 0, "1 2 2147483647", kRoomy, nullptr, kIndexArg},
    {opIndex, 0, "1 2 -2147483648", kRoomy, nullptr, kIndexArg},
    {opIndex, 0, "1 M", kRoomy, nullptr, kIndexMark},
    {opIndex, 0, "M", 1, nullptr, kIndexMark},
    {opIndex, 0, "", 0, nullptr, kIndexOne},

    {opRoll, 0, "9 1 2 3 3 1", kRoomy, "9 3 1 2", ""},
    {opRoll, 0, "9 1 2 3 3 -1", kRoomy, "9 2 3 1", ""},
    {opRoll, 0, "1 2 3 3 0", kRoomy, "1 2 3", ""},
    {opRoll, 0, "1 2 3 0 5", kRoomy, "1 2 3", ""},
    {opRoll, 0, "0 0", kRoomy, "", ""},
    {opRoll, 0, "9 1 2 3 3 7", kRoomy, "9 3 1 2", ""},
    {opRoll, 0, "9 1 2 3 3 -4", kRoomy, "9 2 3 1", ""},
    {opRoll, 0, "9 1 2 3 3 -7", kRoomy, "9 2 3 1", ""},
    {opRoll, 0, "9 1 2 3 3 -3", kRoomy, "9 1 2 3", ""},
    {opRoll, 0, "1 2 3 4 5 5 2", kRoomy, "4 5 1 2 3", ""},
    {opRoll, 0, "1 2 2 1", 4, "2 1", ""},
    {opRoll, 0, "7 1 5", kRoomy, "7", ""},
    {opRoll, 0, "M 2 3 3 1", kRoomy, "3 M 2", ""},
    {opRoll, 0, "1 2 3 3 -2147483648", kRoomy, "3 1 2", ""},
    {opRoll, 0, "1 2 3 3 2147483647", kRoomy, "3 1 2", ""},
    {opRoll, 0, "1 2 3 4 4 -2147483648", kRoomy, "1 2 3 4", ""},
    {opRoll, 0, "1 2 3 4 1", kRoomy, nullptr, kRollArg},
    {opRoll, 0, "1 2 -1 0", kRoomy, nullptr, kRollArg},
    {opRoll, 0, "1 2 2147483647 0", kRoomy, nullptr, kRollArg},
    {opRoll, 0, "1 2 2147483646 0", kRoomy, nullptr, kRollArg},
    {opRoll, 0, "1 2 -2147483648 0", kRoomy, nullptr, kRollArg},
    {opRoll, 0, "1 2 M", kRoomy, nullptr, kRollMarks},
    {opRoll, 0, "1 M 0", kRoomy, nullptr, kRollMarks},
    {opRoll, 0, "M 99", kRoomy, nullptr, kRollMarks},
    {opRoll, 0, "5", kRoomy, nullptr, kRollTwo},
    {opRoll, 0, "M", kRoomy, nullptr, kRollTwo},
    {opRoll, 0, "", 0, nullptr, kRollTwo},

    {opPush, 5, "1", kRoomy, "1 5", ""},
    {opPush, INT32_MIN, "", 1, "-2147483648", ""},
    {opPush, 5, "1", 1, nullptr, kPushFull},
    {opPush, 5, "", 0, nullptr, kPushFull},

    {opJnz, 0, "1 M", kRoomy, "1", "", 2},
    {opJnz, 0, "1 5", kRoomy, "1", "", 2},
    {opJnz, 0, "-1", 1, "", "", 2},
    {opJnz, 0, "1 0", kRoomy, "1", "", 1},
    {opJnz, 0, "", 0, nullptr, kJnzOne},

    {opAdd, 0, "9 2 3", kRoomy, "9 5", ""},
    {opAdd, 0, "2147483647 1", kRoomy, "-2147483648", ""},
    {opAdd, 0, "-1 -2147483648", 2, "2147483647", ""},
    {opAdd, 0, "1", kRoomy, nullptr, kBinaryTwo},
    {opAdd, 0, "M", kRoomy, nullptr, kBinaryTwo},
    {opAdd, 0, "", 0, nullptr, kBinaryTwo},
    {opAdd, 0, "1 M", kRoomy, nullptr, kBinaryMarks},
    {opAdd, 0, "M 1", kRoomy, nullptr, kBinaryMarks},
    {opSub, 0, "2 5", kRoomy, "-3", ""},
    {opSub, 0, "-2147483648 1", kRoomy, "2147483647", ""},
    {opSub, 0, "0 -2147483648", kRoomy, "-2147483648", ""},
    {opSub, 0, "M M", kRoomy, nullptr, kBinaryMarks},
    {opSub, 0, "3", kRoomy, nullptr, kBinaryTwo},
    {opMul, 0, "65536 65536", kRoomy, "0", ""},
    {opMul, 0, "46341 46341", kRoomy, "-2147479015", ""},
    {opMul, 0, "-2147483648 -1", kRoomy, "-2147483648", ""},
    {opMul, 0, "7 -3 4", kRoomy, "7 -12", ""},
    {opMul, 0, "2 M", kRoomy, nullptr, kBinaryMarks},
    {opMul, 0, "", kRoomy, nullptr, kBinaryTwo},
    {opLt, 0, "2 5", kRoomy, "1", ""},
    {opLt, 0, "5 2", kRoomy, "0", ""},
    {opLt, 0, "5 5", kRoomy, "0", ""},
    {opLt, 0, "-2147483648 2147483647", kRoomy, "1", ""},
    {opLt, 0, "M 1", kRoomy, nullptr, kBinaryMarks},
    {opLt, 0, "1", kRoomy, nullptr, kBinaryTwo},
    {opLe, 0, "5 5", kRoomy, "1", ""},
    {opLe, 0, "4 5", kRoomy, "1", ""},
    {opLe, 0, "6 5", kRoomy, "0", ""},
    {opLe, 0, "1 M", kRoomy, nullptr, kBinaryMarks},
    {opLe, 0, "1", kRoomy, nullptr, kBinaryTwo},
    {opGt, 0, "5 5", kRoomy, "0", ""},
    {opGt, 0, "0 -1", kRoomy, "1", ""},
    {opGt, 0, "-1 0", kRoomy, "0", ""},
    {opGt, 0, "M M", kRoomy, nullptr, kBinaryMarks},
    {opGt, 0, "1", kRoomy, nullptr, kBinaryTwo},
    {opGe, 0, "5 5", kRoomy, "1", ""},
    {opGe, 0, "4 5", kRoomy, "0", ""},
    {opGe, 0, "2147483647 -2147483648", kRoomy, "1", ""},
    {opGe, 0, "M 0", kRoomy, nullptr, kBinaryMarks},
    {opGe, 0, "1", kRoomy, nullptr, kBinaryTwo},
    {opEq, 0, "M M", kRoomy, "1", ""},
    {opEq, 0, "M 0", kRoomy, "0", ""},
    {opEq, 0, "0 M", kRoomy, "0", ""},
    {opEq, 0, "8 3 3", kRoomy, "8 1", ""},
    {opEq, 0, "3 4", kRoomy, "0", ""},
    {opEq, 0, "M", kRoomy, nullptr, kBinaryTwo},
    {opNe, 0, "3 3", kRoomy, "0", ""},
    {opNe, 0, "M M", kRoomy, "0", ""},
    {opNe, 0, "M 0", kRoomy, "1", ""},
    {opNe, 0, "3 4", kRoomy, "1", ""},
    {opNe, 0, "M", kRoomy, nullptr, kBinaryTwo},

    {opMark, 0, "1", kRoomy, "1 M", ""},
    {opMark, 0, "", 1, "M", ""},
    {opMark, 0, "1", 1, nullptr, kMarkFull},
    {opMark, 0, "", 0, nullptr, kMarkFull},

    {opCountToMark, 0, "1 M", kRoomy, "1 M 0", ""},
    {opCountToMark, 0, "1 M 2 M 3 4", kRoomy, "1 M 2 M 3 4 2", ""},
    {opCountToMark, 0, "M 1 2 3", 5, "M 1 2 3 3", ""},
    {opCountToMark, 0, "1 2", kRoomy, nullptr, kCountNone},
    {opCountToMark, 0, "", kRoomy, nullptr, kCountNone},
    {opCountToMark, 0, "1 2", 2, nullptr, kCountFull},
    {opCountToMark, 0, "M", 1, nullptr, kCountFull},

    {opClearToMark, 0, "M 1 2", kRoomy, "", ""},
    {opClearToMark, 0, "M 1 M 2 3", kRoomy, "M 1", ""},
    {opClearToMark, 0, "1 2 M", kRoomy, "1 2", ""},
    {opClearToMark, 0, "1 M 2", 3, "1", ""},
    {opClearToMark, 0, "1 2", kRoomy, nullptr, kClearNone},
    {opClearToMark, 0, "", 0, nullptr, kClearNone},
};

TEST(Executor, EveryInstruction) {
  // Indexed by the opcode itself. Opcodes run from 1 to kOpcodeCount, hence the extra element;
  // index 0 stays unused.
  bool seen[kOpcodeCount + 1] = {};
  for (const Row& row : kRows) {
    seen[row.op] = true;
    std::vector<TStackItem> items = ParseItems(row.before);
    int32_t capacity =
        row.capacity == kRoomy ? static_cast<int32_t>(items.size()) + 10 : row.capacity;
    // The two dup instructions are never executed. They fill addresses 1 and 2, so that pc still
    // points at an instruction after the step, whether it went on or jumped.
    Machine m({Inst(row.op, row.number), Inst(opDup), Inst(opDup)}, items, capacity);
    SCOPED_TRACE(m.prog.code[0].ToString() + " on \"" + row.before + "\" with capacity " +
                 std::to_string(capacity));
    // Both snapshots are taken before the step because it works in place; they serve the rows that
    // expect a failure.
    const std::string stackBefore = Snapshot(m.ex.stack);
    const std::string scratchBefore = Snapshot(m.ex.Scratch());
    bool ok = std::string(row.message).empty();

    EXPECT_EQ(ok, m.ex.Step());
    // This holds for successes too: their expected message is empty, as is that of an executor
    // that has not failed.
    EXPECT_EQ(row.message, m.ex.Failure().message);
    // A diagnostic that was never filled in has line -1, while a failure must carry the line of
    // the instruction.
    EXPECT_EQ(ok ? -1 : 7, m.ex.Failure().line);
    EXPECT_EQ(ok, m.ex.Failure().problem == TProblem::kNone);
    EXPECT_EQ(row.op == opMark && ok, m.ex.markUsed);
    // A step may change the count but not the capacity, whether it succeeds or fails.
    EXPECT_EQ(capacity, m.ex.stack.MaxSize());
    if (ok) {
      EXPECT_EQ(row.after, Show(m.ex.stack));
      EXPECT_EQ(row.pcAfter, m.ex.pc);
      EXPECT_EQ(1, m.ex.steps);
    } else {
      // Comparing everything the stack holds, not just the items in use, also catches a handler
      // that writes above the count before its checks are done.
      EXPECT_EQ(stackBefore, Snapshot(m.ex.stack));
      // For roll this means that nothing may be parked in scratch until the arguments have been
      // accepted.
      EXPECT_EQ(scratchBefore, Snapshot(m.ex.Scratch()));
      EXPECT_EQ(0, m.ex.pc);
      EXPECT_EQ(0, m.ex.steps);
    }
  }
  // An opcode added to the set without a row in the table fails here.
  for (int op = 1; op <= kOpcodeCount; ++op) EXPECT_TRUE(seen[op]) << "no row for opcode " << op;
}

// Rolling k items by j moves the item at block position p to position (p + j) mod k, with the
// mathematical modulo, for every j the 32 bits can hold.
TEST(Executor, RollBringsAnyAmountIntoTheBlock) {
  // The amounts lie on both sides of the block sizes 1 to 6 and of some of their multiples, and at
  // the ends of the 32-bit range, where negating or adding carelessly would overflow. They are
  // kept in 64 bits so that the expected shift is computed without that danger.
  const int64_t amounts[] = {0,
                             1,
                             -1,
                             2,
                             -2,
                             3,
                             -3,
                             5,
                             -5,
                             6,
                             -6,
                             7,
                             -7,
                             11,
                             -11,
                             12,
                             -13,
                             INT32_MAX,
                             INT32_MAX - 1,
                             INT32_MIN,
                             INT32_MIN + 1,
                             INT32_MIN + 2};
  for (int32_t k = 1; k <= 6; ++k) {
    for (int64_t j : amounts) {
      // The 100 lies just below the block and must stay in place; a roll that reaches one item too
      // deep would move it.
      std::vector<TStackItem> items = {TStackItem::Number(100)};
      for (int32_t p = 0; p < k; ++p) items.push_back(TStackItem::Number(p));
      items.push_back(TStackItem::Number(k));
      items.push_back(TStackItem::Number(static_cast<int32_t>(j)));
      // The capacity is exactly the item count, so roll has to manage without free places on the
      // working stack.
      Machine m({Inst(opRoll)}, items, static_cast<int32_t>(items.size()));
      ASSERT_TRUE(m.ex.Step()) << "k " << k << " j " << j;
      std::vector<int32_t> expected(static_cast<size_t>(k));
      // The % of C++ takes the sign of the dividend, so k is added and the remainder taken again.
      // With k 3 and j -1 the shift is (-1 + 3) % 3 = 2: item 0 goes to position 2, item 1 to 0
      // and item 2 to 1, which gives "100 1 2 0".
      int64_t shift = ((j % k) + k) % k;
      for (int32_t p = 0; p < k; ++p) expected[static_cast<size_t>((p + shift) % k)] = p;
      std::string want = "100";
      for (int32_t v : expected) want += " " + std::to_string(v);
      EXPECT_EQ(want, Show(m.ex.stack)) << "k " << k << " j " << j;
    }
  }
}

// Sums, differences and products wrap around modulo 2 to the 32nd.
TEST(Executor, ArithmeticWrapsAround) {
  // The values sit where results start to wrap. 46341 is the smallest number whose square,
  // 2147488281, exceeds INT32_MAX, and 65536 squared is exactly 2 to the 32nd, which wraps to 0.
  const int32_t values[] = {0,         1,
                            -1,        2,
                            -2,        65536,
                            46341,     -46341,
                            123456789, -987654321,
                            INT32_MAX, INT32_MAX - 1,
                            INT32_MIN, INT32_MIN + 1};
  // An independent reference for the wrapped result: it keeps the low 32 bits and subtracts 2 to
  // the 32nd when the sign bit is set. For INT32_MAX + 1 the bits are 2147483648, and less
  // 4294967296 that is -2147483648.
  auto wrap = [](int64_t v) {
    uint64_t bits = static_cast<uint64_t>(v) & 0xFFFFFFFFu;
    return bits >= 0x80000000u ? static_cast<int64_t>(bits) - (int64_t{1} << 32)
                               : static_cast<int64_t>(bits);
  };
  // Every pair is tried in both orders, which matters for sub.
  for (int32_t a : values) {
    for (int32_t b : values) {
      // The first operand is widened before the operation, so the exact value fits: the largest
      // product, INT32_MIN squared, is 2 to the 62nd.
      const struct {
        TOpcode op;
        int64_t exact;
      } ops[] = {{opAdd, int64_t{a} + b}, {opSub, int64_t{a} - b}, {opMul, int64_t{a} * b}};
      for (const auto& op : ops) {
        // Two items on a stack of two: the result has to go into the place of an operand.
        Machine m({Inst(op.op)}, {TStackItem::Number(a), TStackItem::Number(b)}, 2);
        ASSERT_TRUE(m.ex.Step());
        EXPECT_EQ(std::to_string(wrap(op.exact)), Show(m.ex.stack))
            << a << " " << b << " " << m.prog.code[0].ToString();
      }
    }
  }
}

TEST(Executor, MarkUsedIsSetOnlyByASuccessfulMark) {
  // Three marks fill the stack exactly. eq compares two of them and leaves "M 1", then counttomark
  // adds the 1 item above the mark and fills the stack again, so the mark that follows has no
  // room.
  Machine m(
      {Inst(opEq), Inst(opCountToMark), Inst(opMark), Inst(opClearToMark), Inst(opClearToMark)},
      {TStackItem::Mark(), TStackItem::Mark(), TStackItem::Mark()}, 3);
  // Marks of the initial stack and instructions that only look at marks leave it unset.
  EXPECT_FALSE(m.ex.markUsed);
  ASSERT_TRUE(m.ex.Step());
  ASSERT_TRUE(m.ex.Step());
  EXPECT_EQ("M 1 1", Show(m.ex.stack));
  EXPECT_FALSE(m.ex.markUsed);
  // A mark on a full stack fails and leaves it unset.
  EXPECT_FALSE(m.ex.Step());
  EXPECT_FALSE(m.ex.markUsed);
  // One item is dropped by hand to make room. The failed mark left pc where it was, so the next
  // step tries the same instruction again and gives "M 1 M".
  m.ex.stack.SetCount(2);
  ASSERT_TRUE(m.ex.Step());
  EXPECT_TRUE(m.ex.markUsed);
  // Removing every mark again does not unset it.
  ASSERT_TRUE(m.ex.Step());
  // The first cleartomark removed only the topmost mark and left "M 1"; the second takes the rest.
  ASSERT_TRUE(m.ex.Step());
  EXPECT_EQ("", Show(m.ex.stack));
  EXPECT_TRUE(m.ex.markUsed);
  // The diagnostic of the earlier failure outlives the successful steps after it. Failure() alone
  // therefore does not tell how the last step ended; the return value does.
  EXPECT_EQ("Vrstica 7: sklad je prepoln, da bi lahko izvedel ukaz mark.\n",
            m.ex.Failure().message);
  // A new start on the same executor is what clears both the diagnostic and the flag.
  m.ex.Start(&m.prog, TStack(), 3);
  EXPECT_EQ(TProblem::kNone, m.ex.Failure().problem);
  EXPECT_FALSE(m.ex.markUsed);
}

TEST(Executor, CodeOutsideTheSetIsABrokenInvariant) {
  // The two values just outside the opcodes 1 to 20.
  for (int op : {0, 21}) {
    Machine m({Inst(static_cast<TOpcode>(op))}, {TStackItem::Number(1)}, 5);
    // The statement runs in a child process, so the abort does not end the test program and the
    // loop can go on to the next value.
    EXPECT_DEATH(m.ex.Execute(), "Assertion `false' failed") << "opcode " << op;
  }
}

// Roll parks items in the scratch stack: a working stack put in place of the started one and
// larger than scratch stops the run instead of writing past scratch.
TEST(Executor, RollChecksThatScratchIsAsLargeAsTheStack) {
  // Started with a capacity of 2, which scratch gets as well.
  Machine m({Inst(opRoll)}, {}, 2);
  TStack larger(20);
  for (int32_t i = 0; i < 12; ++i) larger[i] = TStackItem::Number(i);
  // The operands ask for a roll of all 12 items below them by 5. That is a valid request, so the
  // step gets past the checks of the arguments and the size of scratch is what stops it.
  larger[12] = TStackItem::Number(12);
  larger[13] = TStackItem::Number(5);
  larger.SetCount(14);
  // Only the working stack can be replaced from outside; scratch is private and keeps its capacity
  // of 2.
  m.ex.stack = larger;
  // The pattern is a regular expression, so the parentheses of the asserted text are escaped to be
  // matched literally.
  EXPECT_DEATH(m.ex.Step(), "Assertion `scratch.MaxSize\\(\\) >= stack.MaxSize\\(\\)' failed");
}

TEST(Executor, StateOfANewAndAStartedExecutor) {
  TExecutor ex;
  // Before the first start there is no program and the address is not a valid one, and neither
  // stack has any room.
  EXPECT_EQ(-1, ex.pc);
  EXPECT_EQ(0, ex.steps);
  EXPECT_EQ(0, ex.stack.MaxSize());
  EXPECT_EQ(0, ex.Scratch().MaxSize());

  TProgram prog;
  prog.code = {Inst(opPush, 1)};
  ex.Start(&prog, TStack(), 3);
  // Each public field that a run changes is set to something other than its starting value, so
  // that the second start has to restore it.
  ex.stack.SetCount(2);
  ex.pc = 1;
  ex.steps = 5;
  ex.markUsed = true;
  // A headroom other than the first 3 shows that the capacity of both stacks follows the new call
  // instead of being kept from the run before.
  ex.Start(&prog, TStack(), 12);
  EXPECT_EQ(0, ex.pc);
  EXPECT_EQ(0, ex.steps);
  EXPECT_FALSE(ex.markUsed);
  EXPECT_EQ(0, ex.stack.Count());
  EXPECT_EQ(12, ex.stack.MaxSize());
  EXPECT_EQ(0, ex.Scratch().Count());
  EXPECT_EQ(12, ex.Scratch().MaxSize());
}

TEST(Executor, ExecutePastTheEndFailsQuietly) {
  // The pushed 4 is not zero, so jnz takes the jump and leaves pc at 2, the size of the program.
  // Such a target is valid and simply ends the run.
  Machine m({Inst(opPush, 4), Inst(opJnz)}, {}, 5);
  m.prog.code[1].target = 2;  // a label after the last instruction
  ASSERT_TRUE(m.ex.Step());
  ASSERT_TRUE(m.ex.Step());
  EXPECT_EQ(2, m.ex.pc);
  EXPECT_EQ(2, m.ex.steps);
  const std::string before = Snapshot(m.ex.stack);
  // Both ways of stepping are tried, since Step must not count an instruction that was not there.
  EXPECT_FALSE(m.ex.Execute());
  EXPECT_FALSE(m.ex.Step());
  EXPECT_EQ(2, m.ex.pc);
  EXPECT_EQ(2, m.ex.steps);
  EXPECT_EQ(before, Snapshot(m.ex.stack));
  EXPECT_EQ(TProblem::kNone, m.ex.Failure().problem);

  // In a program without instructions address 0 is already past the end, even though the stack
  // holds an item.
  Machine empty({}, {TStackItem::Number(1)}, 2);
  EXPECT_FALSE(empty.ex.Step());
  EXPECT_EQ(0, empty.ex.steps);
  EXPECT_EQ(TProblem::kNone, empty.ex.Failure().problem);
}

// The lowest index whose item a step changed: an item that differs, appeared or went away.
int32_t LowestChange(const std::vector<TStackItem>& before, const TStack& after) {
  int32_t n = static_cast<int32_t>(before.size());
  // Going up to the larger of the two counts makes an item that appeared or vanished count as a
  // change: from "1 2 3" to "1 3" the lowest change is 1, and from "1 2" to "1" it is also 1.
  int32_t top = std::max(n, after.Count());
  for (int32_t i = 0; i < top; ++i) {
    // The bounds are tested first, so the comparison reads only items that both stacks have.
    if (i >= n || i >= after.Count() || before[static_cast<size_t>(i)] != after[i]) return i;
  }
  // With no difference the common count is returned, the index just above the last item.
  return top;
}

// Whether the items from firstChanged up are those that `moved` names in the stack `before`, and
// no more of them than there are; empty when they are, else what differs.
std::string CheckMoved(const std::vector<TStackItem>& before, const TExecutor& ex) {
  // `at` is not reset between the spans, because the second continues where the first ended. If "1
  // 2 3" became "1 3 2" with firstChanged 1 and spans of one item from 2 and from 1, then item 1
  // is compared with the old item 2, and item 2 with the old item 1.
  int32_t at = ex.firstChanged;
  for (int32_t s = 0; s < ex.moved.spans; ++s) {
    const TMovedItems::TSpan& span = ex.moved.span[s];
    // The ranges are checked before anything is read through them, and the sums are made in 64
    // bits so that a nonsensical span cannot overflow its way past the test.
    if (span.from < 0 || span.size < 0 ||
        int64_t{span.from} + span.size > static_cast<int64_t>(before.size()) ||
        int64_t{at} + span.size > ex.stack.Count()) {
      return "span " + std::to_string(s) + " lies outside the stacks";
    }
    for (int32_t t = 0; t < span.size; ++t, ++at) {
      if (before[static_cast<size_t>(span.from + t)] != ex.stack[at]) {
        return "item " + std::to_string(at) + " is not item " + std::to_string(span.from + t);
      }
    }
  }
  // Items above the spans are new and are not looked at; with no spans there is nothing to
  // compare.
  return "";
}

// Random programs over all twenty instructions on random stacks, with small capacities so that
// the capacity checks fire too. Every successful step reports no change above the lowest item it
// changed, and the items it says it moved are those it moved; every failed step leaves the whole
// state as it was and prints one message.
TEST(Executor, RandomProgramsReportTheirChangesAndFailCleanly) {
  // The fixed seed makes a failing run come up again on the next execution with the same library.
  std::mt19937 rng(20240611);
  // Both ends are included.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Small numbers are repeated so that copy, index and roll often find arguments that they accept;
  // the extremes make sums wrap and arguments fail.
  const int32_t constants[] = {-3,        -2,        -1,           0, 0, 1, 1, 2, 2, 3, 4, 5,
                               INT32_MAX, INT32_MIN, INT32_MAX - 1};
  int successes = 0;
  int failures = 0;
  int moves = 0;
  for (int run = 0; run < 3000; ++run) {
    int size = pick(1, 12);
    std::vector<TInstruction> code;
    for (int i = 0; i < size; ++i) {
      // Lines are numbered from 1, so the instruction at address pc stands on line pc + 1, which
      // the checks of a failure rely on.
      TInstruction inst = Inst(static_cast<TOpcode>(pick(1, kOpcodeCount)), 0, i + 1);
      inst.number = constants[pick(0, static_cast<int>(std::size(constants)) - 1)];
      // The size itself is allowed: it is the address past the last instruction, where a jump ends
      // the run.
      inst.target = pick(0, size);
      code.push_back(inst);
    }
    std::vector<TStackItem> items;
    for (int i = pick(0, 8); i > 0; --i) {
      items.push_back(pick(0, 4) == 0 ? TStackItem::Mark() : TStackItem::Number(pick(-3, 6)));
    }
    // With 0 to 4 free places the stack is soon full, and in some runs it is full at the start.
    Machine m(code, items, static_cast<int32_t>(items.size()) + pick(0, 4));
    // A jump can go backwards and repeat without end, so the number of steps is limited.
    for (int step = 0; step < 200 && m.ex.pc < size; ++step) {
      // A copy of the items in use, since the step overwrites them and both checks below need the
      // old ones.
      std::vector<TStackItem> before(m.ex.stack.Items(), m.ex.stack.Items() + m.ex.stack.Count());
      const std::string stackBefore = Snapshot(m.ex.stack);
      const std::string scratchBefore = Snapshot(m.ex.Scratch());
      int32_t pc = m.ex.pc;
      int32_t steps = m.ex.steps;
      bool markUsed = m.ex.markUsed;
      const std::string what =
          m.prog.code[static_cast<size_t>(pc)].ToString() + " on " + stackBefore;
      if (m.ex.Step()) {
        ++successes;
        // An index that is too low only costs needless formatting, so it is allowed. One that is
        // too high would let a trace writer keep text that is no longer true.
        EXPECT_LE(m.ex.firstChanged, LowestChange(before, m.ex.stack)) << what;
        EXPECT_EQ("", CheckMoved(before, m.ex)) << what;
        // CheckMoved has nothing to check when there are no spans, so the steps that report some
        // are counted to show that it did real work.
        if (m.ex.moved.spans > 0) ++moves;
        EXPECT_EQ(steps + 1, m.ex.steps);
        // A run stops at its first failure, so no earlier diagnostic can be left over here.
        EXPECT_EQ(TProblem::kNone, m.ex.Failure().problem) << what;
      } else {
        ++failures;
        EXPECT_EQ(stackBefore, Snapshot(m.ex.stack)) << what;
        EXPECT_EQ(scratchBefore, Snapshot(m.ex.Scratch())) << what;
        EXPECT_EQ(pc, m.ex.pc) << what;
        EXPECT_EQ(steps, m.ex.steps) << what;
        EXPECT_EQ(markUsed, m.ex.markUsed) << what;
        std::string message = m.ex.Failure().message;
        EXPECT_NE(TProblem::kNone, m.ex.Failure().problem) << what;
        EXPECT_EQ(pc + 1, m.ex.Failure().line) << what;
        const std::string prefix = "Vrstica " + std::to_string(pc + 1) + ": ";
        EXPECT_EQ(prefix, message.substr(0, prefix.size())) << what;
        // A message is one line, ended by its only newline.
        EXPECT_EQ(1, std::count(message.begin(), message.end(), '\n')) << what;
        // Nothing has changed, so another step would fail in the same way.
        break;
      }
      // The first deviation is enough; going on would bury it under reports that follow from it.
      if (::testing::Test::HasFailure()) return;
    }
  }
  // These floors keep the test from passing emptily, for example after a change to the generator
  // that made nearly every program stop at once.
  EXPECT_GT(successes, 5000);
  EXPECT_GT(failures, 1000);
  EXPECT_GT(moves, 1000);
}

}  // namespace
}  // namespace skladar
