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
#include "engine/trace_line.h"
#include "machine/executor.h"
#include "machine/item.h"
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

// Runs `prog` from `initial` the way the trace run does, and returns what the writer wrote and,
// in `expected`, the lines formatted from scratch after every step.
std::string TraceOf(const TProgram& prog, const TStack& initial, std::string& expected) {
  TempFile out;
  TRun run;
  run.Start(&prog, initial, initial.MaxSize() - initial.Count());
  const TExecutor& ex = run.Executor();
  expected.clear();
  {
    TTraceWriter writer(prog, out.get());
    writer.Start(ex.stack);
    while (run.Step()) {
      writer.Line(run.LastSteps(), run.LastPc(), ex.stack, ex.firstChanged);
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
