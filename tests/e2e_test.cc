// SPDX-License-Identifier: MIT
// End-to-end tests of the trace run: each case runs the built tool in a scratch directory and
// compares its standard output, standard error and exit status byte for byte.
//
// Message texts are Windows-1250: 0xE8 is c with caron, 0x9A s with caron, 0x9E z with caron.
// Hex escapes are split from the following text so they never swallow a letter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e_harness.h"
#include "tests/expected_text.h"

namespace {

using e2e::BadStackWord;
using e2e::BadWord;
using e2e::File;
using e2e::FileKind;
using e2e::Pad;
using e2e::ProgramOpen;
using e2e::Repeat;
using e2e::StackOpen;
using e2e::TooLong;
using e2e::Tr;

// Runs the tool once for each row of several tables and compares what it prints and returns with
// the text stored in the row. The functions returning vectors of Case build the rows, the
// INSTANTIATE lines feed them to TraceRun, and its single test body passes a row to e2e::Run and
// checks the result. LongCase and LongRun follow the same path for traces of a thousand lines and
// more, checking just the line count and both ends. The last test calls the Case functions again,
// requires names that are unique across them and can write the rows out as JSON. Rows share no
// mutable state, so they can run in any order.
struct Case {
  // The brace lists in the tables depend on this parameter order; out and err have the same type,
  // so swapping them would still compile. The two defaults let a row stop after err and then
  // expect exit status 0, also when it expects an error message: the tool reports trouble through
  // standard error, not through its status.
  Case(std::string name, std::vector<File> files, std::vector<std::string> args, std::string out,
       std::string err, int status = 0, std::optional<std::string> stdinData = std::nullopt)
      : name(std::move(name)),
        files(std::move(files)),
        args(std::move(args)),
        out(std::move(out)),
        err(std::move(err)),
        status(status),
        stdinData(std::move(stdinData)) {}

  // Becomes the last part of the googletest test name, so it may hold just letters, digits and
  // underscores. It must also be unique across the Case tables, which the test at the end checks.
  std::string name;
  // Created for the run; a row gives path and content and, where it matters, kind and size. An
  // empty list is how a row makes its program file missing.
  std::vector<File> files;
  std::vector<std::string> args;  // after the tool's own name
  // Compared whole, like err, so an empty string is a claim of its own: nothing may be printed on
  // that stream.
  std::string out;
  std::string err;
  int status;
  std::optional<std::string> stdinData;  // standard input is /dev/null when absent
};

// Found by googletest through the namespace of Case, so it has to stay in the same namespace.
// Without it a failure report would dump the raw bytes of the parameter instead of its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Passed as the name generator when the suites are instantiated, giving test names such as
// CommandLine/TraceRun.PrintsExactly/Usage in place of running numbers.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// Each zero brings its own leading blank, so the result can follow a count or another item
// directly: "(3)" + Zeros(3) is "(3) 0 0 0".
std::string Zeros(int n) { return Repeat(" 0", n); }

// The program file "p" alone.
std::vector<File> P(const std::string& prog) { return {{"p", prog}}; }

// Program "p" pushing 0 onto the initial stack, which comes from the stack file "s".
std::vector<File> S(const std::string& stackText) { return {{"p", "push(0)"}, {"s", stackText}}; }
// The @ makes the word the name of a stack file, but only when it is the sole word after the
// program; AtWordAmongSeveral shows it rejected as a bad stack word when another word follows.
const std::vector<std::string> kStackFileArgs = {"p", "@s"};

// Expected on standard output, with standard error empty, both when there are no arguments and for
// a lone --help.
const char kUsage[] = "Uporaba: Skladar program.txt 123 456 mark 7 89 2\n"
                      " -> izvede program.txt z zacetnim stanjem sklada\n"
                      "    [123, 456, mark, 7, 89, 2] (2 je na vrhu sklada).\n"
                      "Ali pa: Skladar program.txt @sklad.txt\n"
                      " -> ce je niz z zacetnim stanjem sklada podan v datoteki sklad.txt\n";

// The loader's complaint about the one-character program "#". OpenCases uses it to show that a bad
// program is reported ahead of a bad stack word or a stack file that can't be opened.
const char kHashOnLine1[] = "Napaka pri branju 1. vrstice: nepri\xE8"
                            "akovan znak \"#\" (0x23).\n";

// Numbers in a stack file are reported with line -1 wherever they stand: in LetterAfterDigits the
// bad number is on the third line and the expected text is still this one. Rows append the reason
// after the two blanks.
const char kStackNumberPrefix[] = "Napaka pri branju \x9A"
                                  "tevila v -1. vrstici.  ";
// Stops before the line number because, unlike in stack files, constants in a program are reported
// with their real line. Rows append, for instance, "2. vrstici.", two blanks and the reason.
const char kConstantPrefix[] = "Napaka pri branju celostevilske konstante v ";

// ---------------------------------------------------------------------------------------------
// Usage and command-line stack words.

std::vector<Case> CommandLineCases() {
  // Stack words on the command line are read more loosely than numbers elsewhere. A plus sign and
  // leading white space are accepted, "7x" counts as 7, and values too large for 32 bits wrap:
  // 2147483648 becomes -2147483648, and 4294967301, which is 2^32 + 5, becomes 5. The same
  // overflow is an error in a program constant or a stack file. The words are listed from the
  // bottom of the stack to the top, and with several bad ones the first is reported. --help and
  // --version turn into ordinary file names as soon as another word follows.
  return {
      {"Usage", {}, {}, kUsage, ""},
      {"Help", {}, {"--help"}, kUsage, ""},
      {"Version", {}, {"--version"}, "skladar " SKLADAR_VERSION "\n", ""},
      // Only alone are they options: a program file may have any name.
      {"HelpWithStackWord",
       {{"--help", "push(1)"}},
       {"--help", "2"},
       Tr(0, 0, "", "push(1)", "(2) 2 1"),
       ""},
      {"ProgramNamedLikeAnOption",
       {{"-x", "push(1)"}},
       {"-x"},
       Tr(0, 0, "", "push(1)", "(1) 1"),
       ""},
      {"VersionIsAProgramFileWithWords", {}, {"--version", "1"}, "", ProgramOpen("--version")},
      {"OnlyProgramFile", P("push(1)"), {"p"}, Tr(0, 0, "", "push(1)", "(1) 1"), ""},
      {"AcceptedWordForms",
       P("push(0)"),
       {"p", "MARK", "Mark", "mark", "+5", "7x", " \t-12"},
       Tr(0, 0, "", "push(0)", "(7) mark mark mark 5 7 -12 0"),
       ""},
      {"WordsWrapAround",
       P("push(0)"),
       {"p", "2147483648", "4294967301", "-2147483649",
        "98765432109876543210987654321098765432109876543210"},
       Tr(0, 0, "", "push(0)", "(5) -2147483648 5 2147483647 1371963114 0"),
       ""},
      {"FirstBadWordWithoutLineFeed", P("push(0)"), {"p", "1", "x7", "y8"}, "", BadWord("x7")},
      {"TwoSigns", P("push(0)"), {"p", "+-5"}, "", BadWord("+-5")},
      {"EmptyWord", P("push(0)"), {"p", ""}, "", BadWord("")},
      {"AtWordAmongSeveral",
       {{"p", "push(0)"}, {"s.txt", "5"}},
       {"p", "@s.txt", "1"},
       "",
       BadWord("@s.txt")},
  };
}

// ---------------------------------------------------------------------------------------------
// Loading programs: accepted texts and every loader, tokenizer and constant message.

std::vector<Case> LoaderCases() {
  // The first 0xE8 is a letter of the message, the second is the offending byte, echoed raw and
  // then in hex. Two rows share the text to show that the byte is rejected alike right after a
  // name and right after a number.
  const std::string unexpectedE8 = "Napaka pri branju 1. vrstice: nepri\xE8"
                                   "akovan znak \"\xE8"
                                   "\" (0xe8).\n";
  return {
      {"EmptyProgram", P(""), {"p", "1", "mark"}, "", ""},
      {"OnlyWhiteSpaceAndComments", P(" \t\r\n% dup\n\x0B\x0C% pop"), {"p"}, "", ""},
      {"KeywordsIgnoreCase",
       P("exch EXCH ExCh"),
       {"p", "1", "2"},
       Tr(0, 0, "", "exch", "(2) 2 1") + Tr(1, 1, "", "exch", "(2) 1 2") +
           Tr(2, 2, "", "exch", "(2) 2 1"),
       ""},
      {"TokensSeparatedByAnything",
       P("push % a\n( % b\n-5\x0B)\x0C\nl\t:jnz\r(\r\nl\n)"),
       {"p", "0"},
       Tr(0, 0, "", "push(-5)", "(2) 0 -5") + Tr(1, 1, "l:", "jnz(l)", "(1) 0") +
           Tr(2, 1, "l:", "jnz(l)", "(0)"),
       ""},
      {"CommentEndsFile",
       P("push(1)dup%c"),
       {"p"},
       Tr(0, 0, "", "push(1)", "(1) 1") + Tr(1, 1, "", "dup", "(2) 1 1"),
       ""},
      {"PushShowsValue",
       P("push(-2147483648)\npush(2147483647)\npush(-007)"),
       {"p"},
       Tr(0, 0, "", "push(-2147483648)", "(1) -2147483648") +
           Tr(1, 1, "", "push(2147483647)", "(2) -2147483648 2147483647") +
           Tr(2, 2, "", "push(-7)", "(3) -2147483648 2147483647 -7"),
       ""},
      {"ExactlyMaximumLength",
       P(std::string(9993, ' ') + "push(7)"),
       {"p"},
       Tr(0, 0, "", "push(7)", "(1) 7"),
       ""},
      {"ProgramFromFifo",
       {{"f", "push(1)", FileKind::Fifo}},
       {"f"},
       Tr(0, 0, "", "push(1)", "(1) 1"),
       ""},
      {"OverMaximumLength", P(std::string(10001, '#')), {"p"}, "", TooLong("10001")},
      {"SizeBeyondThirtyTwoBits",
       {{"p", "dup", FileKind::Regular, 5000000000}},
       {"p"},
       "",
       TooLong("5000000000")},
      {"PipedProgramOverMaximumLength",
       {},
       {"/dev/stdin"},
       "",
       TooLong("20000"),
       0,
       Repeat("dup\n", 5000)},
      {"NameOfTwentyOneCharacters",
       P("dup\nabcdefghijklmnopqrstu"),
       {"p"},
       "",
       "Napaka pri branju 2. vrstice: ime \"abcdefghijklmnopqrst\" je dalj\x9A"
       "e od 20 znakov.\n"},
      {"ByteAfterName", P("dup\xE8"), {"p"}, "", unexpectedE8},
      {"ByteAfterNumber", P("push(5\xE8)"), {"p"}, "", unexpectedE8},
      {"NulByteShownAsEmptyText",
       P(std::string("dup\0", 4)),
       {"p"},
       "",
       "Napaka pri branju 1. vrstice: nepri\xE8"
       "akovan znak \"\" (0x00).\n"},
      {"LineBreaks",
       P("% c\r\ndup\r\ndup\rdup\n\rdup #"),
       {"p"},
       "",
       "Napaka pri branju 6. vrstice: nepri\xE8"
       "akovan znak \"#\" (0x23).\n"},
      {"ConstantOverflow",
       P("push(2147483648)"),
       {"p"},
       "",
       std::string(kConstantPrefix) + "1. vrstici.  Stevilo je preveliko (overflow).\n"},
      {"ConstantUnderflow",
       P("\npush(-2147483649)"),
       {"p"},
       "",
       std::string(kConstantPrefix) + "2. vrstici.  Stevilo je premajhno (underflow).\n"},
      {"ConstantMinusThenBlank",
       P("push(- 5)"),
       {"p"},
       "",
       std::string(kConstantPrefix) + "1. vrstici.  Pricakoval bi stevilo, nasel sem znak 0x20.\n"},
      {"ConstantMinusAtEnd",
       P("push(-"),
       {"p"},
       "",
       std::string(kConstantPrefix) + "1. vrstici.  Pricakoval bi stevilo, nasel sem EOF.\n"},
      {"NumberStartsStatement",
       P("\n-007 dup"),
       {"p"},
       "",
       "Nepri\xE8"
       "akovan \"-7\" v vrstici 2 (pri\xE8"
       "akoval bi ukaz ali ime labele).\n"},
      {"ParenthesisAfterPlainInstruction",
       P("dup\n("),
       {"p"},
       "",
       "Nepri\xE8"
       "akovan \"(\" v vrstici 2 (pri\xE8"
       "akoval bi ukaz ali ime labele).\n"},
      {"PushWithoutParenthesis",
       P("push\n5"),
       {"p"},
       "",
       "Nepri\xE8"
       "akovan \"5\" v vrstici 2 (pri\xE8"
       "akoval bi \"(\").\n"},
      {"JnzWithNumber",
       P("jnz(5)"),
       {"p"},
       "",
       "Nepri\xE8"
       "akovan \"5\" v vrstici 1 (pri\xE8"
       "akoval bi ime labele).\n"},
      {"PushWithName",
       P("push(x)"),
       {"p"},
       "",
       "Nepri\xE8"
       "akovan \"x\" v vrstici 1 (pri\xE8"
       "akoval bi celo \x9A"
       "tevilo).\n"},
      {"PushUnclosed",
       P("push(5\n"),
       {"p"},
       "",
       "Nepri\xE8"
       "akovan \"<EOF>\" v vrstici 2 (pri\xE8"
       "akoval bi \")\").\n"},
      {"DuplicateLabel",
       P("Loop:\ndup\nLOOP:"),
       {"p"},
       "",
       "Podvojena labela \"LOOP\" v vrstici 3.\n"},
      {"UnknownInstruction",
       P("dup\nFoo dup"),
       {"p"},
       "",
       "Neznano ime ukaza: \"Foo\" v vrstici 2.\n"},
      {"TokenAfterNameReadFirst",
       P("Foo\n#"),
       {"p"},
       "",
       "Napaka pri branju 2. vrstice: nepri\xE8"
       "akovan znak \"#\" (0x23).\n"},
      {"UnknownLabel",
       P("jnz(Nowhere)\njnz(other)"),
       {"p"},
       "",
       "Napaka v vrstici 1: stavek se sklicuje na neznano labelo \"Nowhere\".\n"},
      {"UnknownLabelAfterSyntaxError",
       P("jnz(Nowhere)\n5"),
       {"p"},
       "",
       "Nepri\xE8"
       "akovan \"5\" v vrstici 2 (pri\xE8"
       "akoval bi ukaz ali ime labele).\n"},
  };
}

// ---------------------------------------------------------------------------------------------
// Trace line layout and the label column.

std::vector<Case> TraceCases() {
  // The first two rows spell their lines out instead of using Tr, which pins the layout itself; a
  // long label pushes the later columns right and is not cut. The first number counts steps, the
  // second is the instruction's address, so a jump back resets just the second. Of several labels
  // on one address the last is shown, in lower case, while a jnz argument keeps its source
  // spelling. A label after the last instruction is a valid target that ends the run without a
  // message. A failing step still prints its line, with the stack unchanged, and nothing after it
  // runs.
  return {
      {"ColumnWidths",
       P("loop: push(5)"),
       {"p", "3"},
       "   0   0 loop:           push(5)                    (2) 3 5\n",
       ""},
      {"WideColumnsPushLaterOnes",
       P("abcdefghijABCDEFGHIJ: jnz(ABCDEFGHIJabcdefghij)"),
       {"p", "0"},
       "   0   0 abcdefghijabcdefghij: jnz(ABCDEFGHIJabcdefghij)  (0)\n",
       ""},
      {"LabelsSharingAnAddress",
       P("a:B: pop\njnz(A)\njnz(b)"),
       {"p", "0", "0", "0", "3", "0", "9", "4", "8"},
       Tr(0, 0, "b:", "pop", "(7) 0 0 0 3 0 9 4") + Tr(1, 1, "", "jnz(A)", "(6) 0 0 0 3 0 9") +
           Tr(2, 0, "b:", "pop", "(5) 0 0 0 3 0") + Tr(3, 1, "", "jnz(A)", "(4) 0 0 0 3") +
           Tr(4, 2, "", "jnz(b)", "(3) 0 0 0") + Tr(5, 0, "b:", "pop", "(2) 0 0") +
           Tr(6, 1, "", "jnz(A)", "(1) 0") + Tr(7, 2, "", "jnz(b)", "(0)"),
       ""},
      {"JumpPastLastInstruction",
       P("push(1)\njnz(_End9)\npush(2)\n_end9:"),
       {"p"},
       Tr(0, 0, "", "push(1)", "(1) 1") + Tr(1, 1, "", "jnz(_End9)", "(0)"),
       ""},
      {"LabelNamedLikeInstruction",
       P("dup: push(0) jnz(DUP)"),
       {"p"},
       Tr(0, 0, "dup:", "push(0)", "(1) 0") + Tr(1, 1, "", "jnz(DUP)", "(0)"),
       ""},
      {"FailedStepEndsRun",
       P("push(1)\npop\npop\npush(2)"),
       {"p"},
       Tr(0, 0, "", "push(1)", "(1) 1") + Tr(1, 1, "", "pop", "(0)") + Tr(2, 2, "", "pop", "(0)"),
       "Vrstica 3: ukaz pop zahteva na skladu vsaj en element.\n"},
  };
}

// ---------------------------------------------------------------------------------------------
// Every instruction: its execution messages in the order they are checked, and its effect.

std::vector<Case> InstructionCases() {
  const std::string invalidCopy = "Vrstica 2: neveljaven argument pri ukazu copy.\n";
  const std::string invalidIndex = "Vrstica 2: neveljaven argument pri ukazu index.\n";
  // Expected for counts above the depth and below zero, and for 2147483647 and 2147483646. The
  // last two matter because a range check that added the two argument items to the count would
  // overflow 32 bits for both and could let them through.
  const std::string invalidRoll = "Vrstica 2: neveljaven argument pri ukazu roll.\n";
  // One text serves both positions: a mark on top and a mark just below it are refused alike, even
  // when the other argument is a valid number.
  const std::string rollMarks = "Vrstica 2: ukaz roll zahteva na vrhu sklada dve \x9A"
                                "tevili, ne zna\xE8"
                                "k.\n";
  // The push(1) between jump and label reveals which way jnz went, because it leaves a trace line
  // and an item when the jump isn't taken.
  const std::string jnzProg = "jnz(l) push(1) l: push(2)";
  // Step 1 is at address 2, so push(1) was skipped, and the tested item is gone from the stack.
  // Used for a mark and for -2147483648: whatever isn't the number 0 jumps.
  const std::string jumped = Tr(0, 0, "", "jnz(l)", "(0)") + Tr(1, 2, "l:", "push(2)", "(1) 2");

  // A successful step shows the stack without its arguments, a failing one shows them still in
  // place. In roll the top item is the shift and the one below it the count; a positive shift
  // moves items from the top to the bottom of the block, and it is reduced modulo the count: -4
  // over 3 items acts as 2 and turns 1 2 3 into 2 3 1. Arithmetic wraps at 32 bits: 65537 * 65537
  // leaves 131073. Comparisons take the deeper item as the left operand and push 1 or 0. index
  // counts from 0 at the top, so 2 is out of range over two items, where copy still accepts it.
  std::vector<Case> cases = {
      {"ExchNeedsTwo",
       P("\nexch"),
       {"p", "mark"},
       Tr(0, 0, "", "exch", "(1) mark"),
       "Vrstica 2: ukaz exch zahteva na skladu vsaj dva elementa.\n"},
      {"ExchSwapsMarkAndNumber",
       P("exch"),
       {"p", "7", "mark", "5"},
       Tr(0, 0, "", "exch", "(3) 7 5 mark"),
       ""},

      {"DupNeedsOne",
       P("\ndup"),
       {"p"},
       Tr(0, 0, "", "dup", "(0)"),
       "Vrstica 2: ukaz dup zahteva na skladu vsaj en element.\n"},
      {"DupOfMark", P("dup"), {"p", "4", "mark"}, Tr(0, 0, "", "dup", "(3) 4 mark mark"), ""},

      {"PopNeedsOne",
       P("\npop"),
       {"p"},
       Tr(0, 0, "", "pop", "(0)"),
       "Vrstica 2: ukaz pop zahteva na skladu vsaj en element.\n"},
      {"PopOfMark", P("pop"), {"p", "1", "mark"}, Tr(0, 0, "", "pop", "(1) 1"), ""},

      {"CopyNeedsOne",
       P("\ncopy"),
       {"p"},
       Tr(0, 0, "", "copy", "(0)"),
       "Vrstica 2: ukaz copy zahteva na skladu vsaj en element.\n"},
      {"CopyMarkOnTop",
       P("\ncopy"),
       {"p", "1", "mark"},
       Tr(0, 0, "", "copy", "(2) 1 mark"),
       "Vrstica 2: ukaz copy zahteva na vrhu sklada \x9A"
       "tevilo, ne zna\xE8"
       "ke.\n"},
      {"CopyArgumentAboveDepth",
       P("\ncopy"),
       {"p", "1", "2", "3"},
       Tr(0, 0, "", "copy", "(3) 1 2 3"),
       invalidCopy},
      {"CopyNegativeArgument",
       P("\ncopy"),
       {"p", "1", "-1"},
       Tr(0, 0, "", "copy", "(2) 1 -1"),
       invalidCopy},
      {"CopyLargestArgument",
       P("\ncopy"),
       {"p", "1", "2", "2147483647"},
       Tr(0, 0, "", "copy", "(3) 1 2 2147483647"),
       invalidCopy},
      {"CopyZero", P("copy"), {"p", "1", "2", "0"}, Tr(0, 0, "", "copy", "(2) 1 2"), ""},
      {"CopyAllWithMark",
       P("copy"),
       {"p", "mark", "2", "2"},
       Tr(0, 0, "", "copy", "(4) mark 2 mark 2"),
       ""},

      {"IndexNeedsOne",
       P("\nindex"),
       {"p"},
       Tr(0, 0, "", "index", "(0)"),
       "Vrstica 2: ukaz index zahteva na skladu vsaj en element.\n"},
      {"IndexMarkOnTop",
       P("\nindex"),
       {"p", "1", "mark"},
       Tr(0, 0, "", "index", "(2) 1 mark"),
       "Vrstica 2: ukaz index zahteva na vrhu sklada \x9A"
       "tevilo, ne zna\xE8"
       "ke.\n"},
      {"IndexArgumentAboveDepth",
       P("\nindex"),
       {"p", "1", "2", "2"},
       Tr(0, 0, "", "index", "(3) 1 2 2"),
       invalidIndex},
      {"IndexNegativeArgument",
       P("\nindex"),
       {"p", "1", "2", "-1"},
       Tr(0, 0, "", "index", "(3) 1 2 -1"),
       invalidIndex},
      {"IndexZero", P("index"), {"p", "1", "2", "0"}, Tr(0, 0, "", "index", "(3) 1 2 2"), ""},
      {"IndexDeepestMark",
       P("index"),
       {"p", "mark", "2", "1"},
       Tr(0, 0, "", "index", "(3) mark 2 mark"),
       ""},

      {"RollNeedsTwo",
       P("\nroll"),
       {"p", "mark"},
       Tr(0, 0, "", "roll", "(1) mark"),
       "Vrstica 2: ukaz roll zahteva na skladu vsaj dva elementa.\n"},
      {"RollMarkOnTop",
       P("\nroll"),
       {"p", "1", "2", "mark"},
       Tr(0, 0, "", "roll", "(3) 1 2 mark"),
       rollMarks},
      {"RollMarkSecond",
       P("\nroll"),
       {"p", "1", "mark", "0"},
       Tr(0, 0, "", "roll", "(3) 1 mark 0"),
       rollMarks},
      {"RollCountAboveDepth",
       P("\nroll"),
       {"p", "1", "2", "3", "0"},
       Tr(0, 0, "", "roll", "(4) 1 2 3 0"),
       invalidRoll},
      {"RollNegativeCount",
       P("\nroll"),
       {"p", "1", "-1", "0"},
       Tr(0, 0, "", "roll", "(3) 1 -1 0"),
       invalidRoll},
      {"RollLargestCount",
       P("\nroll"),
       {"p", "2147483647", "0"},
       Tr(0, 0, "", "roll", "(2) 2147483647 0"),
       invalidRoll},
      {"RollSecondLargestCount",
       P("\nroll"),
       {"p", "2147483646", "0"},
       Tr(0, 0, "", "roll", "(2) 2147483646 0"),
       invalidRoll},
      {"RollByOne",
       P("roll"),
       {"p", "9", "1", "2", "3", "3", "1"},
       Tr(0, 0, "", "roll", "(4) 9 3 1 2"),
       ""},
      {"RollByMinusOne",
       P("roll"),
       {"p", "1", "2", "3", "3", "-1"},
       Tr(0, 0, "", "roll", "(3) 2 3 1"),
       ""},
      {"RollTwoSwaps",
       P("roll"),
       {"p", "1", "2", "3", "2", "1"},
       Tr(0, 0, "", "roll", "(3) 1 3 2"),
       ""},
      {"RollZeroCount",
       P("roll"),
       {"p", "1", "2", "3", "0", "5"},
       Tr(0, 0, "", "roll", "(3) 1 2 3"),
       ""},
      {"RollZeroShift",
       P("roll"),
       {"p", "1", "2", "3", "3", "0"},
       Tr(0, 0, "", "roll", "(3) 1 2 3"),
       ""},
      {"RollShiftBeyondCount",
       P("roll"),
       {"p", "1", "2", "3", "3", "7"},
       Tr(0, 0, "", "roll", "(3) 3 1 2"),
       ""},
      {"RollNegativeShiftBeyondCount",
       P("roll"),
       {"p", "1", "2", "3", "3", "-4"},
       Tr(0, 0, "", "roll", "(3) 2 3 1"),
       ""},
      {"RollSmallestShift",
       P("roll"),
       {"p", "1", "2", "3", "3", "-2147483648"},
       Tr(0, 0, "", "roll", "(3) 3 1 2"),
       ""},
      {"RollBlockWithMark",
       P("roll"),
       {"p", "mark", "2", "3", "3", "1"},
       Tr(0, 0, "", "roll", "(3) 3 mark 2"),
       ""},

      {"JnzNeedsOne",
       P("\njnz\n(\nl\n)\nl:"),
       {"p"},
       Tr(0, 0, "", "jnz(l)", "(0)"),
       "Vrstica 2: ukaz jnz zahteva na skladu vsaj en element.\n"},
      {"JnzMarkJumps", P(jnzProg), {"p", "mark"}, jumped, ""},
      {"JnzNegativeJumps", P(jnzProg), {"p", "-2147483648"}, jumped, ""},
      {"JnzZeroFallsThrough",
       P(jnzProg),
       {"p", "7", "0"},
       Tr(0, 0, "", "jnz(l)", "(1) 7") + Tr(1, 1, "", "push(1)", "(2) 7 1") +
           Tr(2, 2, "l:", "push(2)", "(3) 7 1 2"),
       ""},

      {"Add",
       P("add push(-3) add"),
       {"p", "mark", "2147483647", "1"},
       Tr(0, 0, "", "add", "(2) mark -2147483648") +
           Tr(1, 1, "", "push(-3)", "(3) mark -2147483648 -3") +
           Tr(2, 2, "", "add", "(2) mark 2147483645"),
       ""},
      {"Sub",
       P("sub push(2) push(5) sub"),
       {"p", "-2147483648", "1"},
       Tr(0, 0, "", "sub", "(1) 2147483647") + Tr(1, 1, "", "push(2)", "(2) 2147483647 2") +
           Tr(2, 2, "", "push(5)", "(3) 2147483647 2 5") + Tr(3, 3, "", "sub", "(2) 2147483647 -3"),
       ""},
      {"Mul",
       P("mul pop mul pop mul pop mul"),
       {"p", "-2147483648", "-1", "65537", "65537", "-3", "7", "65536", "65536"},
       Tr(0, 0, "", "mul", "(7) -2147483648 -1 65537 65537 -3 7 0") +
           Tr(1, 1, "", "pop", "(6) -2147483648 -1 65537 65537 -3 7") +
           Tr(2, 2, "", "mul", "(5) -2147483648 -1 65537 65537 -21") +
           Tr(3, 3, "", "pop", "(4) -2147483648 -1 65537 65537") +
           Tr(4, 4, "", "mul", "(3) -2147483648 -1 131073") +
           Tr(5, 5, "", "pop", "(2) -2147483648 -1") + Tr(6, 6, "", "mul", "(1) -2147483648"),
       ""},
      {"Lt",
       P("lt pop lt pop lt"),
       {"p", "5", "5", "2", "5", "-1", "1"},
       Tr(0, 0, "", "lt", "(5) 5 5 2 5 1") + Tr(1, 1, "", "pop", "(4) 5 5 2 5") +
           Tr(2, 2, "", "lt", "(3) 5 5 1") + Tr(3, 3, "", "pop", "(2) 5 5") +
           Tr(4, 4, "", "lt", "(1) 0"),
       ""},
      {"Le",
       P("le pop le pop le"),
       {"p", "5", "5", "5", "2", "1", "-1"},
       Tr(0, 0, "", "le", "(5) 5 5 5 2 0") + Tr(1, 1, "", "pop", "(4) 5 5 5 2") +
           Tr(2, 2, "", "le", "(3) 5 5 0") + Tr(3, 3, "", "pop", "(2) 5 5") +
           Tr(4, 4, "", "le", "(1) 1"),
       ""},
      {"Gt",
       P("gt pop gt pop gt"),
       {"p", "5", "5", "5", "2", "1", "-1"},
       Tr(0, 0, "", "gt", "(5) 5 5 5 2 1") + Tr(1, 1, "", "pop", "(4) 5 5 5 2") +
           Tr(2, 2, "", "gt", "(3) 5 5 1") + Tr(3, 3, "", "pop", "(2) 5 5") +
           Tr(4, 4, "", "gt", "(1) 0"),
       ""},
      {"Ge",
       P("ge pop ge pop ge"),
       {"p", "5", "5", "2", "5", "-1", "1"},
       Tr(0, 0, "", "ge", "(5) 5 5 2 5 0") + Tr(1, 1, "", "pop", "(4) 5 5 2 5") +
           Tr(2, 2, "", "ge", "(3) 5 5 0") + Tr(3, 3, "", "pop", "(2) 5 5") +
           Tr(4, 4, "", "ge", "(1) 1"),
       ""},
      {"Eq",
       P("eq pop eq pop eq"),
       {"p", "3", "3", "mark", "0", "mark", "mark"},
       Tr(0, 0, "", "eq", "(5) 3 3 mark 0 1") + Tr(1, 1, "", "pop", "(4) 3 3 mark 0") +
           Tr(2, 2, "", "eq", "(3) 3 3 0") + Tr(3, 3, "", "pop", "(2) 3 3") +
           Tr(4, 4, "", "eq", "(1) 1"),
       ""},
      {"Ne",
       P("ne pop ne pop ne pop ne"),
       {"p", "3", "4", "3", "3", "0", "mark", "mark", "mark"},
       Tr(0, 0, "", "ne", "(7) 3 4 3 3 0 mark 0") + Tr(1, 1, "", "pop", "(6) 3 4 3 3 0 mark") +
           Tr(2, 2, "", "ne", "(5) 3 4 3 3 1") + Tr(3, 3, "", "pop", "(4) 3 4 3 3") +
           Tr(4, 4, "", "ne", "(3) 3 4 0") + Tr(5, 5, "", "pop", "(2) 3 4") +
           Tr(6, 6, "", "ne", "(1) 1"),
       ""},

      {"MarkPushesMark", P("mark"), {"p", "1"}, Tr(0, 0, "", "mark", "(2) 1 mark"), ""},
      {"CountToMarkNeedsMark",
       P("\ncounttomark"),
       {"p", "1", "2"},
       Tr(0, 0, "", "counttomark", "(2) 1 2"),
       "Vrstica 2: ne morem izvesti ukaza counttomark, ker na skladu ni nobene zna\xE8"
       "ke.\n"},
      {"CountToMarkCountsToTopmost",
       P("counttomark pop mark counttomark"),
       {"p", "mark", "1", "mark", "2", "3"},
       Tr(0, 0, "", "counttomark", "(6) mark 1 mark 2 3 2") +
           Tr(1, 1, "", "pop", "(5) mark 1 mark 2 3") +
           Tr(2, 2, "", "mark", "(6) mark 1 mark 2 3 mark") +
           Tr(3, 3, "", "counttomark", "(7) mark 1 mark 2 3 mark 0"),
       ""},
      {"ClearToMarkNeedsMark",
       P("\ncleartomark"),
       {"p", "1"},
       Tr(0, 0, "", "cleartomark", "(1) 1"),
       "Vrstica 2: ne morem izvesti ukaza cleartomark, ker na skladu ni nobene zna\xE8"
       "ke.\n"},
      {"ClearToMarkStopsAtTopmost",
       P("cleartomark cleartomark cleartomark"),
       {"p", "mark", "1", "mark", "2", "3", "mark"},
       Tr(0, 0, "", "cleartomark", "(5) mark 1 mark 2 3") +
           Tr(1, 1, "", "cleartomark", "(2) mark 1") + Tr(2, 2, "", "cleartomark", "(0)"),
       ""},
  };

  // The nine binary operations share their two messages. A single mark must get the message
  // about the count, not the one about marks.
  const std::string needTwo = "Vrstica 2: artimeti\xE8"
                              "ni in primerjalni ukazi zahtevajo na skladu vsaj dva elementa.\n";
  // Given when two items are present but at least one is a mark. The text itself exempts eq and
  // ne, which is why those two get no such row from the loop below.
  const std::string needNumbers = "Vrstica 2: aritmeti\xE8"
                                  "ni in primerjalni ukazi (razen eq in ne) zahtevajo na vrhu "
                                  "sklada dve \x9A"
                                  "tevili, ne zna\xE8"
                                  "k.\n";
  // One entry per binary operation, from which the loop below derives one or two rows.
  struct Binary {
    // Written into the program and expected unchanged in the instruction column of the trace.
    const char* op;
    // Prefix of the row names, so "Add" yields AddNeedsTwo and AddNeedsNumbers.
    const char* name;
    // The single item on the stack in the NeedsTwo row. A mark is the sharper choice for
    // operations that refuse marks, since it would expose checks done in the wrong order; eq and
    // ne accept marks, so a plain number does.
    const char* lone;
    std::vector<std::string> withMark;  // empty for eq and ne, which accept marks
  };
  // The marks stand below a number, above it, or in both places, spread over the operations,
  // because one mark in either position is enough for the refusal. Each pair is written bottom
  // first, like the command line.
  const std::vector<Binary> binaries = {
      {"add", "Add", "mark", {"mark", "1"}},
      {"sub", "Sub", "mark", {"1", "mark"}},
      {"mul", "Mul", "mark", {"mark", "mark"}},
      {"lt", "Lt", "mark", {"mark", "1"}},
      {"le", "Le", "mark", {"1", "mark"}},
      {"gt", "Gt", "mark", {"mark", "1"}},
      {"ge", "Ge", "mark", {"1", "mark"}},
      {"eq", "Eq", "5", {}},
      {"ne", "Ne", "5", {}},
  };
  // Adds 16 rows to the table: a NeedsTwo row for each of the nine operations and a NeedsNumbers
  // row for the seven that refuse marks.
  for (const Binary& b : binaries) {
    // The expected trace line still shows the lone item, as a refused operation takes nothing off
    // the stack.
    cases.push_back({std::string(b.name) + "NeedsTwo",
                     P(std::string("\n") + b.op),
                     {"p", b.lone},
                     Tr(0, 0, "", b.op, std::string("(1) ") + b.lone),
                     needTwo});
    // Besides leaving out eq and ne, this keeps the two index accesses below from reading an empty
    // vector.
    if (b.withMark.empty()) continue;
    cases.push_back({std::string(b.name) + "NeedsNumbers",
                     P(std::string("\n") + b.op),
                     {"p", b.withMark[0], b.withMark[1]},
                     Tr(0, 0, "", b.op, "(2) " + b.withMark[0] + " " + b.withMark[1]),
                     needNumbers});
  }
  return cases;
}

// ---------------------------------------------------------------------------------------------
// Instructions on a full stack. The stack is grown to its capacity in few steps: push 0, then
// double the zeros with 'push(k) copy', then top them up with one more 'push(r) copy'.

struct Grown {
  std::string prog;   // one instruction per line
  std::string trace;  // the trace lines it prints
  int steps = 0;
};

// Grows a stack that starts as `below` (shown as " 7" and so on, `belowCount` items) by
// `zeros` zeros.
Grown GrowBy(const std::string& below, int belowCount, int zeros) {
  Grown g;
  // Appends an instruction and the trace line expected for it together, so the two texts can't
  // drift apart. The count must include the items of `below`, while `items` lists just what lies
  // above them.
  auto step = [&](const std::string& inst, int count, const std::string& items) {
    g.prog += inst + "\n";
    g.trace += Tr(g.steps, g.steps, "", inst, "(" + std::to_string(count) + ")" + below + items);
    ++g.steps;
  };
  // copy can only double what is there, so a first zero has to be pushed.
  step("push(0)", belowCount + 1, Zeros(1));
  // Zeros on the stack between two rounds, without `below` and without the argument of copy.
  int z = 1;
  // Adds k zeros in two steps. k must not exceed z: copy would otherwise reach into `below` or be
  // refused for lack of items.
  auto grow = [&](int k) {
    // The argument itself takes a place for this one step, hence the extra 1 in the count.
    step("push(" + std::to_string(k) + ")", belowCount + z + 1, Zeros(z) + " " + std::to_string(k));
    // copy removes its argument before duplicating the top k items, so z + k zeros remain and not
    // one more.
    step("copy", belowCount + z + k, Zeros(z + k));
    z += k;
  };
  while (2 * z <= zeros) grow(z);
  // Doubling stops at the largest power of two that fits, so the rest is smaller than z and one
  // copy can supply it. For 10000 zeros: the first push is 1 step, 13 doublings to 8192 take 26,
  // and the last 1808 zeros take 2, which makes 29. For 9999 the rest is 1807 and the number of
  // steps is the same.
  if (z < zeros) grow(zeros - z);
  // The messages below name line 30 or 31: the growing takes 29 instructions.
  if (g.steps != 29) throw std::logic_error("GrowBy: unexpected length");
  return g;
}

// Builds the rows at the edge of the stack's capacity, where a step more, a larger copy argument
// or a different order of checks changes the outcome.
std::vector<Case> FullStackCases() {
  // Without initial items, 10000 zeros fill the stack: the next dup is refused.
  const Grown full = GrowBy("", 0, 10000);
  // Leaves one free place, which the rows fill with a mark or with the argument of copy.
  const Grown oneShort = GrowBy("", 0, 9999);
  // Capacity is counted on top of the initial stack. With one item there at the start, the run
  // reaches 10001 items before push or mark is refused; a fixed limit of 10000 would fail these
  // rows. The 7 comes once from the command line and once from a stack file.
  const Grown fullOver7 = GrowBy(" 7", 1, 10000);
  // Includes the count in parentheses, unlike z9999 below, to which rows add their own count
  // because another item may follow the zeros.
  const std::string z10000 = "(10000)" + Zeros(10000);
  const std::string z9999 = Zeros(9999);
  // copy frees the place of its argument first: over 9999 zeros, copy of 1 ends at exactly 10000
  // and succeeds, while copy of 2 would need 10001 and is refused. An argument of 10000 over 9999
  // items breaks both rules, and the message about the argument wins. counttomark on a full stack
  // without a mark reports the lack of room, not the missing mark. cleartomark needs no room and
  // works on a full stack.
  return {
      {"DupOnFullStack",
       P(full.prog + "dup"),
       {"p"},
       full.trace + Tr(29, 29, "", "dup", z10000),
       "Vrstica 30: sklad je prepoln, da bi lahko izvedel ukaz dup.\n"},
      {"PushOnFullStack",
       P(fullOver7.prog + "push(1)"),
       {"p", "7"},
       fullOver7.trace + Tr(29, 29, "", "push(1)", "(10001) 7" + Zeros(10000)),
       "Vrstica 30: sklad je prepoln, da bi lahko izvedel ukaz push.\n"},
      {"CopyOneOnFullStack",
       P(oneShort.prog + "push(1)\ncopy"),
       {"p"},
       oneShort.trace + Tr(29, 29, "", "push(1)", "(10000)" + z9999 + " 1") +
           Tr(30, 30, "", "copy", z10000),
       ""},
      {"CopyTwoOnFullStack",
       P(oneShort.prog + "push(2)\ncopy"),
       {"p"},
       oneShort.trace + Tr(29, 29, "", "push(2)", "(10000)" + z9999 + " 2") +
           Tr(30, 30, "", "copy", "(10000)" + z9999 + " 2"),
       "Vrstica 31: na skladu je premalo prostora, da bi lahko izvedel ukaz copy.\n"},
      {"CopyArgumentCheckedBeforeRoom",
       P(oneShort.prog + "push(10000)\ncopy"),
       {"p"},
       oneShort.trace + Tr(29, 29, "", "push(10000)", "(10000)" + z9999 + " 10000") +
           Tr(30, 30, "", "copy", "(10000)" + z9999 + " 10000"),
       "Vrstica 31: neveljaven argument pri ukazu copy.\n"},
      {"MarkOnFullStackFromFile",
       {{"p", fullOver7.prog + "mark"}, {"s", "7"}},
       kStackFileArgs,
       fullOver7.trace + Tr(29, 29, "", "mark", "(10001) 7" + Zeros(10000)),
       "Vrstica 30: sklad je prepoln, da bi lahko izvedel ukaz mark.\n"},
      {"CountToMarkOnFullStackWithoutMark",
       P(full.prog + "counttomark"),
       {"p"},
       full.trace + Tr(29, 29, "", "counttomark", z10000),
       "Vrstica 30: sklad je prepoln, da bi lahko izvedel ukaz counttomark.\n"},
      {"ClearToMarkOnFullStack",
       P(oneShort.prog + "mark\ncleartomark"),
       {"p"},
       oneShort.trace + Tr(29, 29, "", "mark", "(10000)" + z9999 + " mark") +
           Tr(30, 30, "", "cleartomark", "(9999)" + z9999),
       ""},
  };
}

// ---------------------------------------------------------------------------------------------
// Stack description files.

std::vector<Case> StackFileCases() {
  // S runs a single push(0), so one trace line is enough to show what was read from the file.
  // `stack` must count and end with that 0: an empty file gives "(1) 0".
  const auto pushed = [](const std::string& stack) { return Tr(0, 0, "", "push(0)", stack); };
  // A std::string, since two character arrays can't be joined with + as the rows below do.
  const std::string e = kStackNumberPrefix;
  // Digits end at a minus sign or at the m of a mark, so "5-3" is two items and "5mark" too, but
  // another letter after digits is an error. A word that starts with m runs on through letters and
  // digits, so "mark5" is refused as a whole, and an overlong word is reported by its first 20
  // characters. In NulEndsWord the literal is split because a 5 right after the zero escape would
  // join it as an octal digit, and the length 6 is given because the string would otherwise end at
  // the NUL.
  return {
      {"EmptyFile", S(""), kStackFileArgs, pushed("(1) 0"), ""},
      {"WhiteSpaceOnly", S(" \t\r\n\x0B\x0C"), kStackFileArgs, pushed("(1) 0"), ""},
      {"ItemsAcrossLines", S("1 2\n mark\t3\nMARK Mark"), kStackFileArgs,
       pushed("(7) 1 2 mark 3 mark mark 0"), ""},
      {"ItemsRunTogether", S("5-3 5mark -2147483648 2147483647"), kStackFileArgs,
       pushed("(7) 5 -3 5 mark -2147483648 2147483647 0"), ""},
      {"NulEndsWord",
       S(std::string("mark\0"
                     "5",
                     6)),
       kStackFileArgs, pushed("(3) mark 5 0"), ""},
      {"LoneM", S("m"), kStackFileArgs, "", BadStackWord("m")},
      {"PrefixOfMark", S("mar"), kStackFileArgs, "", BadStackWord("mar")},
      {"LongerThanMark", S("1 marks"), kStackFileArgs, "", BadStackWord("marks")},
      {"MarkFollowedByDigit", S("mark5"), kStackFileArgs, "", BadStackWord("mark5")},
      {"WordOfTwentyFiveLetters", S("mabcdefghijklmnopqrstuvwx"), kStackFileArgs, "",
       BadStackWord("mabcdefghijklmnopqrs")},
      {"MinusAtEnd", S("-"), kStackFileArgs, "", e + "Pricakoval bi stevilo, nasel sem EOF.\n"},
      {"MinusThenLineFeed", S("-\n"), kStackFileArgs, "",
       e + "Pricakoval bi stevilo, nasel sem znak 0x0a.\n"},
      {"PlusSign", S("+5"), kStackFileArgs, "",
       e + "Pricakoval bi stevilo, nasel sem znak 0x2b.\n"},
      {"Overflow", S("2147483648"), kStackFileArgs, "", e + "Stevilo je preveliko (overflow).\n"},
      {"Underflow", S("-2147483649"), kStackFileArgs, "",
       e + "Stevilo je premajhno (underflow).\n"},
      {"LetterAfterDigits", S("1\n2\n12x"), kStackFileArgs, "",
       e + "Pricakoval bi stevilo, nasel sem znak 0x78.\n"},
      {"HighByte", S("\xE8"), kStackFileArgs, "",
       e + "Pricakoval bi stevilo, nasel sem znak 0xe8.\n"},
      {"Parenthesis", S("("), kStackFileArgs, "",
       e + "Pricakoval bi stevilo, nasel sem znak 0x28.\n"},
  };
}

// ---------------------------------------------------------------------------------------------
// Files that cannot be opened, and which failure wins when several are present.

std::vector<Case> OpenCases() {
  // The order of failures is fixed: opening the program comes first, then its content, then the
  // stack words or the stack file. Rows with two faults expect the message of the earlier one
  // alone. The name with percent signs must come back unchanged, which it would not if it were
  // used as a printf format. A directory gives the same message as a missing file, and a lone @ is
  // a stack file with an empty name.
  return {
      {"MissingProgram", {}, {"nope.txt"}, "", ProgramOpen("nope.txt")},
      {"ProgramIsDirectory", {{"d", "", FileKind::Directory}}, {"d"}, "", ProgramOpen("d")},
      {"ProgramNameWithPercent", {}, {"%d%s.txt"}, "", ProgramOpen("%d%s.txt")},
      {"MissingProgramBeforeBadWord", {}, {"nope.txt", "x7"}, "", ProgramOpen("nope.txt")},
      {"MissingProgramBeforeStackFile", {}, {"nope.txt", "@nope"}, "", ProgramOpen("nope.txt")},
      {"LoadErrorBeforeBadWord", P("#"), {"p", "x7"}, "", kHashOnLine1},
      {"LoadErrorBeforeStackFile", P("#"), {"p", "@nope"}, "", kHashOnLine1},
      {"MissingStackFile", P("push(0)"), {"p", "@nope.txt"}, "", StackOpen("nope.txt")},
      {"StackFileIsDirectory",
       {{"p", "push(0)"}, {"d", "", FileKind::Directory}},
       {"p", "@d"},
       "",
       StackOpen("d")},
      {"AtAlone", P("push(0)"), {"p", "@"}, "", StackOpen("")},
  };
}

// Carries the parameter type and holds no state of its own.
class TraceRun : public ::testing::TestWithParam<Case> {};

// The single test body behind all the Case tables.
TEST_P(TraceRun, PrintsExactly) {
  const Case& c = GetParam();
  // Passes stdinData on as an optional, which keeps "no input given" distinct from input that is
  // empty.
  e2e::Result r = e2e::Run(c.files, c.args, c.stdinData);
  // Checked first because the output of a run that was cut off says nothing useful. ASSERT stops
  // at the first difference, so a failure in standard output hides later ones in standard error or
  // status.
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(c.out, r.out);
  ASSERT_EQ(c.err, r.err);
  ASSERT_EQ(c.status, r.status);
}

// A new table function needs a line here to run at all and an entry in the list of TraceRunTable
// to be checked for duplicate names and written out.
INSTANTIATE_TEST_SUITE_P(CommandLine, TraceRun, ::testing::ValuesIn(CommandLineCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Loader, TraceRun, ::testing::ValuesIn(LoaderCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Trace, TraceRun, ::testing::ValuesIn(TraceCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Instructions, TraceRun, ::testing::ValuesIn(InstructionCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(FullStack, TraceRun, ::testing::ValuesIn(FullStackCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(StackFile, TraceRun, ::testing::ValuesIn(StackFileCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(OpenFailure, TraceRun, ::testing::ValuesIn(OpenCases()), CaseName);

// ---------------------------------------------------------------------------------------------
// Runs with thousands of trace lines: the line count, the first and the last line are checked.

struct LongCase {
  std::string name;
  std::vector<File> files;
  std::vector<std::string> args;
  // Number of line feeds expected in the whole standard output, equal to the number of steps
  // traced.
  size_t lines;
  // Given with its closing line feed, like last, because the test cuts both out of the output
  // including it.
  std::string first;
  std::string last;
  // Compared whole, unlike standard output.
  std::string err;
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << c.name; }

std::string LongCaseName(const ::testing::TestParamInfo<LongCase>& info) { return info.param.name; }

std::vector<LongCase> LongCases() {
  // The limit is 10000 steps. NeverEnds alternates between two addresses, so its last step, 9999,
  // is the jnz at address 1, which still wants to jump and brings the message. In the second row
  // each round takes 4 steps and lowers 2500 by one, so the jnz that finds 0 is step 9999 itself;
  // the run ends on its own, without a message. In the third, 1000 swaps restore the order 1 2 and
  // pop removes the 2; its last line is spelled out to show four digits filling the number
  // columns.
  return {
      {"NeverEnds",
       P("l: push(1) jnz(l)"),
       {"p"},
       10000,
       Tr(0, 0, "l:", "push(1)", "(1) 1"),
       Tr(9999, 1, "", "jnz(l)", "(0)"),
       "Program bi se izvajal ve\xE8"
       " kot 10000 korakov.\n"},
      {"EndsAfterExactlyTheLimit",
       P("l: push(-1) add dup jnz(l)"),
       {"p", "2500"},
       10000,
       Tr(0, 0, "l:", "push(-1)", "(2) 2500 -1"),
       Tr(9999, 3, "", "jnz(l)", "(1) 0"),
       ""},
      {"AddressesOfFourDigits",
       P(Repeat("exch\n", 1000) + "pop"),
       {"p", "1", "2"},
       1001,
       Tr(0, 0, "", "exch", "(2) 2 1"),
       "1000 1000                 pop                        (1) 1\n",
       ""},
  };
}

// Separate from TraceRun because a suite has one parameter type.
class LongRun : public ::testing::TestWithParam<LongCase> {};

TEST_P(LongRun, CountsLines) {
  const LongCase& c = GetParam();
  e2e::Result r = e2e::Run(c.files, c.args);
  ASSERT_FALSE(r.timedOut);
  // Checked before the output, so an unexpected message from the tool shows up ahead of a mere
  // difference in line count.
  ASSERT_EQ(c.err, r.err);
  // Hitting the step limit is no exception: the status stays 0 there too.
  ASSERT_EQ(0, r.status);
  // back() below needs at least one character.
  ASSERT_FALSE(r.out.empty());
  // A last line without its line feed would escape the count, and the cutting of the last line
  // below relies on it as well.
  ASSERT_EQ('\n', r.out.back());
  size_t lines = 0;
  // The comparison adds 1 for a line feed and 0 for other characters.
  for (char ch : r.out) lines += ch == '\n';
  ASSERT_EQ(c.lines, lines);
  ASSERT_EQ(c.first, r.out.substr(0, r.out.find('\n') + 1));
  // The search starts one character before the final line feed, so it finds the end of the line
  // before last. For "ab\ncd\n" it starts at 4, finds 2 and cuts from 3, giving "cd\n". With a
  // single line nothing is found, npos + 1 wraps to 0 and the whole output is taken.
  ASSERT_EQ(c.last, r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1));
}

INSTANTIATE_TEST_SUITE_P(StepLimit, LongRun, ::testing::ValuesIn(LongCases()), LongCaseName);

// ---------------------------------------------------------------------------------------------
// The table for other runners of the tool: with SKLADAR_E2E_DUMP naming a file, every case above
// is written there as JSON (bytes in hex) for the WebAssembly engine's tests under Node.js.

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  // unsigned char matters: where plain char is signed, 0xE8 would be negative and the shift below
  // would give an index before the start of kDigits.
  for (unsigned char c : bytes) {
    // High half first: 0xE8 gives index 14, then 8, so "e8".
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  // The quotes are included, so the result is a complete JSON string, and hex digits need no
  // escaping.
  return "\"" + hex + "\"";
}

// Writes one case as a JSON object without line breaks. Text goes through Hex because messages and
// programs hold Windows-1250 and NUL bytes, which JSON text can't carry as they are; numbers, the
// kind and the flag stay readable.
std::string CaseJson(const Case& c) {
  std::string json = "{\"name\":" + Hex(c.name) + ",\"files\":[";
  for (size_t i = 0; i < c.files.size(); ++i) {
    const File& f = c.files[i];
    // The last branch takes whatever is neither regular nor a directory, so a further FileKind
    // would need a branch of its own here.
    const char* kind = f.kind == FileKind::Regular     ? "regular"
                       : f.kind == FileKind::Directory ? "directory"
                                                       : "fifo";
    // The separator is wrapped in std::string because the next operand is a literal, and two
    // literals can't be added. Placing it before the items from the second on avoids a trailing
    // comma, which JSON forbids.
    json += std::string(i > 0 ? "," : "") + "{\"path\":" + Hex(f.path) +
            ",\"content\":" + Hex(f.content) + ",\"kind\":\"" + kind +
            "\",\"size\":" + std::to_string(f.size) + "}";
  }
  json += "],\"args\":[";
  for (size_t i = 0; i < c.args.size(); ++i) json += (i > 0 ? "," : "") + Hex(c.args[i]);
  // Only whether the case supplies standard input is recorded, not the data; a reader of the table
  // can use the flag to tell such cases apart.
  json += "],\"stdin\":" + std::string(c.stdinData ? "true" : "false") + ",\"out\":" + Hex(c.out) +
          ",\"err\":" + Hex(c.err) + ",\"status\":" + std::to_string(c.status) + "}";
  return json;
}

// googletest needs unique names just within one instantiation; this test asks for it across all
// seven Case tables, since the written file puts them in one list. The check runs with or without
// the dump.
TEST(TraceRunTable, NamesAreUniqueAndTheTableCanBeWritten) {
  std::vector<Case> all;
  // Calls the table functions afresh, in the order of the instantiations. LongCases has another
  // row type and takes no part in the check or the file.
  for (auto cases : {CommandLineCases(), LoaderCases(), TraceCases(), InstructionCases(),
                     FullStackCases(), StackFileCases(), OpenCases()}) {
    all.insert(all.end(), cases.begin(), cases.end());
  }
  std::vector<std::string> names;
  std::string json = "[";
  for (const Case& c : all) {
    names.push_back(c.name);
    // At the first case json is just "[", so its size is 1 and no comma is written; later cases
    // get one. Every case starts on a line of its own.
    json += (json.size() > 1 ? ",\n" : "\n") + CaseJson(c);
  }
  json += "\n]\n";
  // Brings equal names next to each other, which adjacent_find relies on. Sorting a separate list
  // of names leaves the cases in table order.
  std::sort(names.begin(), names.end());
  // EXPECT, not ASSERT, so a duplicate name fails the test but the file is still written.
  EXPECT_TRUE(std::adjacent_find(names.begin(), names.end()) == names.end());
  const char* path = std::getenv("SKLADAR_E2E_DUMP");
  // Without the variable the test ends here and writes nothing.
  if (path == nullptr) return;
  // Binary mode keeps line feeds as single bytes on platforms that would translate them.
  std::FILE* f = std::fopen(path, "wb");
  // Must stop the test, as the calls below can't work on a null stream; the path is added to the
  // failure text.
  ASSERT_NE(nullptr, f) << path;
  EXPECT_EQ(json.size(), std::fwrite(json.data(), 1, json.size(), f));
  // Buffered data may reach the disk only now, so a full disk can show up here even after fwrite
  // has reported success.
  EXPECT_EQ(0, std::fclose(f));
}

}  // namespace
