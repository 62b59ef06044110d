// SPDX-License-Identifier: MIT
// End-to-end runs of the programs in examples/: every program with a stack description file of the
// same name must trace cleanly to its known final stack, and the grader must score the two reversal
// programs.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/files.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(SKLADAR_SOURCE_DIR) / "examples";

// The stack after the last step of each example, as its trace line shows it: the item count in
// parentheses, then the items from the bottom to the top.
const std::map<std::string, std::string> kFinalStacks = {
    {"countdown", "(6) 5 4 3 2 1 0"},        {"max", "(2) 100 12"}, {"reverse", "(3) 3 2 1"},
    {"reverse_mark", "(5) 100 40 30 20 10"}, {"sum", "(2) 100 36"},
};

struct TRunResult {
  int status = -1;  // the exit status, or -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// Runs `argv[0]` with the arguments `argv`, standard input empty and both output streams captured.
TRunResult RunProcess(const std::vector<std::string>& argv) {
  skladar::TChild child;
  child.argv = argv;
  skladar::TChildResult r = skladar::RunChild(child);
  return {r.exitCode, r.out, r.err};
}

// The stack shown by the last line of a trace: from its last opening parenthesis, since the items
// never hold one, to the line feed.
std::string FinalStack(const std::string& trace) {
  if (trace.empty() || trace.back() != '\n') return "<trace does not end with a line feed>";
  size_t lineStart = trace.rfind('\n', trace.size() - 2);
  lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
  size_t open = trace.rfind('(');
  if (open == std::string::npos || open < lineStart) return "<no stack on the last line>";
  return trace.substr(open, trace.size() - 1 - open);
}

// The example programs that come with a stack description file, by name without extension.
std::set<std::string> ExampleNames() {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(kExamples)) {
    const fs::path& path = entry.path();
    if (path.extension() != ".txt") continue;
    if (fs::exists(fs::path(path).replace_extension(".stack"))) names.insert(path.stem().string());
  }
  return names;
}

TEST(ExamplesTest, EveryExampleTracesToItsFinalStack) {
  std::set<std::string> names = ExampleNames();
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto expected = kFinalStacks.find(name);
    ASSERT_NE(kFinalStacks.end(), expected) << "no expected final stack for examples/" << name;
    TRunResult run = RunProcess({SKLADAR_BIN, (kExamples / (name + ".txt")).string(),
                                 "@" + (kExamples / (name + ".stack")).string()});
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", run.err);
    EXPECT_EQ(expected->second, FinalStack(run.out));
  }
  for (const auto& entry : kFinalStacks) {
    EXPECT_EQ(1u, names.count(entry.first)) << "examples/" << entry.first << " is gone";
  }
}

#ifdef SKLADAR_GRADE_BIN
TEST(ExamplesTest, GraderScoresTheReversalExamples) {
  struct TCase {
    const char* name;
    const char* score;
    const char* report;
  };
  const TCase cases[] = {
      {"reverse", "10\n",
       "Tvoja re\x9Aitev je pravilna in ne uporablja ukaza mark (10/10 to\xE8k).\n"},
      {"reverse_mark", "7\n",
       "Tvoja resitev je pravilna, vendar je izvedla tudi ukaz mark (7/10 to\xE8k).\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    skladar::TempDir dir;
    const std::string report = dir.Write("report.txt", "");
    std::string name = c.name;
    TRunResult run = RunProcess({SKLADAR_GRADE_BIN, (kExamples / (name + ".stack")).string(),
                                 (kExamples / (name + ".txt")).string(), report});
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(c.score, run.out);
    EXPECT_EQ("", run.err);
    EXPECT_EQ(c.report, skladar::ReadFile(report));
  }
}
#endif

}  // namespace
