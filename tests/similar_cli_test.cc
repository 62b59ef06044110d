// SPDX-License-Identifier: MIT
// Runs the built skladar-similar over the fixture class in tests/similar and compares standard
// output, standard error and exit status byte for byte with the golden files in
// tests/similar/golden. SKLADAR_UPDATE_GOLDEN=1 in the environment rewrites them instead.
#include "similar/similar_cli.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/files.h"
#include "testing/golden.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Both the place of the fixtures and the default working directory of the runs, so the cases can
// use short relative names and the golden files hold no path of this machine.
const std::string kClass = std::string(SKLADAR_SOURCE_DIR) + "/tests/similar";
const std::string kGolden = kClass + "/golden/";

// Runs the tool once with `args` after the program name. Tests that make their own files pass
// their temporary folder as `dir`.
skladar::TChildResult RunSimilar(const std::vector<std::string>& args,
                                 const std::string& dir = kClass) {
  skladar::TChild child;
  child.argv = {SKLADAR_SIMILAR_BIN};
  child.argv.insert(child.argv.end(), args.begin(), args.end());
  child.dir = dir;
  child.timeoutMs = 20000;
  return skladar::RunChild(child);
}

// Fixes the golden folder for this file. The call inside must stay qualified, because the plain
// name would find this function of two arguments.
void ExpectGolden(const std::string& name, const std::string& actual) {
  skladar::ExpectGolden(kGolden, name, actual);
}

// Shared by the four class.* cases, which differ only in the output format, so a change here
// touches the golden files of all four.
const std::vector<std::string> kClassArgs = {"alice.txt", "bob.txt",   "carol.txt", "dave",
                                             "erin",      "frank.txt", "gina.txt",  "missing.txt"};

// `args` is a copy, so the shared lists stay as they are. `more` goes behind it: With({"--format",
// "csv"}, kClassArgs) puts the option before the submissions.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(SimilarCommand, OutputsMatchTheirGoldenFiles) {
  struct Case {
    const char* golden;  // standard output in <golden>, standard error in <golden>.err
    std::vector<std::string> args;
    // In this table 0 goes with a finished comparison, 2 with a command line or identifiers that
    // the tool refuses, and 3 with a --base or --past that cannot be found.
    int status;
  } cases[] = {
      {"class.txt", kClassArgs, 0},
      {"class.csv", With({"--format", "csv"}, kClassArgs), 0},
      {"class.json", With({"--format=json"}, kClassArgs), 0},
      {"class.html.out", With({"--format", "html"}, kClassArgs), 0},
      {"base-past.txt",
       {"--base", "starter.txt", "--past", "past", "alice.txt", "bob.txt", "carol.txt", "dave",
        "gina.txt"},
       0},
      {"base-past.json",
       {"--format", "json", "--past", "past", "--base", "starter.txt", "--base", "starter.txt",
        "alice.txt", "carol.txt"},
       0},
      {"layout.csv",
       {"--format", "csv", "--id-pattern", "^([a-z]+)", "--file", "solution.txt", "alice.txt",
        "carol.txt", "dave", "erin"},
       0},
      // The layouts of class grading: the pattern is searched for in the last path component,
      // and a past submission is named by its folder's path and its identifier.
      {"pattern-paths.csv",
       {"--format", "csv", "--id-pattern", "^([a-z]+)", "./alice.txt", "../similar/bob.txt",
        "carol.txt", "dave/"},
       0},
      {"past-pattern.csv",
       {"--format", "csv", "--past", "past", "--id-pattern", "([a-z]+)(?:\\.txt)?$", "alice.txt",
        "carol.txt"},
       0},
      {"every-pair.json",
       {"--format", "json", "--threshold", "0", "--kgram", "4", "--window", "2", "alice.txt",
        "carol.txt", "gina.txt"},
       0},
      {"bad-format.txt", {"--format", "xml", "alice.txt"}, 2},
      {"bad-pattern.txt", {"--id-pattern", "(a)(b)", "alice.txt"}, 2},
      {"empty-pattern.txt", {"--id-pattern", "", "alice.txt"}, 2},
      {"no-id.txt", {"--id-pattern", "^([a-z]+)_", "alice.txt", "bob.txt"}, 2},
      {"past-no-id.txt", {"--past", "past", "--id-pattern", "^([a-z]+)", "alice.txt"}, 2},
      {"same-id.txt", {"dave", "carol.txt", "./dave/"}, 2},
      {"bad-file.txt", {"--file", "dave/solution.txt", "dave"}, 2},
      {"bad-threshold.txt", {"--threshold", "1.5", "alice.txt"}, 2},
      {"no-submissions.txt", {"--format", "csv"}, 2},
      {"missing-base.txt", {"--base", "nothere.txt", "alice.txt", "bob.txt"}, 3},
      {"missing-past.txt", {"--past", "nothere", "alice.txt", "bob.txt"}, 3},
  };
  for (const Case& c : cases) {
    // Both runs are held against the same golden files, so the output may not depend on the number
    // of jobs.
    for (const char* jobs : {"1", "4"}) {
      SCOPED_TRACE(std::string(c.golden) + " with --jobs " + jobs);
      skladar::TChildResult r = RunSimilar(With({"--jobs", jobs}, c.args));
      EXPECT_EQ(r.Status(), c.status);
      ExpectGolden(c.golden, r.out);
      // Compared for the successful cases too, so a new or lost warning fails the test even when
      // standard output is right.
      ExpectGolden(std::string(c.golden) + ".err", r.err);
    }
  }
}

// The faults that the split of a command line can find, worded by the command itself: the same
// bytes whatever CLI11's version.
TEST(SimilarCommand, CommandLineFaultsInTheCommandsOwnWords) {
  // 0x9E is z with caron in Windows-1250. The n after it is not a hex digit, so the escape ends
  // there and the literal needs no split.
  const std::string option = "mo\x9Enost ";
  // -k and --kgram are one option: "-k 4 --kgram=5" gives it twice, "-k0" gives it the value 0,
  // and the messages use the long name in each case.
  struct Case {
    std::vector<std::string> args;
    std::string fault;  // the first line, after "skladar-similar: "
  } cases[] = {
      {{"--verbose=2", "alice.txt"}, "neznana " + option + "\"--verbose\"."},
      {{"alice.txt", "-k"}, option + "--kgram potrebuje vrednost."},
      {{"-k", "4", "--kgram=5", "alice.txt"}, option + "--kgram je dovoljena le enkrat."},
      {{"-k0", "alice.txt"}, "--kgram \"0\" mora biti od 1 do 100."},
      {{"--window", "101", "alice.txt"}, "--window \"101\" mora biti od 1 do 100."},
      {{"--jobs", "1.5", "alice.txt"}, "--jobs \"1.5\" ni celo \x9Atevilo."},
      {{"--threshold", "-0.1", "alice.txt"}, "--threshold \"-0.1\" mora biti od 0 do 1."},
      {{"--threshold", "0,5", "alice.txt"},
       "--threshold \"0,5\" ni \x9Atevilo; decimalke pi\x9Aite s piko (0.5)."},
      {{"--threshold", "nan", "alice.txt"}, "--threshold \"nan\" ni \x9Atevilo."},
      {{"--follow-symlinks=yes", "alice.txt"}, option + "--follow-symlinks ne sprejme vrednosti."},
  };
  for (const auto& c : cases) {
    std::string what;
    // Joins the arguments into a label, since the rows have no names of their own.
    for (const std::string& arg : c.args) what += " " + arg;
    skladar::TChildResult r = RunSimilar(c.args);
    EXPECT_EQ(r.Status(), 2) << what;
    EXPECT_EQ(r.out, "") << what;
    // The usage text comes from the command's own function, so a new wording there needs no change
    // here. The comparison is of the whole stream: one fault line, then the usage.
    EXPECT_EQ(r.err, "skladar-similar: " + c.fault + "\n" + skladar::SimilarUsage()) << what;
  }
}

TEST(SimilarCommand, HelpAndVersionGoToStandardOutput) {
  skladar::TChildResult help = RunSimilar({"--help"});
  EXPECT_EQ(help.Status(), 0);
  // rfind with position 0 can match only at the very start, so this tests for a prefix and leaves
  // the rest of the help free to change.
  EXPECT_EQ(help.out.rfind("Uporaba: skladar-similar", 0), 0u);
  skladar::TChildResult version = RunSimilar({"--version"});
  EXPECT_EQ(version.Status(), 0);
  EXPECT_EQ(version.out, std::string("skladar-similar ") + SKLADAR_VERSION + "\n");
}

// Files handed in are hostile: a FIFO, a link, a device and an oversized file get their rows and
// reasons without a hang, and a name that a spreadsheet would run stays text.
TEST(SimilarCommand, HostileSubmissionsGetRowsWithoutHanging) {
  skladar::TempDir dir;
  // The same bytes go into two files, which is why the one pair compared below scores 1.0000 in
  // all three columns.
  std::string program = skladar::ReadFile(kClass + "/alice.txt");
  dir.Write("=cmd.txt", program);
  dir.Write("copy.txt", program);
  // One byte more than the 10000 that the message names as the limit.
  dir.Write("big.txt", std::string(10001, ' '));
  ASSERT_EQ(mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
  // The target is resolved from the link's own folder, so the bare name finds the copy.txt written
  // above.
  ASSERT_EQ(symlink("copy.txt", (dir / "link.txt").c_str()), 0);
  // Everything after "--" is a submission. Of the seven names only =cmd.txt and copy.txt can be
  // compared; the last, ".", is the folder itself, offered as a submission that holds several .txt
  // files.
  skladar::TChildResult r = RunSimilar({"--format", "csv", "--", "=cmd.txt", "copy.txt", "big.txt",
                                        "fifo.txt", "link.txt", "/dev/null", "."},
                                       dir.Path().string());
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.Status(), 0);
  // Two readable submissions make one pair; the other five follow in the order given, each with
  // its name and four empty fields. The apostrophe before =cmd.txt is what keeps a spreadsheet
  // from taking the name for a formula.
  EXPECT_EQ(r.out, "a,b,similarity,a_in_b,b_in_a\n"
                   "'=cmd.txt,copy.txt,1.0000,1.0000,1.0000\n"
                   "big.txt,,,,\n"
                   "fifo.txt,,,,\n"
                   "link.txt,,,,\n"
                   "/dev/null,,,,\n"
                   ".,,,,\n");
  // The literal is split because the a that follows is a hex digit and would be read as part of
  // the escape. Each message is looked for by itself, so their order is not checked here.
  EXPECT_NE(r.err.find("\"big.txt\" (je dalj\x9A"
                       "a od 10000 bajtov)"),
            std::string::npos);
  EXPECT_NE(r.err.find("\"fifo.txt\" (je cev FIFO)"), std::string::npos);
  EXPECT_NE(r.err.find("\"link.txt\" (je simbolna povezava"), std::string::npos);
  EXPECT_NE(r.err.find("\"/dev/null\" (je naprava)"), std::string::npos);
  // The list goes by name, not by kind: the FIFO, the link and the oversized file are in it
  // although none of them could be compared.
  EXPECT_NE(r.err.find("V mapi z oddajo \".\" je ve\xE8 datotek .txt (=cmd.txt, big.txt, "
                       "copy.txt, fifo.txt, link.txt); izberite eno z --file.\n"),
            std::string::npos);

  // The same link as before, now followed: it takes part as a submission under its own name and
  // matches its target fully.
  skladar::TChildResult followed = RunSimilar(
      {"--follow-symlinks", "--format", "csv", "copy.txt", "link.txt"}, dir.Path().string());
  EXPECT_EQ(followed.out, "a,b,similarity,a_in_b,b_in_a\ncopy.txt,link.txt,1.0000,1.0000,1.0000\n");
}

}  // namespace
