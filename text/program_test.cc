// SPDX-License-Identifier: MIT
// The program loader and the display of instructions.
#include "text/program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/failing_file.h"
#include "testing/temp_file.h"

namespace skladar {
namespace {

// The loaded program in one line: "dup@1 jnz(A)@2->0 | a=0 | 0:a" lists the instructions with
// their lines (and targets), then the labels by name, then the labels by address.
std::string Describe(const TProgram& prog) {
  std::string text;
  for (const TInstruction& inst : prog.code) {
    // The separator goes between instructions only, so an empty program comes out as " | |".
    if (!text.empty()) text += " ";
    text += inst.ToString() + "@" + std::to_string(inst.line);
    // An unresolved jump is shown too, as "->-1".
    if (inst.opcode == opJnz) text += "->" + std::to_string(inst.target);
  }
  text += " |";
  // The map iterates in key order, so these labels come out sorted by name, not in the order of
  // the text.
  for (const auto& [name, address] : prog.labels)
    text += " " + name + "=" + std::to_string(address);
  text += " |";
  // labelAt holds one name per address: for "a:b: dup" the list above has a=0 and b=0, while this
  // one has only 0:b.
  for (const auto& [address, name] : prog.labelAt)
    text += " " + std::to_string(address) + ":" + name;
  return text;
}

// What a load left behind. The program is kept as text, so the result still holds after the same
// TProgram is loaded again.
struct Loaded {
  bool ok;
  std::string program;
  std::string message;
};

// Loads through a stream and TProgram::Load, so that the bounded read is exercised as well as the
// parser. The program is described after a failed load too, and then shows what had been built by
// that point. On success `message` stays empty, because Load writes to `err` only when it reports
// an error.
Loaded LoadText(TProgram& prog, const std::string& bytes) {
  TempFile file(bytes);
  TDiagnostic err;
  bool ok = prog.Load(file.get(), &err);
  return {ok, Describe(prog), err.message};
}

// "line:column+length" of the token that a diagnostic names, or "none".
std::string Where(const TDiagnostic& d) {
  // A program that is too long has no offending token, so `at` must be tested before it is
  // dereferenced.
  if (!d.at) return "none";
  return std::to_string(d.at->line) + ":" + std::to_string(d.at->column) + "+" +
         std::to_string(d.at->length);
}

// Rebuilds the text of the parser's own Unexpected. The literals are split after \xE8 because a
// hex escape takes in all the hex digits that follow it, and the "a" of "akovan" would count as
// one.
std::string Unexpected(const std::string& shown, int line, const std::string& expected) {
  return "Nepri\xE8"
         "akovan \"" +
         shown + "\" v vrstici " + std::to_string(line) +
         " (pri\xE8"
         "akoval bi " +
         expected + ").\n";
}
// What the parser says it expects where a statement has to start.
const char kStatement[] = "ukaz ali ime labele";

// Inputs that must load, each compared in the form that Describe gives. They cover blank and
// commented texts, keywords in mixed case, both ends of the 32-bit range, the three kinds of line
// end, and labels before, after and between the instructions.
TEST(ProgramLoad, LoadsStatements) {
  struct Row {
    std::string input;
    std::string program;
  };
  const std::vector<Row> rows = {
      {"", " | |"},
      {" \t\r\n% only a comment\n\v\f% and another", " | |"},
      {"exch EXCH ExCh", "exch@1 exch@1 exch@1 | |"},
      {"EXCH dup POP Copy index ROLL push(1) add SUB mul lt LE gt Ge eq NE mark CountToMark "
       "clearTOmark x: jnz(x)",
       "exch@1 dup@1 pop@1 copy@1 index@1 roll@1 push(1)@1 add@1 sub@1 mul@1 lt@1 le@1 gt@1 ge@1 "
       "eq@1 ne@1 mark@1 counttomark@1 cleartomark@1 jnz(x)@1->19 | x=19 | 19:x"},
      {"push(-2147483648) push(2147483647) push(-0) push(007)",
       "push(-2147483648)@1 push(2147483647)@1 push(0)@1 push(7)@1 | |"},
      {"push % c\n ( % d\n -5 % e\n ) jnz\n(\nLoop\n)\nLoop\n:",
       "push(-5)@1 jnz(Loop)@4->2 | loop=2 | 2:loop"},
      {"\ndup\r\n\rpush\n(\n5)\rpop", "dup@2 push(5)@4 pop@7 | |"},
      {"dup%c", "dup@1 | |"},
      {"dup%c\npop", "dup@1 pop@2 | |"},
      {"a:b: dup jnz(a) jnz(B)", "dup@1 jnz(a)@1->0 jnz(B)@1->0 | a=0 b=0 | 0:b"},
      {"Loop: dup jnz(loop) jnz(LOOP)", "dup@1 jnz(loop)@1->0 jnz(LOOP)@1->0 | loop=0 | 0:loop"},
      {"jnz(END) dup End:", "jnz(END)@1->2 dup@1 | end=2 | 2:end"},
      {"dup: dup jnz(DUP)", "dup@1 jnz(DUP)@1->0 | dup=0 | 0:dup"},
      {"a : dup b\n:\nc:", "dup@1 | a=0 b=1 c=1 | 0:a 1:c"},
      {"jnz(later) x: pop later: y: Z:", "jnz(later)@1->2 pop@1 | later=2 x=1 y=2 z=2 | 1:x 2:z"},
      {"abcdefghijklmnopqrst: jnz(ABCDEFGHIJKLMNOPQRST)",
       "jnz(ABCDEFGHIJKLMNOPQRST)@1->0 | abcdefghijklmnopqrst=0 | 0:abcdefghijklmnopqrst"},
  };
  for (const Row& row : rows) {
    // All rows share the expectations below, so the trace is what tells which input failed.
    SCOPED_TRACE("input \"" + row.input + "\"");
    // A new program for each row keeps the rows independent; loading into a used one has its own
    // test below.
    TProgram prog;
    Loaded loaded = LoadText(prog, row.input);
    EXPECT_TRUE(loaded.ok);
    EXPECT_EQ(row.program, loaded.program);
    EXPECT_EQ("", loaded.message);
  }
}

// The first error is the one that the parser meets first. Within a statement it checks the name,
// the opening parenthesis, the argument and the closing one, in that order, and the rows follow it
// before they turn to labels, unknown names and tokenizer errors.
TEST(ProgramLoad, ReportsTheFirstError) {
  struct Row {
    std::string input;
    std::string message;
  };
  const std::vector<Row> rows = {
      {"5 dup", Unexpected("5", 1, kStatement)},
      {"dup\n-7", Unexpected("-7", 2, kStatement)},
      {"dup(", Unexpected("(", 1, kStatement)},
      {"\n\n:", Unexpected(":", 3, kStatement)},
      {"dup )", Unexpected(")", 1, kStatement)},
      {"push 5", Unexpected("5", 1, "\"(\"")},
      {"push\n\n5", Unexpected("5", 3, "\"(\"")},
      {"jnz", Unexpected("<EOF>", 1, "\"(\"")},
      {"jnz\n", Unexpected("<EOF>", 2, "\"(\"")},
      {"push dup", Unexpected("dup", 1, "\"(\"")},
      {"jnz(5)", Unexpected("5", 1, "ime labele")},
      {"jnz(\n(", Unexpected("(", 2, "ime labele")},
      {"jnz(", Unexpected("<EOF>", 1, "ime labele")},
      {"push(x)", Unexpected("x", 1,
                             "celo \x9A"
                             "tevilo")},
      {"push()", Unexpected(")", 1,
                            "celo \x9A"
                            "tevilo")},
      {"push(\n\n:)", Unexpected(":", 3,
                                 "celo \x9A"
                                 "tevilo")},
      {"push(5", Unexpected("<EOF>", 1, "\")\"")},
      {"push(5\n", Unexpected("<EOF>", 2, "\")\"")},
      {"jnz(a b)", Unexpected("b", 1, "\")\"")},
      {"push(5 6)", Unexpected("6", 1, "\")\"")},
      {"a: A:", "Podvojena labela \"A\" v vrstici 1.\n"},
      {"Loop: dup\nLOOP: pop", "Podvojena labela \"LOOP\" v vrstici 2.\n"},
      {"x\n:\n\nX\n:", "Podvojena labela \"X\" v vrstici 4.\n"},
      {"foo", "Neznano ime ukaza: \"foo\" v vrstici 1.\n"},
      {"dup\n\nDupx pop", "Neznano ime ukaza: \"Dupx\" v vrstici 3.\n"},
      {"jnz(x)", "Napaka v vrstici 1: stavek se sklicuje na neznano labelo \"x\".\n"},
      {"\njnz(Foo)\njnz(bar)\nfoo2:",
       "Napaka v vrstici 2: stavek se sklicuje na neznano labelo \"Foo\".\n"},
      {"jnz(known) jnz(\nunknown) known:",
       "Napaka v vrstici 1: stavek se sklicuje na neznano labelo \"unknown\".\n"},
      // An unresolved label is noticed only after the whole file has been read.
      {"jnz(nowhere)\n5", Unexpected("5", 2, kStatement)},
      {"jnz(nowhere) jnz(x) x: x:", "Podvojena labela \"x\" v vrstici 1.\n"},
      {"jnz(nowhere) push(2147483648)",
       "Napaka pri branju celostevilske konstante v 1. vrstici.  Stevilo je preveliko "
       "(overflow).\n"},
      {"push(- 5)",
       "Napaka pri branju celostevilske konstante v 1. vrstici.  Pricakoval bi stevilo, nasel sem "
       "znak 0x20.\n"},
      {"push(-",
       "Napaka pri branju celostevilske konstante v 1. vrstici.  Pricakoval bi stevilo, nasel sem "
       "EOF.\n"},
      {"\rabcdefghijklmnopqrstu: dup",
       "Napaka pri branju 2. vrstice: ime \"abcdefghijklmnopqrst\" je dalj\x9A"
       "e od 20 znakov.\n"},
      {"dup\xE8", "Napaka pri branju 1. vrstice: nepri\xE8"
                  "akovan znak \"\xE8\" (0xe8).\n"},
      {"push(5\xE8)", "Napaka pri branju 1. vrstice: nepri\xE8"
                      "akovan znak \"\xE8\" (0xe8).\n"},
      {"% \xE8\n\xE8", "Napaka pri branju 2. vrstice: nepri\xE8"
                       "akovan znak \"\xE8\" (0xe8).\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("input \"" + row.input + "\"");
    TProgram prog;
    Loaded loaded = LoadText(prog, row.input);
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(row.message, loaded.message);
    // Going on after the first error finds that one first.
    std::vector<TDiagnostic> all;
    // The same program can be used again because Fill clears it first; labels left from the failed
    // load would otherwise count as duplicates here.
    EXPECT_FALSE(prog.LoadTextAll(row.input, &all));
    // This has to stop the test, since front() on an empty vector is undefined.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(row.message, all.front().message);
  }
}

// The line that a message names, and the token it is about, which may stand elsewhere.
TEST(ProgramLoad, ErrorNamesItsLineAndItsToken) {
  struct Row {
    std::string input;
    TProblem problem;
    int32_t line;
    // In the form that Where gives: lines count from 1, columns from 0.
    std::string at;
  };
  const std::vector<Row> rows = {
      {"dup\n  5", TProblem::kUnexpectedToken, 2, "2:2+1"},
      {"push(\n -007 ", TProblem::kUnexpectedToken, 2, "2:6+0"},
      {"dup Dupx", TProblem::kUnknownInstruction, 1, "1:4+4"},
      {"x: dup\n\tX:", TProblem::kDuplicateLabel, 2, "2:1+1"},
      {"a:\n\n  jnz(\r\n  nowhere)", TProblem::kUnknownLabel, 3, "4:2+7"},
      {"dup # pop", TProblem::kUnexpectedCharacter, 1, "1:4+1"},
      {"push(12345678901)", TProblem::kNumberTooLarge, 1, "1:5+11"},
      {std::string(10001, ' '), TProblem::kProgramTooLong, -1, "none"},
  };
  for (const Row& row : rows) {
    // Cut short because the last input is 10001 blanks; substr takes a shorter input whole.
    SCOPED_TRACE("input \"" + row.input.substr(0, 40) + "\"");
    TProgram prog;
    TDiagnostic err;
    // This is the member function, which takes the text directly, not the helper above that goes
    // through a stream.
    EXPECT_FALSE(prog.LoadText(row.input, &err));
    EXPECT_EQ(row.problem, err.problem);
    EXPECT_EQ(row.line, err.line);
    EXPECT_EQ(row.at, Where(err));
  }
}

// Going on after every error, as an editor does: after a syntax error from the next white space,
// after a second definition of a label at once, and every undefined label at the end.
TEST(ProgramLoadAll, ReportsEveryError) {
  struct Row {
    std::string input;
    std::string errors;  // "problem@line:column+length" each, the line being the message's
    // What was still loaded around the errors, as Describe shows it.
    std::string program;
  };
  // The expected and the actual text both get their numbers here, so the rows stay valid when the
  // enumerators of TProblem are reordered.
  auto P = [](TProblem p) { return std::to_string(static_cast<int>(p)); };
  const std::string unexpected = P(TProblem::kUnexpectedToken);
  const std::string unknown = P(TProblem::kUnknownInstruction);
  const std::string label = P(TProblem::kUnknownLabel);
  const std::string twice = P(TProblem::kDuplicateLabel);
  const std::string character = P(TProblem::kUnexpectedCharacter);
  const std::string large = P(TProblem::kNumberTooLarge);
  const std::string name = P(TProblem::kNameTooLong);
  // In "dupp pop" the next token stands apart from the unknown name, so it is held and pop loads.
  // In "pusj(5) pop" the parenthesis touches the name, so "(5)" is skipped up to the blank. A dup
  // or pop followed by a bad character still loads, as it takes no argument. In the last row the
  // undefined label comes after the error at column 14, although it stands earlier in the text,
  // because jumps are resolved once parsing is over.
  const std::vector<Row> rows = {
      {"dup pop", "", "dup@1 pop@1 | |"},
      {"dupp pop", unknown + "@1:1:0+4", "pop@1 | |"},
      {"pusj(5) pop", unknown + "@1:1:0+4", "pop@1 | |"},
      {"push 5 dup", unexpected + "@1:1:5+1", "dup@1 | |"},
      {"push(x)y dup", unexpected + "@1:1:5+1", "dup@1 | |"},
      {"dup # pop #x pop", character + "@1:1:4+1 " + character + "@1:1:10+1",
       "dup@1 pop@1 pop@1 | |"},
      {"push(99999999999) pop", large + "@1:1:5+11", "pop@1 | |"},
      {"abcdefghijklmnopqrstuvwxyz: dup", name + "@1:1:0+26", "dup@1 | |"},
      {"a: dup a: pop A:", twice + "@1:1:7+1 " + twice + "@1:1:14+1", "dup@1 pop@1 | a=0 | 0:a"},
      {"jnz(x) dup\njnz(y) x: jnz(z)", label + "@2:2:4+1 " + label + "@2:2:14+1",
       "jnz(x)@1->3 dup@1 jnz(y)@2->-1 jnz(z)@2->-1 | x=3 | 3:x"},
      {"5 jnz(q) push(", unexpected + "@1:1:0+1 " + unexpected + "@1:1:14+0 " + label + "@1:1:6+1",
       "jnz(q)@1->-1 | |"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("input \"" + row.input + "\"");
    TProgram prog;
    std::vector<TDiagnostic> all;
    // Only the row that expects no errors may return true.
    EXPECT_EQ(row.errors.empty(), prog.LoadTextAll(row.input, &all));
    std::string errors;
    for (const TDiagnostic& d : all) {
      if (!errors.empty()) errors += " ";
      // The first line number is the one in the message, and the second, from Where, is that of
      // the token; they can differ for an undefined label.
      errors += P(d.problem) + "@" + std::to_string(d.line) + ":" + Where(d);
    }
    EXPECT_EQ(row.errors, errors);
    // A jump whose label is undefined stays in the program with target -1, so later addresses do
    // not shift.
    EXPECT_EQ(row.program, Describe(prog));
  }
}

// The limit is inclusive: a text of 10000 bytes loads and one of 10001 does not.
TEST(ProgramLoad, SizeLimit) {
  const char kTooLong[] = "Program je dolg 10001 bytov, najve\xE8"
                          "ja dovoljena dol\x9E"
                          "ina pa je 10000 bytov.\n";
  std::string largest;
  // 2500 lines of 4 bytes each make exactly 10000.
  for (int i = 0; i < 2500; ++i) largest += "dup\n";
  // Checks the test's own input, since the cases below depend on its being exactly at the limit.
  ASSERT_EQ(10000u, largest.size());

  TProgram prog;
  Loaded loaded = LoadText(prog, largest);
  EXPECT_TRUE(loaded.ok);
  EXPECT_EQ("", loaded.message);
  EXPECT_EQ(2500u, prog.code.size());
  EXPECT_EQ(2500, prog.code.back().line);

  // Refused before parsing: the contents do not matter, and the earlier program is gone.
  loaded = LoadText(prog, "5" + largest);
  EXPECT_FALSE(loaded.ok);
  EXPECT_EQ(kTooLong, loaded.message);
  EXPECT_EQ(" | |", loaded.program);

  // As a program this would be a single comment, so only its size can refuse it. The message must
  // give the full 123456, which shows that counting goes on past the limit.
  std::string big(123456, '%');
  loaded = LoadText(prog, big);
  EXPECT_FALSE(loaded.ok);
  EXPECT_EQ("Program je dolg 123456 bytov, najve\xE8"
            "ja dovoljena dol\x9E"
            "ina pa je 10000 bytov.\n",
            loaded.message);
}

// A read that fails is not the end of the file: nothing is loaded and nothing printed, and the
// stream shows the error for the caller to report.
TEST(ProgramLoad, ReadErrorIsNotTheEnd) {
  // The read breaks off at the very start, after a whole statement, inside a statement, and beyond
  // the size limit. In the last case the failed read takes precedence over the excess size,
  // because Load checks for it first.
  const std::string cuts[] = {"", "pop", "pop\npush(", std::string(20000, '%')};
  for (const std::string& bytes : cuts) {
    // The size alone identifies the case; the longest input would fill the output with 20000
    // characters.
    SCOPED_TRACE(bytes.size());
    FailingFile file(bytes);
    TDiagnostic err;
    TProgram prog;
    EXPECT_FALSE(prog.Load(file.get(), &err));
    EXPECT_NE(0, std::ferror(file.get()));
    // kNone and the empty message are the defaults of TDiagnostic, so together they show that Load
    // stored nothing.
    EXPECT_EQ(TProblem::kNone, err.problem);
    EXPECT_EQ("", err.message);
  }
}

// A stream that never ends is counted up to 1 GiB and refused with that size.
TEST(ProgramLoad, EndlessStreamIsCountedToABound) {
  // Blanks alone would load as an empty program, so the refusal can only come from the size.
  FailingFile file(std::string(65536, ' '), true);
  TDiagnostic err;
  TProgram prog;
  EXPECT_FALSE(prog.Load(file.get(), &err));
  // The number is 1 << 30, the bound at which Load stops counting.
  EXPECT_EQ("Program je dolg 1073741824 bytov, najve\xE8"
            "ja dovoljena dol\x9E"
            "ina pa je 10000 bytov.\n",
            err.message);
}

TEST(ProgramLoad, StartsAfreshAndReadsFromTheStart) {
  TProgram prog;
  // Has to succeed, or there would be no label and no jump for the next load to clear away.
  ASSERT_TRUE(LoadText(prog, "a: dup jnz(a)").ok);
  Loaded loaded = LoadText(prog, "pop");
  EXPECT_TRUE(loaded.ok);
  // Labels left over from the first load would show here as "a=0" and "0:a".
  EXPECT_EQ("pop@1 | |", loaded.program);

  // A stream left at its end after it was written is still read from its first byte.
  TempFile file;
  // Leaves the stream 10 bytes in. The test does not rewind it, so a load from the current
  // position would find an empty program.
  std::fputs("b: push(3)", file.get());
  TDiagnostic err;
  EXPECT_TRUE(prog.Load(file.get(), &err));
  EXPECT_EQ("push(3)@1 | b=0 | 0:b", Describe(prog));
  EXPECT_EQ("", err.message);
}

// The filler values 9 and "x" must not appear for instructions without an argument, and jnz must
// show its label but not its number.
TEST(InstructionToString, Table) {
  struct Row {
    // An int, so that a row can hold 21, which has no enumerator.
    int opcode;
    int32_t number;
    std::string label;
    std::string shown;
  };
  // The smallest number is written as -2147483647 - 1 because 2147483648 does not fit an int, and
  // the minus sign is not part of the literal.
  const std::vector<Row> rows = {
      {opExch, 9, "x", "exch"},
      {opDup, 9, "x", "dup"},
      {opPop, 9, "x", "pop"},
      {opCopy, 9, "x", "copy"},
      {opIndex, 9, "x", "index"},
      {opRoll, 9, "x", "roll"},
      {opPush, 5, "x", "push(5)"},
      {opPush, -2147483647 - 1, "", "push(-2147483648)"},
      {opPush, 0, "", "push(0)"},
      {opAdd, 9, "x", "add"},
      {opSub, 9, "x", "sub"},
      {opMul, 9, "x", "mul"},
      {opLt, 9, "x", "lt"},
      {opLe, 9, "x", "le"},
      {opGt, 9, "x", "gt"},
      {opGe, 9, "x", "ge"},
      {opEq, 9, "x", "eq"},
      {opNe, 9, "x", "ne"},
      {opMark, 9, "x", "mark"},
      {opCountToMark, 9, "x", "counttomark"},
      {opClearToMark, 9, "x", "cleartomark"},
      {opJnz, 9, "Loop_2", "jnz(Loop_2)"},
      {opJnz, 9, "ABCDEFGHIJKLMNOPQRST", "jnz(ABCDEFGHIJKLMNOPQRST)"},
      {opNone, 9, "x", "???"},
      {21, 9, "x", "???"},
  };
  for (const Row& row : rows) {
    TInstruction inst;
    // The largest enumerator is 20 and the enum has no fixed underlying type, so its values range
    // from 0 to 31. The cast of 21 is therefore defined; one of 32 would not be.
    inst.opcode = static_cast<TOpcode>(row.opcode);
    inst.number = row.number;
    inst.label = row.label;
    EXPECT_EQ(row.shown, inst.ToString()) << "opcode " << row.opcode;
  }
}

}  // namespace
}  // namespace skladar
