// SPDX-License-Identifier: MIT
// Hex escapes are split from the following text so they never swallow a letter.
#include "grading/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skladar {
namespace {

// Checks the Slovenian messages for faulty command lines: options without a value or with an
// unwanted one, stray arguments, bad numbers and bad choices. Split puts a program name in front
// and runs SplitFault over the option table here; the other tests call their functions directly.
// An empty fault string stands for arguments that are in order. The expected texts are
// Windows-1250 bytes, so \x9E is one letter, and the comparison is byte by byte.
const std::vector<TOptionName> kNames = {
    {"--jobs", "", true}, {"--kgram", "-k", true}, {"--utf8", "", false}};

std::string Split(std::vector<std::string> args) {
  // SplitFault gets its arguments as main does, with the program name first. The insert has to
  // come before the pointers are taken, because it moves the strings.
  args.insert(args.begin(), "command");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  return SplitFault(static_cast<int>(argv.size()), argv.data(), kNames);
}

// The split as CLI11 makes it: what an option's value is, and where the options end.
TEST(CommandLineFaults, SplitFaultsFollowHowTheArgumentsAreSplit) {
  const std::string option = "mo\x9Enost ";
  // In the row that starts with "--jobs", "--utf8=x", three options each take the argument after
  // them: --jobs takes --utf8=x, --kgram takes -- and --jobs= takes -k. So the flag is not refused
  // for its value and the -- does not end the options.
  struct Case {
    std::vector<std::string> args;
    std::string fault;
  } cases[] = {
      {{"a.txt", "--jobs"}, option + "--jobs potrebuje vrednost."},
      {{"--jobs="}, option + "--jobs potrebuje vrednost."},
      {{"-k"}, option + "--kgram potrebuje vrednost."},
      // The next argument is the value, an option or "--" too; "=" and nothing takes it as well.
      {{"--jobs", "--utf8=x", "--kgram", "--", "--jobs=", "-k"}, ""},
      {{"-k5", "--jobs=4", "--utf8"}, ""},
      {{"--utf8=", "--jobs"}, option + "--utf8 ne sprejme vrednosti."},
      // After "--" every argument is an operand.
      {{"--", "--utf8=yes", "--jobs"}, ""},
      {{"--unknown=1", "--jobs"}, option + "--jobs potrebuje vrednost."},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& arg : c.args) what += " " + arg;
    EXPECT_EQ(Split(c.args), c.fault) << what;
  }
}

TEST(CommandLineFaults, StrayArguments) {
  // Both "--" are passed over, and a list with nothing else gives an empty string.
  EXPECT_EQ(FirstStray({"--", "--", "x"}), "x");
  EXPECT_EQ(FirstStray({"--"}), "");
  // An unknown long option is named without its value, while "-x=3" is quoted whole. "-5" and "-"
  // count as surplus arguments and not as options.
  EXPECT_EQ(StrayFault("--verbose=3"), "neznana mo\x9Enost \"--verbose\".");
  EXPECT_EQ(StrayFault("-x=3"), "neznana mo\x9Enost \"-x=3\".");
  EXPECT_EQ(StrayFault("-5"), "odve\xE8"
                              "en argument \"-5\".");
  EXPECT_EQ(StrayFault("-"), "odve\xE8"
                             "en argument \"-\".");
  EXPECT_EQ(StrayFault("--version"), "mo\x9Enost --version je mogo\xE8"
                                     "a le sama, brez drugih argumentov.");
}

TEST(CommandLineFaults, NumbersAreDecimalAndInRange) {
  // A well-formed number too large for its type, such as 1e999, is out of range and not malformed.
  // The hint about the decimal point comes for "0,5" but not for "0,5,", which a point would not
  // mend.
  struct Case {
    const char* text;
    bool whole;  // read as a whole number from 1 to 100, otherwise as one from 0 to 1
    const char* fault;
  } cases[] = {
      {"100", true, ""},
      {"-0", true, "--n \"-0\" mora biti od 1 do 100."},
      {"", true, "--n \"\" ni celo \x9Atevilo."},
      {" 5", true, "--n \" 5\" ni celo \x9Atevilo."},
      {"+5", true, "--n \"+5\" ni celo \x9Atevilo."},
      {"0x10", true, "--n \"0x10\" ni celo \x9Atevilo."},
      {"5e1", true, "--n \"5e1\" ni celo \x9Atevilo."},
      {"-99999999999999999999", true, "--n \"-99999999999999999999\" mora biti od 1 do 100."},
      {"5e-1", false, ""},
      {".25", false, ""},
      {"1", false, ""},
      {"1.0000001", false, "--n \"1.0000001\" mora biti od 0 do 1."},
      {"1e999", false, "--n \"1e999\" mora biti od 0 do 1."},
      {"inf", false, "--n \"inf\" ni \x9Atevilo."},
      {"0.5.", false, "--n \"0.5.\" ni \x9Atevilo."},
      {"0,5", false, "--n \"0,5\" ni \x9Atevilo; decimalke pi\x9Aite s piko (0.5)."},
      {"0,5,", false, "--n \"0,5,\" ni \x9Atevilo."},
  };
  for (const Case& c : cases) {
    std::string fault;
    int whole = 0;
    double decimal = 0;
    bool read = c.whole ? ReadWholeNumber("--n", c.text, 1, 100, whole, fault)
                        : ReadDecimalNumber("--n", c.text, 0, 1, decimal, fault);
    EXPECT_EQ(read, std::string(c.fault).empty()) << c.text;
    EXPECT_EQ(fault, c.fault) << c.text;
  }
  std::string fault;
  double decimal = 0;
  // The table compares messages alone; this checks the value that is stored. A double holds 0.5
  // exactly, so plain equality works.
  EXPECT_TRUE(ReadDecimalNumber("--n", "5e-1", 0, 1, decimal, fault));
  EXPECT_EQ(decimal, 0.5);
}

TEST(CommandLineFaults, OneValueOfAChoice) {
  // The starting value plays the default, which an option that was not given leaves as it is.
  std::string value = "text", fault;
  EXPECT_TRUE(SingleValue("--format", {}, value, fault));
  EXPECT_EQ(value, "text");
  EXPECT_TRUE(SingleValue("--format", {"csv"}, value, fault));
  EXPECT_EQ(value, "csv");
  // Repeating an option is refused even when both values agree.
  EXPECT_FALSE(SingleValue("--format", {"csv", "csv"}, value, fault));
  EXPECT_EQ(fault, "mo\x9Enost --format je dovoljena le enkrat.");
  EXPECT_TRUE(ReadChoice("--format", "csv", {"text", "csv"}, fault));
  EXPECT_FALSE(ReadChoice("--format", "CSV", {"text", "csv"}, fault));
  EXPECT_EQ(fault, "--format \"CSV\" ni med mo\x9Enimi vrednostmi (text, csv).");
}

}  // namespace
}  // namespace skladar
