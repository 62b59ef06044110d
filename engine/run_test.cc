// SPDX-License-Identifier: MIT
// The run loop: when a run stops, why, and when the step limit's message is printed.
#include "engine/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/initial_stack.h"
#include "text/diagnostic.h"

namespace skladar {
namespace {

TEST(Run, StopsAtTheEndTheFirstFailureOrTheLimit) {
  struct Row {
    std::string program;
    std::vector<std::string> words;
    TStop stop;
    int32_t lines;
    int32_t steps;
    std::string message;
    TProblem problem = TProblem::kNone;
  };
  const std::string kLimit = "Program bi se izvajal ve\xE8 kot 10000 korakov.\n";
  const std::vector<Row> rows = {
      {"", {}, TStop::kEnded, 0, 0, ""},
      {"dup dup", {"1"}, TStop::kEnded, 2, 2, ""},
      {"pop pop",
       {"1"},
       TStop::kFailed,
       2,
       1,
       "Vrstica 1: ukaz pop zahteva na skladu vsaj en element.\n",
       TProblem::kTooFewItems},
      {"l: push(1) jnz(l)", {}, TStop::kStepLimit, 10000, 10000, kLimit, TProblem::kStepLimit},
      // The end is tested before the limit: 10000 steps that leave the program end normally.
      {"l: push(-1) add dup jnz(l)", {"2500"}, TStop::kEnded, 10000, 10000, ""},
      // A jump to a label after the last instruction ends the program too.
      {"push(1) jnz(out) dup\nout:", {}, TStop::kEnded, 2, 2, ""},
  };
  for (const Row& row : rows) {
    TDiagnostic err;
    TProgram prog;
    ASSERT_TRUE(prog.LoadText(row.program, &err)) << row.program;
    TStack initial;
    std::vector<std::string> words = row.words;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    ASSERT_TRUE(StackFromWords(static_cast<int>(argv.size()), argv.data(), initial, &err));

    TRun run;
    run.Start(&prog, initial);
    EXPECT_EQ(-1, run.LastPc());
    int32_t lines = 0;
    while (run.Step()) {
      ++lines;
      EXPECT_EQ(lines, run.Lines());
      EXPECT_EQ(lines - 1, run.LastSteps());
      // The limit's message comes with the step that reaches the limit, not before.
      if (run.Stop() == TStop::kNone) {
        EXPECT_EQ(TProblem::kNone, run.Message().problem) << row.program;
      }
    }
    EXPECT_EQ(row.stop, run.Stop()) << row.program;
    EXPECT_EQ(row.lines, run.Lines()) << row.program;
    EXPECT_EQ(row.steps, run.Executor().steps) << row.program;
    EXPECT_EQ(row.message, run.Message().message) << row.program;
    EXPECT_EQ(row.problem, run.Message().problem) << row.program;
    // A stopped run stays stopped and keeps its message.
    EXPECT_FALSE(run.Step());
    EXPECT_EQ(row.lines, run.Lines());
    EXPECT_EQ(row.message, run.Message().message);
  }
}

}  // namespace
}  // namespace skladar
