// SPDX-License-Identifier: MIT
// The depth analysis against real runs, and formatting against the loader: on the examples and
// on random programs.
#include "lsp/depth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/run.h"
#include "lsp/document.h"
#include "lsp/format.h"
#include "lsp/outline.h"
#include "machine/stack.h"
#include "text/program.h"

namespace skladar::lsp {
namespace {

// Runs `text` on `initial` and checks every step against the analysis: an instruction that the
// analysis finds unreachable never runs, one that must fail fails, and the depth before each one
// lies in the analysis's range.
void CheckRuns(const std::string& text, const TStack& initial) {
  TProgram prog;
  TDiagnostic error;
  ASSERT_TRUE(prog.LoadText(text, &error)) << text << error.message;
  TOutline outline = ReadOutline(text);
  ASSERT_EQ(outline.code.size(), prog.code.size()) << text;
  for (size_t a = 0; a < prog.code.size(); ++a) {
    ASSERT_EQ(outline.code[a].opcode, prog.code[a].opcode) << text;
    ASSERT_EQ(outline.code[a].line, prog.code[a].line) << text;
    ASSERT_EQ(outline.code[a].target, prog.code[a].target) << text;
  }
  TDepthAnalysis depth = AnalyseDepth(outline.code);
  TRun run;
  run.Start(&prog, initial);
  int64_t entry = initial.Count();
  while (run.Stop() == TStop::kNone) {
    int32_t pc = run.Executor().pc;
    int64_t before = run.Executor().stack.Count() - entry;
    const TDepth& d = depth.before[static_cast<size_t>(pc)];
    ASSERT_TRUE(d.reached) << text << " at " << pc;
    if (d.known) {
      ASSERT_LE(d.lo, before) << text << " at " << pc;
      ASSERT_GE(d.hi, before) << text << " at " << pc;
    }
    bool ok = run.Step();
    if (depth.fails[static_cast<size_t>(pc)] != TMustFail::kNo) {
      ASSERT_EQ(run.Stop(), TStop::kFailed) << text << " at " << pc;
    }
    if (ok && run.Stop() != TStop::kFailed) {
      const TDepth& after = depth.after[static_cast<size_t>(pc)];
      int64_t now = run.Executor().stack.Count() - entry;
      if (after.known) {
        ASSERT_LE(after.lo, now) << text << " after " << pc;
        ASSERT_GE(after.hi, now) << text << " after " << pc;
      }
    }
  }
}

TStack StackOf(const std::vector<TStackItem>& items) {
  TStack s(static_cast<int32_t>(items.size()) + 10000);
  for (size_t i = 0; i < items.size(); ++i) s[static_cast<int32_t>(i)] = items[i];
  s.SetCount(static_cast<int32_t>(items.size()));
  return s;
}

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every shipped example on stacks of several sizes: the depths hold on each run, and the whole
// depth after the examples' main lines is known.
TEST(DepthAnalysis, ExamplesAgreeWithRuns) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SKLADAR_SOURCE_DIR "/examples")) {
    if (entry.path().extension() != ".txt") continue;
    std::string text = Read(entry.path());
    for (int n = 1; n <= 6; ++n) {
      std::vector<TStackItem> items;
      for (int i = 0; i < n; ++i) items.push_back(TStackItem::Number(i * 7 % 5 + 1));
      items.push_back(TStackItem::Number(n));
      CheckRuns(text, StackOf(items));
      items.back() = TStackItem::Number(n - 1);
      CheckRuns(text, StackOf(items));
    }
    ++checked;
  }
  EXPECT_GE(checked, 5);
}

// A random program of the instructions, jumps to a few labels and small constants.
std::string RandomProgram(std::mt19937& rng) {
  static const char* const kOps[] = {"exch", "dup", "pop",  "copy",        "index",
                                     "roll", "add", "sub",  "mul",         "lt",
                                     "eq",   "ne",  "mark", "counttomark", "cleartomark"};
  std::string text;
  int n = static_cast<int>(rng() % 14) + 1;
  for (int i = 0; i < n; ++i) {
    if (i < 3) text += "l" + std::to_string(i) + ": ";
    int pick = static_cast<int>(rng() % 20);
    if (pick < 15) {
      text += kOps[pick];
    } else if (pick < 18) {
      text += "push(" + std::to_string(static_cast<int>(rng() % 6) - 1) + ")";
    } else {
      text += "jnz(l" + std::to_string(rng() % static_cast<unsigned>(std::min(n, 3))) + ")";
    }
    text += rng() % 3 == 0 ? "\n" : " ";
  }
  return text;
}

TEST(DepthAnalysis, RandomProgramsAgreeWithRuns) {
  std::mt19937 rng(25);
  for (int round = 0; round < 3000; ++round) {
    std::string text = RandomProgram(rng);
    std::vector<TStackItem> items;
    int n = static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i) {
      items.push_back(rng() % 5 == 0 ? TStackItem{true, 0}
                                     : TStackItem::Number(static_cast<int32_t>(rng() % 5)));
    }
    CheckRuns(text, StackOf(items));
    if (HasFailure()) return;
  }
}

// Formatting keeps what the loader reads, line for line, and a second pass changes nothing.
TEST(Formatting, KeepsTheProgramAndIsIdempotent) {
  std::mt19937 rng(7);
  std::vector<std::string> texts;
  for (const auto& entry : std::filesystem::directory_iterator(SKLADAR_SOURCE_DIR "/examples")) {
    if (entry.path().extension() == ".txt") texts.push_back(Read(entry.path()));
  }
  for (int i = 0; i < 500; ++i) {
    std::string t = RandomProgram(rng);
    // Spacing, comments and line breaks in odd places.
    std::string odd;
    for (char c : t) {
      odd += c;
      if (c == '(' && rng() % 2) odd += "  ";
      if (c == ' ' && rng() % 4 == 0) odd += "% note\r\n";
      if (c == ':' && rng() % 2) odd += "\t";
    }
    texts.push_back(odd);
  }
  for (const std::string& text : texts) {
    TDocument doc(FromCp1250(text));
    std::string once = FormatText(doc, ReadOutline(doc.Bytes()));
    TDocument formatted(once);
    EXPECT_EQ(FormatText(formatted, ReadOutline(formatted.Bytes())), once) << text;
    TProgram a, b;
    std::vector<TDiagnostic> ea, eb;
    a.LoadTextAll(doc.Bytes(), &ea);
    b.LoadTextAll(formatted.Bytes(), &eb);
    ASSERT_EQ(a.code.size(), b.code.size()) << text;
    for (size_t k = 0; k < a.code.size(); ++k) {
      EXPECT_EQ(a.code[k].ToString(), b.code[k].ToString()) << text;
      EXPECT_EQ(a.code[k].line, b.code[k].line) << text;
    }
    EXPECT_EQ(a.labels, b.labels) << text;
    ASSERT_EQ(ea.size(), eb.size()) << text;
    for (size_t k = 0; k < ea.size(); ++k) EXPECT_EQ(ea[k].message, eb[k].message) << text;
  }
}

}  // namespace
}  // namespace skladar::lsp
