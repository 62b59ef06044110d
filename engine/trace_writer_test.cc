// SPDX-License-Identifier: MIT
// Trace lines: their columns, and the buffered writer that formats only what a step changed.
#include "engine/trace_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run.h"
#include "engine/stack_text.h"
#include "engine/trace_line.h"
#include "machine/executor.h"
#include "machine/item.h"
#include "machine/limits.h"
#include "machine/stack.h"
#include "testing/temp_file.h"
#include "text/instruction.h"
#include "text/program.h"

namespace skladar {
namespace {

TEST(TraceLine, ShowsTheStepOfALoadedProgram) {
  TProgram prog;
  TempFile file("LOOP: push(5)");
  TDiagnostic err;
  ASSERT_TRUE(prog.Load(file.get(), &err));
  TStack initial(10001);
  initial[0] = TStackItem::Number(3);
  initial.SetCount(1);
  TExecutor ex;
  ex.Start(&prog, initial);
  ASSERT_TRUE(ex.Step());
  EXPECT_EQ("   0   0 loop:           push(5)                    (2) 3 5\n",
            TraceLine(prog, 0, 0, ex.stack));
}

TEST(TraceLine, LongTextsPushTheColumnsRight) {
  struct Row {
    int32_t steps;
    int32_t pc;
    const char* label;  // null when no label stands at pc
    TInstruction inst;
    std::vector<TStackItem> items;
    std::string line;
  };
  auto jnz = [](const std::string& label) {
    TInstruction inst;
    inst.opcode = opJnz;
    inst.label = label;
    return inst;
  };
  TInstruction dup;
  dup.opcode = opDup;
  TInstruction push;
  push.opcode = opPush;
  push.number = INT32_MIN;
  const TStackItem mark = TStackItem::Mark();
  const std::vector<Row> rows = {
      {0, 0, nullptr, dup, {}, "   0   0                 dup                        (0)\n"},
      {9999,
       999,
       "abcdefghijklmn",
       jnz("abcdefghijklmn"),
       {mark, TStackItem::Number(INT32_MIN), TStackItem::Number(INT32_MAX)},
       "9999 999 abcdefghijklmn: jnz(abcdefghijklmn)        (3) mark -2147483648 2147483647\n"},
      {42,
       7,
       "abcdefghijklmno",
       jnz("abcdefghijklmnopqrst"),
       {TStackItem::Number(0)},
       "  42   7 abcdefghijklmno: jnz(abcdefghijklmnopqrst)  (1) 0\n"},
      {1,
       2,
       "abcdefghijklmnopqrst",
       jnz(std::string(30, 'x')),
       {TStackItem::Number(-1), mark},
       "   1   2 abcdefghijklmnopqrst: jnz(xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx)  (2) -1 mark\n"},
      {12345,
       1234,
       nullptr,
       push,
       {mark, mark},
       "12345 1234                 push(-2147483648)          (2) mark mark\n"},
  };
  for (const Row& row : rows) {
    TProgram prog;
    prog.code.assign(static_cast<size_t>(row.pc) + 2, dup);
    prog.code[static_cast<size_t>(row.pc)] = row.inst;
    if (row.label != nullptr) prog.labelAt[row.pc] = row.label;
    prog.labelAt[row.pc + 1] = "elsewhere";
    TStack stack(static_cast<int32_t>(row.items.size()) + 3);
    for (size_t i = 0; i < row.items.size(); ++i) stack[static_cast<int32_t>(i)] = row.items[i];
    stack.SetCount(static_cast<int32_t>(row.items.size()));
    EXPECT_EQ(row.line, TraceLine(prog, row.steps, row.pc, stack));
  }
}

// Runs `prog` from `initial` the way the trace run does, for `maxLines` lines at most, and returns
// what the writer wrote and, in `expected`, the lines formatted from scratch after every step.
std::string TraceOf(const TProgram& prog, const TStack& initial, std::string& expected,
                    int32_t maxLines = kMaxSteps) {
  TempFile out;
  TRun run;
  run.Start(&prog, initial, initial.MaxSize() - initial.Count());
  const TExecutor& ex = run.Executor();
  expected.clear();
  {
    TTraceWriter writer(prog, out.get());
    writer.Start(ex.stack);
    while (run.Lines() < maxLines && run.Step()) {
      writer.Line(run.LastSteps(), run.LastPc(), ex.stack, ex.firstChanged, ex.moved);
      expected += TraceLine(prog, run.LastSteps(), run.LastPc(), ex.stack);
    }
  }
  return out.Contents();
}

TEST(TraceWriter, WritesWhatTraceLineFormatsForRandomRuns) {
  std::mt19937 rng(1250);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int32_t constants[] = {-2, -1, 0, 1, 1, 2, 3, 4, 10, 123456, INT32_MAX, INT32_MIN};
  const char nameChars[] = "abcdefghijklmnopqrstuvwxyz0123456789_";
  size_t lines = 0;
  for (int run = 0; run < 600; ++run) {
    TProgram prog;
    int size = pick(1, 15);
    for (int i = 0; i < size; ++i) {
      TInstruction inst;
      inst.opcode = static_cast<TOpcode>(pick(1, kOpcodeCount));
      inst.line = i + 1;
      inst.number = constants[pick(0, static_cast<int>(sizeof constants / sizeof *constants) - 1)];
      inst.target = pick(0, size);
      inst.label = "L" + std::to_string(inst.target);
      prog.code.push_back(inst);
      if (pick(0, 2) == 0) {
        std::string name(static_cast<size_t>(pick(1, 20)), 'a');
        for (char& c : name) c = nameChars[pick(0, static_cast<int>(sizeof nameChars) - 2)];
        prog.labelAt[i] = name;
      }
    }
    int count = pick(0, 30);
    TStack initial(count + pick(0, 6));
    for (int i = 0; i < count; ++i) {
      initial[i] = pick(0, 5) == 0 ? TStackItem::Mark() : TStackItem::Number(pick(-5, 40));
    }
    initial.SetCount(count);

    std::string expected;
    std::string written = TraceOf(prog, initial, expected);
    lines += static_cast<size_t>(std::count(expected.begin(), expected.end(), '\n'));
    ASSERT_EQ(expected, written) << "run " << run;
  }
  EXPECT_GT(lines, 20000u);
}

// Random programs made mostly of the instructions that move items (roll, copy, index, exch, dup)
// with arguments that reach deep into stacks of up to 400 items of every width, and of those that
// drop or add items between them (cleartomark, mark, pop, push, add), looping back to the start.
TEST(TraceWriter, WritesWhatTraceLineFormatsWhenItemsMove) {
  std::mt19937 rng(27);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int32_t wide[] = {0, -1, 7, -42, 99, 100, -1000, 65535, 123456789, INT32_MAX, INT32_MIN};
  auto item = [&] {
    if (pick(0, 9) == 0) return TStackItem::Mark();
    if (pick(0, 3) == 0) return TStackItem::Number(wide[pick(0, 10)]);
    return TStackItem::Number(pick(-50, 50));
  };
  size_t lines = 0;
  size_t moves = 0;
  for (int run = 0; run < 300; ++run) {
    int count = pick(0, 1) == 0 ? pick(0, 12) : pick(0, 400);
    std::string text = "top:\n";
    for (int i = pick(1, 12); i > 0; --i) {
      int depth = pick(0, 1) == 0 ? pick(0, 4) : pick(0, count + 3);
      switch (pick(0, 11)) {
        case 0:
        case 1:
        case 2:
          text +=
              "push(" + std::to_string(depth) + ") push(" +
              std::to_string(pick(0, 5) == 0 ? wide[pick(0, 10)] : pick(-depth - 2, depth + 2)) +
              ") roll\n";
          break;
        case 3:
        case 4:
          text += "push(" + std::to_string(depth / 2) + ") copy\n";
          break;
        case 5:
          text += "push(" + std::to_string(depth) + ") index\n";
          break;
        case 6:
          text += pick(0, 1) == 0 ? "exch\n" : "dup\n";
          break;
        case 7:
          text += pick(0, 1) == 0 ? "cleartomark\n" : "mark\n";
          break;
        case 8:
          text += pick(0, 1) == 0 ? "pop\n" : "counttomark\n";
          break;
        case 9:
          text += "push(" + std::to_string(wide[pick(0, 10)]) + ") add\n";
          break;
        default:
          text += "push(1) jnz(top)\n";
      }
    }
    text += "push(1) jnz(top)\n";
    TProgram prog;
    TDiagnostic err;
    ASSERT_TRUE(prog.LoadText(text, &err)) << text << err.message;
    TStack initial(count + pick(0, 1) * pick(0, 2 * count + 5));
    for (int i = 0; i < count; ++i) initial[i] = item();
    initial.SetCount(count);

    std::string expected;
    std::string written = TraceOf(prog, initial, expected, 300);
    lines += static_cast<size_t>(std::count(expected.begin(), expected.end(), '\n'));
    ASSERT_EQ(expected, written) << "run " << run << ":\n" << text;
    moves += text.find("roll") != std::string::npos;
  }
  EXPECT_GT(lines, 20000u);
  EXPECT_GT(moves, 200u);
}

// Numbers of every width and both signs, formatted as printf formats them: the edges of every
// digit count, and random numbers of every bit length.
TEST(StackText, FormatsNumbersAsPrintfDoes) {
  std::vector<int32_t> values = {0, INT32_MAX, INT32_MIN, INT32_MIN + 1};
  for (int64_t power = 1; power <= 1000000000; power *= 10) {
    for (int64_t v : {power - 1, power, power + 1}) {
      values.push_back(static_cast<int32_t>(v));
      values.push_back(static_cast<int32_t>(-v));
    }
  }
  std::mt19937 rng(5);
  for (int i = 0; i < 20000; ++i) {
    uint32_t bits = static_cast<uint32_t>(rng()) >> (i % 32);
    values.push_back(static_cast<int32_t>(bits));
  }
  TStack stack(static_cast<int32_t>(values.size()));
  std::string expected;
  for (size_t i = 0; i < values.size(); ++i) {
    stack[static_cast<int32_t>(i)] = TStackItem::Number(values[i]);
    expected += " " + std::to_string(values[i]);
  }
  stack.SetCount(static_cast<int32_t>(values.size()));
  TStackText text;
  text.Update(stack, 0);
  EXPECT_TRUE(expected == text.Text());  // too long to print when it fails
  for (size_t i = 0, at = 0; i < values.size(); ++i) {
    std::string one = " " + std::to_string(values[i]);
    if (text.Text().substr(at, one.size()) != one) {
      ADD_FAILURE() << values[i] << " shows as \"" << text.Text().substr(at, one.size()) << "\"";
      break;
    }
    at += one.size();
  }
}

// The stack text on its own: what it holds after each update, also when what it is told does not
// fit what it holds, in which case it formats the items instead of copying them.
TEST(StackText, CopiesWhatItIsToldAndFormatsWhatItCannotCopy) {
  using TSpan = TMovedItems::TSpan;
  auto movedItems = [](TSpan first, TSpan second = TSpan{0, -1}) {
    TMovedItems moved;
    moved.spans = second.size < 0 ? 1 : 2;
    moved.span[0] = first;
    if (second.size >= 0) moved.span[1] = second;
    return moved;
  };
  const TStackItem mark = TStackItem::Mark();
  auto n = [](int32_t v) { return TStackItem::Number(v); };
  struct Row {
    std::vector<TStackItem> items;
    int32_t firstChanged;
    TMovedItems moved;
    const char* text;
  };
  const std::vector<Row> rows = {
      {{n(1), mark, n(-30), n(INT32_MIN)}, 0, TMovedItems(), " 1 mark -30 -2147483648"},
      // a roll of the top three, by one place
      {{n(1), n(INT32_MIN), mark, n(-30)},
       1,
       movedItems({3, 1}, {1, 2}),
       " 1 -2147483648 mark -30"},
      // a copy of the bottom two on top, the top replaced by the copy
      {{n(1), n(INT32_MIN), mark, n(1), n(INT32_MIN)},
       3,
       movedItems({0, 2}),
       " 1 -2147483648 mark 1 -2147483648"},
      // spans that straddle the first changed item
      {{n(1), mark, n(1), n(INT32_MIN), n(INT32_MIN), mark, n(777)},
       1,
       movedItems({2, 3}, {1, 2}),
       " 1 mark 1 -2147483648 -2147483648 mark 777"},
      // spans past the items held, or more than fit: the items are formatted
      {{n(5), n(6)}, 0, movedItems({4, 3}), " 5 6"},
      {{n(5), n(7), n(8)}, 1, movedItems({0, 1}, {0, 2}), " 5 7 8"},
      {{n(5), n(7), n(9)}, 2, movedItems({-1, 1}), " 5 7 9"},
      // a first changed item past the top keeps everything
      {{n(5), n(7)}, 9, TMovedItems(), " 5 7"},
      {{}, 0, movedItems({0, 1}), ""},
      // a first changed item past what the text holds formats from there
      {{n(12), n(345)}, 2, movedItems({0, 1}), " 12 345"},
  };
  TStackText text;
  int line = 0;
  for (const Row& row : rows) {
    TStack stack(static_cast<int32_t>(row.items.size()) + 1);
    for (size_t i = 0; i < row.items.size(); ++i) stack[static_cast<int32_t>(i)] = row.items[i];
    stack.SetCount(static_cast<int32_t>(row.items.size()));
    text.Update(stack, row.firstChanged, row.moved);
    EXPECT_EQ(row.text, text.Text()) << "row " << line;
    EXPECT_EQ(stack.Count(), text.Count()) << "row " << line;
    ++line;
  }
  // After Clear nothing is kept: a first changed item of 1 formats the bottom item too.
  TStack stack(3);
  stack[0] = n(-8);
  stack[1] = n(9);
  stack.SetCount(2);
  text.Clear();
  text.Update(stack, 1, movedItems({0, 1}));
  EXPECT_EQ(" -8 9", text.Text());
}

// A long run whose every step rewrites the whole stack, and whose trace outgrows any buffer.
TEST(TraceWriter, WritesLongTracesWhole) {
  TProgram prog;
  TempFile file("Loop: push(300) push(7) roll push(1) jnz(loop)");
  TDiagnostic err;
  ASSERT_TRUE(prog.Load(file.get(), &err));
  TStack initial(10300);
  for (int i = 0; i < 300; ++i) {
    initial[i] = i % 17 == 0 ? TStackItem::Mark() : TStackItem::Number(i * 37 - 5000);
  }
  initial.SetCount(300);
  std::string expected;
  std::string written = TraceOf(prog, initial, expected);
  EXPECT_GT(written.size(), 8000000u);
  EXPECT_EQ(10000, std::count(written.begin(), written.end(), '\n'));
  EXPECT_TRUE(expected == written);  // too long to print when it fails
  for (size_t at = 0; at < written.size() && at < expected.size(); ++at) {
    if (written[at] != expected[at]) {
      ADD_FAILURE() << "first difference at byte " << at;
      break;
    }
  }
}

}  // namespace
}  // namespace skladar
