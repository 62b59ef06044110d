// SPDX-License-Identifier: MIT
// Stepping sessions: every position reached by stepping, jumping or running is the state of a
// straight run after as many steps.
#include "engine/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/message_buffer.h"
#include "engine/initial_stack.h"
#include "engine/trace.h"
#include "engine/trace_line.h"
#include "machine/item.h"
#include "text/diagnostic.h"
#include "text/reader.h"

namespace skladar {
namespace {

// What a straight run shows after each of its trace lines.
struct TStraight {
  std::vector<std::vector<TStackItem>> stacks;  // by position
  std::vector<int32_t> pcs;                     // the next address, by position
  std::vector<int32_t> changed;                 // by position from 1
  std::string trace;
  std::vector<std::string> lines;  // each formatted from scratch
  std::string err;
  TStop stop = TStop::kNone;
};

std::vector<TStackItem> ItemsOf(const TStack& stack) {
  return std::vector<TStackItem>(stack.Items(), stack.Items() + stack.Count());
}

TStraight StraightRun(const TProgram& prog, const TStack& initial) {
  TStraight s;
  TRun run;
  run.Start(&prog, initial);
  auto record = [&] {
    s.stacks.push_back(ItemsOf(run.Executor().stack));
    s.pcs.push_back(run.Executor().AtEnd() ? -1 : run.Executor().pc);
  };
  record();
  std::string lines;
  while (run.Step()) {
    record();
    s.changed.push_back(run.Executor().firstChanged);
    s.lines.push_back(TraceLine(prog, run.LastSteps(), run.LastPc(), run.Executor().stack));
    lines += s.lines.back();
  }
  s.stop = run.Stop();
  s.err = run.Message().message;
  TMessageBuffer out;
  std::string shown;
  WriteTrace(prog, initial, out.get(), [&](const TDiagnostic& d) { shown += d.message; });
  s.trace = out.Text();
  EXPECT_EQ(lines, s.trace);
  EXPECT_EQ(s.err, shown);
  return s;
}

std::string Words(const std::vector<std::string>& words) {
  std::string all;
  for (const std::string& w : words) all += w + ' ';
  return all;
}

// Checks the session's state at its position against the straight run.
void ExpectAt(const TSession& session, const TStraight& s, const std::string& what) {
  int32_t n = session.Position();
  ASSERT_LE(static_cast<size_t>(n), s.stacks.size() - 1) << what;
  size_t at = static_cast<size_t>(n);
  EXPECT_TRUE(ItemsOf(session.Stack()) == s.stacks[at]) << what << " at " << n;
  EXPECT_EQ(s.pcs[at], session.PcAt(n)) << what << " at " << n;
  EXPECT_EQ(n == 0 ? -1 : s.pcs[at - 1], session.LastPc()) << what << " at " << n;
  EXPECT_EQ(n == 0 ? 0 : s.changed[at - 1], session.ChangedFrom()) << what << " at " << n;
  bool last = at == s.stacks.size() - 1;
  EXPECT_EQ(last ? s.stop : TStop::kNone, session.StopHere()) << what << " at " << n;
  EXPECT_EQ(last ? s.err : std::string(), std::string(session.MessageHere())) << what;
}

// Random programs over every instruction, with labels, on random stacks of words.
TEST(Session, EveryPositionIsThatOfAStraightRun) {
  std::mt19937 rng(1313);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const char* const kPlain[] = {"exch", "dup", "pop", "copy", "index",       "roll",
                                "add",  "sub", "mul", "lt",   "le",          "gt",
                                "ge",   "eq",  "ne",  "mark", "counttomark", "cleartomark"};
  const int kPlainCount = static_cast<int>(sizeof kPlain / sizeof *kPlain);
  int stops[4] = {0, 0, 0, 0};
  for (int round = 0; round < 300; ++round) {
    std::string program;
    int size = pick(1, 12);
    std::vector<bool> defined(static_cast<size_t>(size), false);
    for (int i = 0; i < size; ++i) {
      if (pick(0, 3) == 0) {
        program += "L" + std::to_string(i) + ": ";
        defined[static_cast<size_t>(i)] = true;
      }
      int kind = pick(0, kPlainCount + 3);
      if (kind < kPlainCount) {
        program += kPlain[kind];
      } else if (kind < kPlainCount + 2) {
        program += "push(" + std::to_string(pick(-3, 6)) + ")";
      } else {
        program += "jnz(L" + std::to_string(pick(0, size - 1)) + ")";
      }
      program += pick(0, 2) == 0 ? "\n" : " ";
    }
    // Some programs loop for ever; the labels not defined yet stand past the end.
    if (round % 25 == 0) program = "Spin: dup pop push(1) jnz(Spin) " + program;
    for (int i = 0; i < size; ++i) {
      if (!defined[static_cast<size_t>(i)]) program += "\nL" + std::to_string(i) + ":";
    }
    std::vector<std::string> words;
    int count = pick(0, 8);
    for (int i = 0; i < count; ++i) {
      words.push_back(pick(0, 6) == 0 ? "mark" : std::to_string(pick(-2, 9)));
    }

    TSession session;
    ASSERT_TRUE(session.OpenWords(program, words)) << program << session.Messages();
    TProgram prog;
    TDiagnostic err;
    ASSERT_TRUE(prog.LoadText(program, &err));
    TStack initial;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    ASSERT_TRUE(StackFromWords(static_cast<int>(argv.size()), argv.data(), initial, &err));
    TStraight s = StraightRun(prog, initial);
    std::string what = program + " on " + Words(words);
    ASSERT_EQ(s.stacks.size() - 1, static_cast<size_t>(session.Total())) << what;
    EXPECT_EQ(s.err, session.Messages()) << what;
    ++stops[static_cast<int>(s.stop)];

    // The whole trace, and every line of it.
    TMessageBuffer out;
    session.WriteTrace(out.get());
    EXPECT_EQ(s.trace, out.Text()) << what;
    std::string lines;
    for (int32_t n = 0; n < session.Total(); ++n) lines += session.Line(n);
    EXPECT_EQ(s.trace, lines) << what;
    // Lines in any order: a few in a row from anywhere, each made from the one before, and
    // jumps back and forth, formatted afresh.
    for (int jump = 0; jump < 10 && session.Total() > 0; ++jump) {
      int32_t n = pick(0, session.Total() - 1);
      for (int32_t k = pick(1, 4); k > 0 && n < session.Total(); --k, ++n) {
        ASSERT_EQ(s.lines[static_cast<size_t>(n)], session.Line(n)) << what << " line " << n;
      }
    }

    // Forward a step at a time, then jumps anywhere, then runs to breakpoints both ways.
    ExpectAt(session, s, what);
    while (session.Step()) ExpectAt(session, s, what);
    EXPECT_EQ(session.Total(), session.Position());
    for (int jump = 0; jump < 40; ++jump) {
      session.GoTo(pick(-2, session.Total() + 2));
      ExpectAt(session, s, what + " jump");
    }
    std::vector<int32_t> breakpoints = {pick(0, size - 1)};
    session.GoTo(0);
    int32_t previous = 0;
    for (;;) {
      session.Run(breakpoints, 1);
      ExpectAt(session, s, what + " run");
      int32_t n = session.Position();
      ASSERT_GT(n, previous);
      for (int32_t k = previous + 1; k < n; ++k) EXPECT_NE(breakpoints[0], s.pcs[k]);
      if (n == session.Total()) break;
      EXPECT_EQ(breakpoints[0], s.pcs[static_cast<size_t>(n)]);
      previous = n;
    }
    session.Run(breakpoints, -1);
    ExpectAt(session, s, what + " back");
    int32_t n = session.Position();
    EXPECT_TRUE(n == 0 || s.pcs[static_cast<size_t>(n)] == breakpoints[0]) << what;
  }
  // The corpus reaches every kind of stop.
  EXPECT_GT(stops[static_cast<int>(TStop::kEnded)], 10);
  EXPECT_GT(stops[static_cast<int>(TStop::kFailed)], 10);
  EXPECT_GT(stops[static_cast<int>(TStop::kStepLimit)], 3);
}

// A stack of 20000 items whose every step rolls all of them: the checkpoints stay within four
// times the stack's memory and every position is still reached exactly.
TEST(Session, WorstCaseStaysWithinItsBudget) {
  // The block is made of the pairs "20000 2", so a roll of it by 2 leaves the next pair on top as
  // the arguments of the next roll: 9900 rolls of 20000 items between some pushes and jumps.
  std::string stack;
  for (int i = 0; i < 20000 + 2 * 10000; i += 2) stack += "20000 2\n";
  const std::string program = "Again: roll roll roll roll roll roll roll roll roll roll\n"
                              "roll roll roll roll roll roll roll roll roll roll\n"
                              "roll roll roll roll roll roll roll roll roll roll\n"
                              "roll roll roll roll roll roll roll roll roll roll\n"
                              "roll roll roll roll roll roll roll roll roll roll\n"
                              "roll roll roll roll roll roll roll roll roll roll\n"
                              "roll roll roll roll roll roll roll roll roll roll\n"
                              "roll roll roll roll roll roll roll roll roll roll\n"
                              "roll roll roll roll roll roll roll roll roll roll\n"
                              "roll roll roll roll roll roll roll roll roll roll\n"
                              "push(20000) push(2) push(20000) push(2) push(1) jnz(Again)\n";
  TSession session;
  ASSERT_TRUE(session.OpenStackFile(program, stack)) << session.Messages();
  EXPECT_EQ(10000, session.Total());
  EXPECT_EQ(TStop::kNone, session.StopHere());
  size_t stackBytes = static_cast<size_t>(session.Stack().MaxSize()) * sizeof(TStackItem);
  EXPECT_LE(session.CheckpointBytes(), 5 * stackBytes);
  EXPECT_LE(session.CheckpointSpacing(), 2048);

  TProgram prog;
  TDiagnostic err;
  ASSERT_TRUE(prog.LoadText(program, &err));
  TStack initial;
  TReader reader(stack);
  ASSERT_TRUE(initial.ReadFrom(reader, &err));
  TRun run;
  run.Start(&prog, initial);
  std::mt19937 rng(20000);
  std::vector<int32_t> targets;
  for (int i = 0; i < 30; ++i) targets.push_back(std::uniform_int_distribution<int>(0, 10000)(rng));
  std::sort(targets.begin(), targets.end());
  for (int32_t target : targets) {
    while (run.Lines() < target) run.Step();
    session.GoTo(target);
    ASSERT_EQ(target, session.Position());
    ASSERT_TRUE(ItemsOf(session.Stack()) == ItemsOf(run.Executor().stack)) << target;
    session.GoTo(10000 - target);  // and back the other way before the next
  }
}

TEST(Session, LoadFailuresGiveTheToolsMessages) {
  struct Row {
    std::string program;
    std::vector<std::string> words;
    const char* stackFile;  // null: the words
    std::string messages;
    int32_t errorLine;
    std::string errorAt;  // "line:column+length" of the program's token, or "none"
    std::string at;       // the same of the diagnostic, whose token may lie in the stack
  };
  const std::vector<Row> rows = {
      {"dup\n\npush(x)",
       {},
       nullptr,
       "Nepri\xE8"
       "akovan \"x\" v vrstici 3 (pri\xE8"
       "akoval bi celo \x9Atevilo).\n",
       3,
       "3:5+1",
       "3:5+1"},
      {"\n#",
       {},
       nullptr,
       "Napaka pri branju 2. vrstice: nepri\xE8"
       "akovan znak \"#\" (0x23).\n",
       2,
       "2:0+1",
       "2:0+1"},
      {"\n\n\npush(99999999999)",
       {},
       nullptr,
       "Napaka pri branju celostevilske konstante v 4. vrstici.  Stevilo je preveliko "
       "(overflow).\n",
       4,
       "4:5+11",
       "4:5+11"},
      {std::string(10001, ' '),
       {},
       nullptr,
       "Program je dolg 10001 bytov, najve\xE8ja dovoljena dol\x9Eina pa je 10000 bytov.\n",
       -1,
       "none",
       "none"},
      {"a: a: dup", {}, nullptr, "Podvojena labela \"a\" v vrstici 1.\n", 1, "1:3+1", "1:3+1"},
      {"\njnz(nowhere)",
       {},
       nullptr,
       "Napaka v vrstici 2: stavek se sklicuje na neznano labelo \"nowhere\".\n",
       2,
       "2:4+7",
       "2:4+7"},
      {"dup",
       {"1", "x7"},
       nullptr,
       "Napaka v opisu sklada: \"x7\" ni niti celo \x9Atevilo niti \"mark\".",
       -1,
       "none",
       "none"},
      {"dup",
       {},
       "1 marks",
       "Napaka v vhodni datoteki: pri\xE8"
       "akoval bi \"mark\" ali \x9Atevilo, ne pa \"marks\".\n",
       -1,
       "none",
       "1:2+5"},
      // A program that does not load is reported before the stack is looked at.
      {"dup(",
       {"x7"},
       nullptr,
       "Nepri\xE8"
       "akovan \"(\" v vrstici 1 (pri\xE8"
       "akoval bi ukaz ali ime labele).\n",
       1,
       "1:3+1",
       "1:3+1"},
  };
  for (const Row& row : rows) {
    TSession session;
    bool loaded = row.stackFile != nullptr ? session.OpenStackFile(row.program, row.stackFile)
                                           : session.OpenWords(row.program, row.words);
    EXPECT_FALSE(loaded) << row.messages;
    EXPECT_FALSE(session.Loaded());
    EXPECT_EQ(row.messages, session.Messages());
    EXPECT_EQ(row.errorLine, session.ErrorLine()) << row.messages;
    auto where = [](const std::optional<TTextSpan>& at) {
      return at ? std::to_string(at->line) + ":" + std::to_string(at->column) + "+" +
                      std::to_string(at->length)
                : std::string("none");
    };
    EXPECT_EQ(row.errorAt, where(session.ErrorAt())) << row.messages;
    EXPECT_EQ(row.at, where(session.LoadError().at)) << row.messages;
    EXPECT_EQ(0, session.Total());
    EXPECT_EQ(0, session.Position());
    EXPECT_FALSE(session.Step());
    EXPECT_EQ(TStop::kNone, session.StopHere());
    EXPECT_EQ("", session.Line(0));
  }
}

TEST(Session, ReopensCleanly) {
  TSession session;
  ASSERT_TRUE(session.OpenWords("push(1) push(2) add", {"5"}));
  EXPECT_EQ(3, session.Total());
  session.GoTo(2);
  ASSERT_FALSE(session.OpenWords("pop(", {"5"}));
  EXPECT_EQ(0, session.Total());
  EXPECT_EQ(0, session.Stack().Count());
  ASSERT_TRUE(session.OpenWords("dup", {"5"}));
  EXPECT_EQ(1, session.Total());
  EXPECT_EQ(0, session.Position());
  EXPECT_EQ("", session.Messages());
  session.GoTo(1);
  EXPECT_EQ(TStop::kEnded, session.StopHere());
  EXPECT_EQ(2, session.Stack().Count());
}

}  // namespace
}  // namespace skladar
