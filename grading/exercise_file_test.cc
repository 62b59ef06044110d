// SPDX-License-Identifier: MIT
#include "grading/exercise_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "grading/code_page.h"
#include "machine/item.h"
#include "testing/temp_dir.h"
#include "testing/temp_file.h"
#include "text/instruction.h"

namespace skladar {
namespace {

// Reads the exercise file ex.toml of a folder holding `files`; the message comes back in UTF-8 with
// the folder shown as "@".
bool Read(const std::map<std::string, std::string>& files, TExercise& ex, std::string& message) {
  // Names the folder for this call alone. The reference and stack files must already be there when
  // ex.toml is read, so all of them are written before ReadExerciseFile runs, and the folder has
  // to last until it returns.
  TempDir dir;
  // Names may hold a subfolder, such as "ref/rev.txt", just as the keys in ex.toml give them.
  for (const auto& [name, bytes] : files) dir.Write(name, bytes);
  const std::string folder = dir.Path().string();
  TempFile err;
  bool ok = ReadExerciseFile(folder + "/ex.toml", ex, err.get());
  // Messages are written in Windows-1250, while the expected texts in this source are UTF-8, so
  // letters like "č" match only after this conversion.
  message = Cp1250ToUtf8(err.Contents());
  // One message can name the folder twice, first for ex.toml and then for the reference or stack
  // file, hence a loop. The folder is replaced by the shorter "@", so each pass shortens the
  // message and the loop ends.
  for (size_t at; (at = message.find(folder)) != std::string::npos;) {
    message.replace(at, folder.size(), "@");
  }
  return ok;
}

const std::string kHead = "name = \"e\"\ntitle = \"T\"\n";
const std::string kTest = "[[tests]]\nname = \"t\"\nstack = \"1 2 2\"\nexpected = \"2 1\"\n";
const std::string kReverse = "loop: dup push(1) gt jnz(round) pop push(1) jnz(end)\n"
                             "round: exch push(1) index push(1) add push(1) roll push(1) sub\n"
                             "push(1) jnz(loop)\nend:\n";

TEST(ExerciseFile, ReadsEveryKey) {
  // The values are chosen so that each source can be told apart. The first test gives "9", though
  // the reference would turn 1 2 2 into 2 1, so 9 can come only from the key. Tests with and
  // without their own points stand side by side, and the second `[[generate]]` leaves out name,
  // points and below to show what is used instead.
  std::map<std::string, std::string> files = {
      {"ex.toml",
       "name = \"rev\"\ntitle = \"Obrni \xC4\x8D\"\ntext = \"Besedilo\"\npoints = 4\n"
       "reference = \"ref/rev.txt\"\n"
       "[[rules]]\ninstruction = \"MARK\"\npercent = 70\n"
       "[[rules]]\ninstruction = \"dup\"\npercent = 50\n"
       "[[tests]]\nname = \"inline\"\nstack = \"1 2 2\"\nexpected = \"9\"\npoints = 3\n"
       "[[tests]]\nname = \"from-file\"\nfile = \"stacks/a.stack\"\n"
       "[[tests]]\nname = \"exp-file\"\nstack = \"mark 0\"\nexpected_file = \"stacks/e.stack\"\n"
       "[[generate]]\nname = \"g\"\ncount = 2\nn = [1, 3]\nvalues = [-5, 5]\nbelow = [1, 1]\n"
       "seed = 9\npoints = 2\n"
       "[[generate]]\ncount = 1\nn = [0, 0]\nvalues = [0, 0]\nseed = 1\n"},
      {"ref/rev.txt", kReverse},
      {"stacks/a.stack", "7 8 9 2\n"},
      {"stacks/e.stack", "mark\n"},
  };
  TExercise ex;
  std::string message;
  // Stops here on failure, since the checks below index into lists that would not be filled; the
  // message tells why the read failed.
  ASSERT_TRUE(Read(files, ex, message)) << message;
  EXPECT_EQ(message, "");
  EXPECT_EQ(ex.name, "rev");
  // The title stays in UTF-8 as in the file, unlike the messages, which are Windows-1250.
  EXPECT_EQ(ex.title, "Obrni \xC4\x8D");
  EXPECT_EQ(ex.text, "Besedilo");
  EXPECT_EQ(ex.points, 4);
  ASSERT_NE(ex.reference, nullptr);
  ASSERT_EQ(ex.rules.size(), 2u);
  // The file says "MARK": instruction names are matched without regard to case, which is also why
  // "Mark" after "mark" counts as a second rule for the same instruction.
  EXPECT_EQ(ex.rules[0].opcode, opMark);
  EXPECT_EQ(ex.rules[0].percent, 70);
  EXPECT_EQ(ex.rules[1].opcode, opDup);
  // Three written tests, two from the first `[[generate]]` and one from the second. The loops
  // below index up to 5, so a wrong count must stop the test.
  ASSERT_EQ(ex.tests.size(), 6u);
  // Written tests come first, then generated ones in file order. A generated name is the table's
  // name, or "random" without one, with a number counted from 1.
  const char* names[] = {"inline", "from-file", "exp-file", "g-1", "g-2", "random-1"};
  // A test's own points win (3), then those of its `[[generate]]` table (2); where neither is
  // given, the exercise's 4 apply.
  int32_t points[] = {3, 4, 4, 2, 2, 4};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(ex.tests[i].name, names[i]);
    EXPECT_EQ(ex.tests[i].points, points[i]) << names[i];
    // A flag apart from the vector is needed because an empty expected stack is a valid result, as
    // the last test shows.
    EXPECT_TRUE(ex.tests[i].hasExpected) << names[i];
  }
  // The expected stack given wins over the reference; without one the reference gives it.
  EXPECT_EQ(ex.tests[0].expected, std::vector<TStackItem>{TStackItem::Number(9)});
  EXPECT_EQ(ex.tests[1].stack.Count(), 4);
  // The top 2 makes the reference reverse only 8 and 9; the 7 below them stays where it was.
  EXPECT_EQ(ex.tests[1].expected,
            (std::vector<TStackItem>{TStackItem::Number(7), TStackItem::Number(9),
                                     TStackItem::Number(8)}));
  EXPECT_EQ(ex.tests[2].expected, std::vector<TStackItem>{TStackItem::Mark()});
  // Generated: one item below, then n items, then n; values within their range.
  for (size_t i = 3; i < 5; ++i) {
    const TStack& s = ex.tests[i].stack;
    // The top item is n itself, so the checks on the size and on the other items start from it.
    int32_t n = s[s.Count() - 1].number;
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 3);
    // With n = 3 there are five items: one from `below`, three values and n.
    EXPECT_EQ(s.Count(), n + 2);
    // Stops before the top item, because n is drawn from its own range and not from `values`.
    for (int32_t k = 0; k + 1 < s.Count(); ++k) {
      EXPECT_GE(s[k].number, -5);
      EXPECT_LE(s[k].number, 5);
    }
  }
  // With n fixed at 0 and no `below`, the stack is the single item 0; the reference pops it, so
  // the expected stack is empty.
  EXPECT_EQ(ex.tests[5].stack.Count(), 1);
  EXPECT_EQ(ex.tests[5].expected.size(), 0u);
}

TEST(ExerciseFile, EveryFaultGetsOneMessageWithFileAndLine) {
  // The cases on totals sit just past their limits. 2148 tests of 1000000 points make 2148000000,
  // above 2147483647. For the items, 10000 tests of at most 999 values plus n make exactly
  // 10000000, which is still allowed; the three items of kTest push the exercise over.
  struct Case {
    const char* what;
    std::string toml;
    // The whole text with its final line feed, or just "TOML" where the parser's wording is left
    // open.
    const char* message;
  } cases[] = {
      {"syntax", kHead + "points = = 3\n",
       "@/ex.toml:3: napaka v zapisu TOML: Error while parsing value: could not determine value "
       "type\n"},
      {"unknown key", kHead + "pionts = 3\n" + kTest, "@/ex.toml:3: neznan ključ \"pionts\"\n"},
      {"no name", "title = \"T\"\n" + kTest, "@/ex.toml:1: manjka ključ \"name\"\n"},
      {"no title", "name = \"e\"\n" + kTest, "@/ex.toml:1: manjka ključ \"title\"\n"},
      {"name not text", "name = 5\ntitle = \"T\"\n" + kTest,
       "@/ex.toml:1: ključ \"name\" mora biti besedilo\n"},
      {"text not text", kHead + "text = [1]\n" + kTest,
       "@/ex.toml:3: ključ \"text\" mora biti besedilo\n"},
      {"points not a number", kHead + "points = \"10\"\n" + kTest,
       "@/ex.toml:3: ključ \"points\" mora biti celo število\n"},
      {"points negative", kHead + "points = -1\n" + kTest,
       "@/ex.toml:3: ključ \"points\" mora biti med 0 in 1000000\n"},
      {"reference empty", kHead + "reference = \"\"\n" + kTest,
       "@/ex.toml:3: ključ \"reference\" je prazen\n"},
      {"reference missing", kHead + "reference = \"none.txt\"\n" + kTest,
       "@/ex.toml:3: ne morem odpreti referenčnega programa \"@/none.txt\" (No such file or "
       "directory)\n"},
      {"reference does not load", kHead + "reference = \"bad.txt\"\n" + kTest,
       "@/ex.toml:3: referenčni program \"@/bad.txt\" se ne naloži: Neznano ime ukaza: "
       "\"dupp\" v vrstici 1.\n"},
      {"reference a device", kHead + "reference = \"/dev/zero\"\n" + kTest,
       "@/ex.toml:3: ne morem odpreti referenčnega programa \"/dev/zero\" (je naprava)\n"},
      {"reference a folder", kHead + "reference = \"/\"\n" + kTest,
       "@/ex.toml:3: ne morem odpreti referenčnega programa \"/\" (je mapa)\n"},
      {"stack file a device", kHead + "[[tests]]\nname = \"t\"\nfile = \"/dev/zero\"\n",
       "@/ex.toml:5: ne morem odpreti datoteke s skladom \"/dev/zero\" (je naprava)\n"},
      {"TOML error over two lines", kHead + "a = t\n", "TOML"},
      {"empty test name", kHead + "[[tests]]\nname = \"\"\nstack = \"0\"\nexpected = \"\"\n",
       "@/ex.toml:4: ime testa je prazno\n"},
      {"test named as a column", kHead + "[[tests]]\nname = \"score\"\nstack = \"0\"\n",
       "@/ex.toml:4: ime testa \"score\" je ime stolpca izida (submission, score, max_score)\n"},
      {"test name with a line feed", kHead + "[[tests]]\nname = \"a\\nb\"\nstack = \"0\"\n",
       "@/ex.toml:4: ime testa vsebuje kontrolni znak\n"},
      {"test name with a NUL", kHead + "[[tests]]\nname = \"a\\u0000\"\nstack = \"0\"\n",
       "@/ex.toml:4: ime testa vsebuje kontrolni znak\n"},
      {"generated name with a tab",
       kHead + "reference = \"rev.txt\"\n[[generate]]\nname = \"x\\ty\"\ncount = 1\nn = [0, 1]\n"
               "values = [0, 1]\nseed = 1\n",
       "@/ex.toml:5: ime testa vsebuje kontrolni znak\n"},
      {"points beyond 32 bits",
       kHead + "reference = \"rev.txt\"\n[[generate]]\ncount = 2148\nn = [0, 0]\n"
               "values = [0, 0]\nseed = 1\npoints = 1000000\n",
       "@/ex.toml:1: testi naloge dajo skupaj več kot 2147483647 točk\n"},
      {"items of the exercise beyond the limit",
       kHead + "reference = \"rev.txt\"\n" + kTest +
           "[[generate]]\ncount = 10000\nn = [0, 999]\nvalues = [0, 1]\nseed = 1\n",
       "@/ex.toml:8: z tvorjenimi testi bi imeli testni skladi naloge lahko več kot 10000000 "
       "elementov\n"},
      {"rules not tables", kHead + "rules = 3\n" + kTest,
       "@/ex.toml:3: ključ \"rules\" mora biti seznam tabel ([[rules]])\n"},
      {"rule key", kHead + "[[rules]]\ninstruction = \"mark\"\npercent = 70\nfactor = 2\n" + kTest,
       "@/ex.toml:6: neznan ključ \"factor\"\n"},
      {"rule without instruction", kHead + "[[rules]]\npercent = 70\n" + kTest,
       "@/ex.toml:3: manjka ključ \"instruction\"\n"},
      {"rule without percent", kHead + "[[rules]]\ninstruction = \"mark\"\n" + kTest,
       "@/ex.toml:3: manjka ključ \"percent\"\n"},
      {"rule instruction unknown",
       kHead + "[[rules]]\ninstruction = \"marks\"\npercent = 70\n" + kTest,
       "@/ex.toml:4: neznan ukaz \"marks\"\n"},
      {"rule percent above 100",
       kHead + "[[rules]]\ninstruction = \"mark\"\npercent = 101\n" + kTest,
       "@/ex.toml:5: ključ \"percent\" mora biti med 0 in 100\n"},
      {"rule twice",
       kHead +
           "[[rules]]\ninstruction = \"mark\"\npercent = 70\n[[rules]]\ninstruction = "
           "\"Mark\"\npercent = 50\n" +
           kTest,
       "@/ex.toml:7: pravilo za ukaz \"Mark\" je že podano\n"},
      {"tests not tables", kHead + "tests = \"t\"\n",
       "@/ex.toml:3: ključ \"tests\" mora biti seznam tabel ([[tests]])\n"},
      {"test without name", kHead + "[[tests]]\nstack = \"0\"\nexpected = \"\"\n",
       "@/ex.toml:3: manjka ključ \"name\"\n"},
      {"test key", kHead + kTest + "stak = \"1\"\n", "@/ex.toml:7: neznan ključ \"stak\"\n"},
      {"test points", kHead + kTest + "points = 1000001\n",
       "@/ex.toml:7: ključ \"points\" mora biti med 0 in 1000000\n"},
      {"test with stack and file", kHead + kTest + "file = \"a.stack\"\n",
       "@/ex.toml:7: test ima lahko le enega od ključev \"stack\" in \"file\"\n"},
      {"test without stack", kHead + "[[tests]]\nname = \"t\"\nexpected = \"\"\n",
       "@/ex.toml:3: testu \"t\" manjka ključ \"stack\" ali \"file\"\n"},
      {"stack not text", kHead + "[[tests]]\nname = \"t\"\nstack = [1, 2]\n",
       "@/ex.toml:5: ključ \"stack\" mora biti besedilo\n"},
      {"bad stack", kHead + "[[tests]]\nname = \"t\"\nstack = \"1 marks\"\nexpected = \"\"\n",
       "@/ex.toml:5: sklad \"stack\" testa \"t\": Napaka v vhodni datoteki: pričakoval bi "
       "\"mark\" ali število, ne pa \"marks\".\n"},
      {"stack file missing", kHead + "[[tests]]\nname = \"t\"\nfile = \"no.stack\"\n",
       "@/ex.toml:5: ne morem odpreti datoteke s skladom \"@/no.stack\" (No such file or "
       "directory)\n"},
      {"bad stack file", kHead + "[[tests]]\nname = \"t\"\nfile = \"bad.stack\"\n",
       "@/ex.toml:5: sklad \"@/bad.stack\" testa \"t\": Napaka pri branju števila v -1. "
       "vrstici.  Pricakoval bi stevilo, nasel sem znak 0x78.\n"},
      {"bad expected", kHead + "[[tests]]\nname = \"t\"\nstack = \"0\"\nexpected = \"(\"\n",
       "@/ex.toml:6: sklad \"expected\" testa \"t\": Napaka pri branju števila v 6. vrstici.  "
       "Pricakoval bi stevilo, nasel sem znak 0x28.\n"},
      {"expected twice", kHead + kTest + "expected_file = \"a.stack\"\n",
       "@/ex.toml:7: test ima lahko le enega od ključev \"expected\" in \"expected_file\"\n"},
      {"two tests of a name", kHead + kTest + kTest,
       "@/ex.toml:8: test z imenom \"t\" je že podan\n"},
      {"no expected, no reference", kHead + "[[tests]]\nname = \"t\"\nstack = \"0\"\n",
       "@/ex.toml:3: test \"t\" nima pričakovanega sklada (\"expected\"), naloga pa nima "
       "referenčnega programa (\"reference\")\n"},
      {"generate without reference",
       kHead + "[[generate]]\ncount = 1\nn = [0, 1]\nvalues = [0, 1]\nseed = 1\n",
       "@/ex.toml:3: tvorjeni testi potrebujejo referenčni program (\"reference\")\n"},
      {"generate key",
       kHead + "reference = \"rev.txt\"\n[generate]\ncount = 1\nn = [0, 1]\n"
               "values = [0, 1]\nseed = 1\nsize = 3\n",
       "@/ex.toml:9: neznan ključ \"size\"\n"},
      {"generate without count",
       kHead + "reference = \"rev.txt\"\n[generate]\nn = [0, 1]\nvalues = [0, 1]\nseed = 1\n",
       "@/ex.toml:4: manjka ključ \"count\"\n"},
      {"generate count 0",
       kHead + "reference = \"rev.txt\"\n[generate]\ncount = 0\nn = [0, 1]\nvalues = [0, 1]\n"
               "seed = 1\n",
       "@/ex.toml:5: ključ \"count\" mora biti med 1 in 10000\n"},
      {"generate n not a pair",
       kHead + "reference = \"rev.txt\"\n[generate]\ncount = 1\nn = 3\nvalues = [0, 1]\n"
               "seed = 1\n",
       "@/ex.toml:6: ključ \"n\" mora biti par celih števil [od, do]\n"},
      {"generate n upside down",
       kHead + "reference = \"rev.txt\"\n[generate]\ncount = 1\nn = [5, 1]\nvalues = [0, 1]\n"
               "seed = 1\n",
       "@/ex.toml:6: ključ \"n\": spodnja meja je večja od zgornje\n"},
      {"generate values beyond 32 bits",
       kHead + "reference = \"rev.txt\"\n[generate]\ncount = 1\nn = [0, 1]\n"
               "values = [0, 2147483648]\nseed = 1\n",
       "@/ex.toml:7: meji ključa \"values\" morata biti med -2147483648 in 2147483647\n"},
      {"generate below negative",
       kHead + "reference = \"rev.txt\"\n[generate]\ncount = 1\nn = [0, 1]\nvalues = [0, 1]\n"
               "below = [-1, 0]\nseed = 1\n",
       "@/ex.toml:8: meji ključa \"below\" morata biti med 0 in 100000\n"},
      {"generate too large",
       kHead + "reference = \"rev.txt\"\n[generate]\ncount = 10000\nn = [0, 100000]\n"
               "values = [0, 1]\nseed = 1\n",
       "@/ex.toml:4: tvorjeni testi bi imeli lahko več kot 10000000 elementov (count krat "
       "največji sklad)\n"},
      {"generate without seed",
       kHead + "reference = \"rev.txt\"\n[generate]\ncount = 1\nn = [0, 1]\nvalues = [0, 1]\n",
       "@/ex.toml:4: manjka ključ \"seed\"\n"},
      {"generate seed negative",
       kHead + "reference = \"rev.txt\"\n[generate]\ncount = 1\nn = [0, 1]\nvalues = [0, 1]\n"
               "seed = -1\n",
       "@/ex.toml:8: ključ \"seed\" mora biti med 0 in 9223372036854775807\n"},
      {"generated name taken",
       kHead + "reference = \"rev.txt\"\n[[tests]]\nname = \"x-1\"\nstack = \"0\"\n"
               "[[generate]]\nname = \"x\"\ncount = 1\nn = [0, 1]\nvalues = [0, 1]\nseed = 1\n",
       "@/ex.toml:7: test z imenom \"x-1\" je že podan\n"},
      {"no tests", kHead, "@/ex.toml:1: naloga nima nobenega testa\n"},
      {"reference fails on a test",
       kHead + "reference = \"rev.txt\"\n[[tests]]\nname = \"t\"\nstack = \"mark\"\n",
       "@/ex.toml:4: Referenčni program \"@/rev.txt\" se na testu \"t\" ne izvede do konca: "
       "Vrstica 1: aritmetični in primerjalni ukazi (razen eq in ne) zahtevajo na vrhu sklada "
       "dve števili, ne značk.\n"},
  };
  for (const Case& c : cases) {
    // Every case gets the same helper files, so a message can come only from its ex.toml.
    // "none.txt" and "no.stack" are absent because two cases need files that do not exist;
    // "a.stack" is present so that giving two keys at once is the only fault.
    std::map<std::string, std::string> files = {{"ex.toml", c.toml},
                                                {"bad.txt", "dupp\n"},
                                                {"rev.txt", kReverse},
                                                {"a.stack", "1\n"},
                                                {"bad.stack", "1 x\n"}};
    // A new exercise for each case, so nothing read by an earlier one can carry over.
    TExercise ex;
    std::string message;
    EXPECT_FALSE(Read(files, ex, message)) << c.what;
    // Wrapped in a string because comparing two `const char*` would compare addresses.
    if (std::string(c.message) == "TOML") {
      // toml++'s own words may change; what matters is one line that names the file and line.
      EXPECT_EQ(message.rfind("@/ex.toml:3: napaka v zapisu TOML: ", 0), 0u) << message;
      // The first line feed must also be the last character, so a parser error that spans two
      // lines has to arrive as one.
      EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
      continue;
    }
    // Comparing the whole text also proves that no second message follows the first.
    EXPECT_EQ(message, c.message) << c.what;
  }
}

TEST(ExerciseFile, AFileThatCannotBeReadIsNamed) {
  TempFile err;
  TExercise ex;
  // Called directly, because Read would create the folder and the file. The message has no line
  // number, as no line was ever read, and it is plain ASCII, so it needs no conversion.
  EXPECT_FALSE(ReadExerciseFile("/nonexistent/ex.toml", ex, err.get()));
  EXPECT_EQ(err.Contents(),
            "Ne morem odpreti datoteke z nalogo \"/nonexistent/ex.toml\" (No such file or "
            "directory).\n");
}

// A test keeps its stack and nothing more: the room that a run needs is made when it runs. (Ten
// thousand tests of one item each once held 10000 items of room each, 800 MB.)
TEST(ExerciseFile, TestStacksHoldNoRoomForARun) {
  TExercise ex;
  std::string message;
  // Covers the three ways a stack gets in: written in the test, read from a file and generated.
  // The reference is a lone `pop`, which runs on each of them, even on the generated stacks that
  // hold just one 0.
  ASSERT_TRUE(Read({{"ex.toml", kHead + "reference = \"rev.txt\"\n" + kTest +
                                    "[[tests]]\nname = \"f\"\nfile = \"a.stack\"\n"
                                    "[[generate]]\ncount = 10000\nn = [0, 0]\nvalues = [0, 0]\n"
                                    "seed = 1\n"},
                    {"rev.txt", "pop\n"},
                    {"a.stack", "1 2 2\n"}},
                   ex, message))
      << message;
  ASSERT_EQ(ex.tests.size(), 10002u);
  // ASSERT ends at the first bad stack instead of printing up to 10002 failures.
  for (const TExerciseTest& t : ex.tests) ASSERT_EQ(t.stack.MaxSize(), t.stack.Count()) << t.name;
  // This exercise is obtained without a path, yet its tests must keep the same rule.
  for (const TExerciseTest& t : ReversalExercise().tests) {
    EXPECT_EQ(t.stack.MaxSize(), t.stack.Count()) << t.name;
  }
}

TEST(ExerciseFile, AnExerciseFileOver16MiBIsRefused) {
  std::string big = kHead + kTest + "text = \"";
  // Exactly 16777217 bytes, one more than allowed. The padding runs on inside a text that is never
  // closed, so the file is not valid TOML either; getting the size message shows that the length
  // is checked before parsing.
  big.resize((size_t{16} << 20) + 1, 'x');
  TExercise ex;
  std::string message;
  EXPECT_FALSE(Read({{"ex.toml", big}}, ex, message));
  EXPECT_EQ(message, "Datoteka z nalogo \"@/ex.toml\" je daljša od 16 MiB.\n");
}

}  // namespace
}  // namespace skladar
