// SPDX-License-Identifier: MIT
#include "grading/exercise_file.h"

#include <toml++/toml.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "base/input_file.h"
#include "grading/class_run.h"
#include "grading/code_page.h"
#include "machine/item.h"
#include "machine/stack.h"
#include "text/diagnostic.h"
#include "text/instruction.h"
#include "text/program.h"
#include "text/reader.h"

namespace skladar {

namespace {

// The largest count of generated tests and of generated items below or above the count.
constexpr int64_t kMaxGenerated = 10000;
// This bounds n and below separately, so a single stack may reach 200001 items with its count; the
// total over a generator's tests has its own limit.
constexpr int64_t kMaxGeneratedItems = 100000;
// The most items that the generated tests of one [[generate]] may hold together.
constexpr int64_t kMaxGeneratedTotal = 10000000;

// The longest exercise file read.
constexpr size_t kMaxExerciseBytes = size_t{16} << 20;

// Opens `path` when it is a regular file (a link only when `followSymlinks`), passes the stream to
// `read` and closes it again; returns what `read` returned. When the file could not be opened or a
// read failed half-way, `reason` says why and `read` has printed nothing of its own.
template <typename Read>
bool ReadFromFile(const std::string& path, bool followSymlinks, std::string& reason, Read&& read) {
  // The callers work with the text in reason alone, so the details in failure end here.
  TFileFailure failure;
  return ReadInputFile(path, HandedIn(followSymlinks), failure, reason, read);
}

// `text` on one line: every line break becomes a space.
std::string OneLine(std::string text) {
  // Keys and test names come from the file and may hold line breaks, which would spread one
  // message over several lines.
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// Reads one exercise file; every check prints its message through Fail.
class TExerciseReader {
 public:
  TExerciseReader(const std::string& path, std::FILE* err, const TExerciseReadOptions& options)
      : path(path), err(err), followSymlinks(options.followSymlinks), options(options) {
    // The folder keeps its slash so that a name can be appended directly: "course/reverse.toml"
    // gives "course/", and a path without a slash gives an empty folder.
    size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  }

  // Fills `ex` step by step, so after a failure it may hold part of the exercise. A reader serves
  // one call, because its count of items is not set back.
  bool Read(TExercise& ex);

 private:
  // Prints "path:line: what" and returns false. `what` is UTF-8 or ASCII.
  bool Fail(const toml::source_region& where, const std::string& what) {
    uint32_t line = where.begin.line == 0 ? 1 : where.begin.line;
    std::string text = Utf8ToCp1250(OneLine(what));
    std::fprintf(err, "%s:%u: %s\n", path.c_str(), static_cast<unsigned>(line), text.c_str());
    return false;
  }
  // CompleteExpected prints this text in front of its own messages, so a fault found after reading
  // still points to the line of the test.
  std::string Origin(const toml::source_region& where) const {
    return path + ":" + std::to_string(where.begin.line == 0 ? 1 : where.begin.line);
  }
  // A file named in the exercise, relative to the exercise file's folder.
  std::string Relative(const std::string& name) const {
    // With the folder "course/", "stacks/a.txt" becomes "course/stacks/a.txt", while a name that
    // begins with a slash stays as it is.
    return !name.empty() && name[0] == '/' ? name : folder + name;
  }

  bool KnownKeys(const toml::table& tbl, std::initializer_list<std::string_view> keys);
  // The readers of single values share one contract: they print the fault themselves and return
  // false, and an optional key that is absent returns true and leaves the output untouched. The
  // caller must therefore put the default into the output first.
  bool String(const toml::table& tbl, std::string_view key, bool required, std::string& out);
  bool Integer(const toml::table& tbl, std::string_view key, bool required, int64_t lo, int64_t hi,
               int64_t& out);
  bool Range(const toml::table& tbl, std::string_view key, bool required, int64_t lo, int64_t hi,
             int32_t& outLo, int32_t& outHi);
  bool Bool(const toml::table& tbl, std::string_view key, bool& out);
  bool Visibility(const toml::table& tbl, TVisibility& out);
  // Reads a stack from the text under `textKey` or from the file named under `fileKey`; having
  // both is a fault. `given` tells whether either key is there, and `stackName` receives the
  // file's path or, for a text, the test's name.
  bool StackValue(const toml::table& tbl, std::string_view textKey, std::string_view fileKey,
                  bool required, const std::string& testName, size_t maxItems, TStack& stack,
                  bool& given, std::string& stackName);
  // This has to run before Tests and Generators, since both refuse tests for which no reference
  // program could find the result.
  bool Reference(const toml::table& root, TExercise& ex);
  bool Rules(const toml::table& root, TExercise& ex);
  // `names` is shared with Generators, so a generated name that equals a written one is noticed
  // too.
  bool Tests(const toml::table& root, TExercise& ex, std::set<std::string>& names);
  bool Generators(const toml::table& root, TExercise& ex, std::set<std::string>& names);
  bool Generator(const toml::table& tbl, TExercise& ex, std::set<std::string>& names);
  // Each element of the array of tables under `key` (or the one table there, when `single` allows
  // it) in order.
  template <typename Each>
  bool Tables(const toml::table& root, std::string_view key, bool single, Each each);

  // The items that the tests read so far may still add, within kMaxExerciseItems.
  size_t ItemsLeft(const TExercise&) const {
    // The difference is cut off at 0 before the cast, because a negative number would turn into a
    // huge size_t and lift the limit.
    int64_t left = kMaxExerciseItems - items;
    return left > 0 ? static_cast<size_t>(left) : 0;
  }
  // Adds `t` to the tests of `ex`, counting its items.
  void Add(TExercise& ex, TExerciseTest&& t) {
    // The items are counted before the move, which may leave `t` empty.
    items += t.stack.Count() + static_cast<int64_t>(t.hasExpected ? t.expected.size() : 0);
    ex.tests.push_back(std::move(t));
  }
  // `where` serves for the line in the message alone; the name may differ from the node's text, as
  // it does for a generator.
  bool Name(const toml::node* where, const std::string& name) {
    std::string fault = TestNameFault(name);
    return fault.empty() || Fail(where->source(), fault);
  }

  const std::string path;
  // Belongs to the caller; the reader prints to it and does not close it.
  std::FILE* err;
  const bool followSymlinks;
  const TExerciseReadOptions options;
  std::string folder;
  int64_t items = 0;  // on the test stacks and the expected stacks read so far
};

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

bool TExerciseReader::KnownKeys(const toml::table& tbl,
                                std::initializer_list<std::string_view> keys) {
  // Without this check a misspelt optional key would pass unnoticed: "point" for "points" would
  // leave the test with the default points.
  for (auto&& [k, v] : tbl) {
    bool known = false;
    for (std::string_view key : keys) known = known || k.str() == key;
    if (!known) return Fail(k.source(), "neznan klju\xC4\x8D " + Quoted(k.str()));
  }
  return true;
}

bool TExerciseReader::String(const toml::table& tbl, std::string_view key, bool required,
                             std::string& out) {
  const toml::node* node = tbl.get(key);
  if (node == nullptr) {
    return required ? Fail(tbl.source(), "manjka klju\xC4\x8D " + Quoted(key)) : true;
  }
  // The type is checked before as_string(), which gives a null pointer for a node of another type.
  if (!node->is_string()) {
    return Fail(node->source(), "klju\xC4\x8D " + Quoted(key) + " mora biti besedilo");
  }
  out = node->as_string()->get();
  return true;
}

bool TExerciseReader::Integer(const toml::table& tbl, std::string_view key, bool required,
                              int64_t lo, int64_t hi, int64_t& out) {
  const toml::node* node = tbl.get(key);
  if (node == nullptr) {
    return required ? Fail(tbl.source(), "manjka klju\xC4\x8D " + Quoted(key)) : true;
  }
  if (!node->is_integer()) {
    return Fail(node->source(), "klju\xC4\x8D " + Quoted(key) + " mora biti celo \xC5\xA1tevilo");
  }
  int64_t v = node->as_integer()->get();
  // The value is compared in 64 bits and stored after it has passed. Callers rely on this when
  // they narrow the result to 32 bits, so the limits they give must fit the type they cast to.
  if (v < lo || v > hi) {
    return Fail(node->source(), "klju\xC4\x8D " + Quoted(key) + " mora biti med " +
                                    std::to_string(lo) + " in " + std::to_string(hi));
  }
  out = v;
  return true;
}

bool TExerciseReader::Bool(const toml::table& tbl, std::string_view key, bool& out) {
  const toml::node* node = tbl.get(key);
  if (node == nullptr) return true;
  if (!node->is_boolean()) {
    return Fail(node->source(), "klju\xC4\x8D " + Quoted(key) + " mora biti true ali false");
  }
  out = node->as_boolean()->get();
  return true;
}

bool TExerciseReader::Visibility(const toml::table& tbl, TVisibility& out) {
  std::string name;
  if (!String(tbl, "visibility", false, name)) return false;
  // String leaves the name empty both for an absent key and for an empty text. Asking for the key
  // tells them apart: the first keeps the default, the second is refused below.
  if (tbl.get("visibility") == nullptr) return true;
  // Comparing with VisibilityName keeps reading and writing to one spelling. A new kind of
  // visibility has to be added to this list and to the message below.
  for (TVisibility v : {TVisibility::kVisible, TVisibility::kHidden, TVisibility::kAfterDueDate,
                        TVisibility::kAfterPublished}) {
    if (name == VisibilityName(v)) {
      out = v;
      return true;
    }
  }
  return Fail(tbl.get("visibility")->source(),
              "klju\xC4\x8D \"visibility\" mora biti \"visible\", \"hidden\", "
              "\"after_due_date\" ali \"after_published\"");
}

bool TExerciseReader::Range(const toml::table& tbl, std::string_view key, bool required, int64_t lo,
                            int64_t hi, int32_t& outLo, int32_t& outHi) {
  const toml::node* node = tbl.get(key);
  if (node == nullptr) {
    return required ? Fail(tbl.source(), "manjka klju\xC4\x8D " + Quoted(key)) : true;
  }
  const toml::array* a = node->as_array();
  // The order of the conditions matters: the array must exist and have two elements before either
  // is looked at.
  if (a == nullptr || a->size() != 2 || !(*a)[0].is_integer() || !(*a)[1].is_integer()) {
    return Fail(node->source(),
                "klju\xC4\x8D " + Quoted(key) + " mora biti par celih \xC5\xA1tevil [od, do]");
  }
  int64_t from = (*a)[0].as_integer()->get();
  int64_t to = (*a)[1].as_integer()->get();
  // One end of each bound is enough, because the next check demands from <= to. With limits 0 and
  // 100000, the pair [5, -1] passes here and is refused there; a pair that passes both lies wholly
  // within the limits.
  if (from < lo || to > hi) {
    return Fail(node->source(), "meji klju\xC4\x8D"
                                "a " +
                                    Quoted(key) + " morata biti med " + std::to_string(lo) +
                                    " in " + std::to_string(hi));
  }
  if (from > to) {
    return Fail(node->source(),
                "klju\xC4\x8D " + Quoted(key) + ": spodnja meja je ve\xC4\x8Dja od zgornje");
  }
  // The casts lose nothing as long as `lo` and `hi` are 32-bit values themselves, which holds for
  // the calls in Generator.
  outLo = static_cast<int32_t>(from);
  outHi = static_cast<int32_t>(to);
  return true;
}

bool TExerciseReader::StackValue(const toml::table& tbl, std::string_view textKey,
                                 std::string_view fileKey, bool required,
                                 const std::string& testName, size_t maxItems, TStack& stack,
                                 bool& given, std::string& stackName) {
  std::string text, file;
  bool hasText = tbl.contains(textKey), hasFile = tbl.contains(fileKey);
  given = hasText || hasFile;
  if (hasText && hasFile) {
    return Fail(tbl.get(fileKey)->source(), "test ima lahko le enega od klju\xC4\x8D"
                                            "ev " +
                                                Quoted(textKey) + " in " + Quoted(fileKey));
  }
  if (!given) {
    return required ? Fail(tbl.source(), "testu " + Quoted(testName) + " manjka klju\xC4\x8D " +
                                             Quoted(textKey) + " ali " + Quoted(fileKey))
                    : true;
  }
  const toml::node* node = tbl.get(hasText ? textKey : fileKey);
  // Exactly one of the two keys is present here, so asking for it as required checks just its
  // type. The text goes into the variable that belongs to that key.
  if (!String(tbl, hasText ? textKey : fileKey, true, hasText ? text : file)) return false;
  TDiagnostic error;
  bool read = false;
  if (hasFile) {
    stackName = Relative(file);
    std::string reason;
    read = ReadFromFile(stackName, followSymlinks, reason, [&](std::FILE* f) {
      TReader reader(f);
      return stack.ReadFrom(reader, &error, maxItems);
    });
    // A reason means that the file could not be opened or read, so it is reported before the
    // parser's result; `error` need not hold a message in that case.
    if (!reason.empty()) {
      return Fail(node->source(), "ne morem odpreti datoteke s skladom " + Quoted(stackName) +
                                      " (" + Cp1250ToUtf8(reason) + ")");
    }
  } else {
    // A stack written in the exercise file names the line of the file where it stands.
    stackName = testName;
    // The reader gets a view of `text`, which has to stay unchanged until ReadFrom is done.
    TReader reader{std::string_view(text)};
    read =
        stack.ReadFrom(reader, &error, maxItems, static_cast<int32_t>(node->source().begin.line));
  }
  // Many test stacks may be kept at once, so the spare room left by reading is given up here.
  if (read) Compact(stack);
  if (!read) {
    return Fail(node->source(), "sklad " + Quoted(hasFile ? stackName : std::string(textKey)) +
                                    " testa " + Quoted(testName) + ": " +
                                    Cp1250ToUtf8(MessageLine(error.message)));
  }
  return true;
}

template <typename Each>
bool TExerciseReader::Tables(const toml::table& root, std::string_view key, bool single,
                             Each each) {
  const toml::node* node = root.get(key);
  if (node == nullptr) return true;
  // A lone table is handled like a list of one, but just for the keys whose caller allows it.
  if (single && node->is_table()) return each(*node->as_table());
  if (!node->is_array_of_tables()) {
    return Fail(node->source(), "klju\xC4\x8D " + Quoted(key) + " mora biti seznam tabel ([[" +
                                    std::string(key) + "]])");
  }
  // The check above has made sure that each element is a table, so as_table() can be dereferenced.
  // The first element that fails ends the loop, which leaves one message for the user.
  for (const toml::node& elem : *node->as_array()) {
    if (!each(*elem.as_table())) return false;
  }
  return true;
}

bool TExerciseReader::Reference(const toml::table& root, TExercise& ex) {
  std::string name;
  if (!String(root, "reference", false, name)) return false;
  const toml::node* node = root.get("reference");
  if (node == nullptr) return true;
  // Joined to the folder, an empty name would give the folder itself, so it gets a message of its
  // own.
  if (name.empty()) return Fail(node->source(), "klju\xC4\x8D \"reference\" je prazen");
  ex.referenceName = Relative(name);
  TDiagnostic error;
  // The program is loaded through a pointer that may change it and handed over as a pointer to
  // const once loading has succeeded. A failed load leaves ex.reference as it was.
  auto prog = std::make_shared<TProgram>();
  std::string reason;
  bool loaded = ReadFromFile(ex.referenceName, followSymlinks, reason,
                             [&](std::FILE* f) { return prog->Load(f, &error); });
  if (!reason.empty()) {
    return Fail(node->source(), "ne morem odpreti referen\xC4\x8Dnega programa " +
                                    Quoted(ex.referenceName) + " (" + Cp1250ToUtf8(reason) + ")");
  }
  if (!loaded) {
    return Fail(node->source(),
                "referen\xC4\x8Dni program " + Quoted(ex.referenceName) +
                    " se ne nalo\xC5\xBEi: " + Cp1250ToUtf8(MessageLine(error.message)));
  }
  ex.reference = std::move(prog);
  return true;
}

bool TExerciseReader::Rules(const toml::table& root, TExercise& ex) {
  return Tables(root, "rules", false, [&](const toml::table& tbl) {
    std::string instruction;
    int64_t percent = 0;
    // Unknown keys are looked for first, so that a misspelt "percent" is reported as unknown and
    // not as absent.
    if (!KnownKeys(tbl, {"instruction", "percent"}) ||
        !String(tbl, "instruction", true, instruction) ||
        !Integer(tbl, "percent", true, 0, 100, percent)) {
      return false;
    }
    const toml::node* node = tbl.get("instruction");
    TOpcode op = FindOpcode(instruction);
    if (op == opNone) return Fail(node->source(), "neznan ukaz " + Quoted(instruction));
    // A second rule for the same instruction would take points twice, since RuleScore applies
    // every rule: 70 percent given twice would leave 4 of 10 points and not 7.
    for (const TScoreRule& r : ex.rules) {
      if (r.opcode == op) {
        return Fail(node->source(), "pravilo za ukaz " + Quoted(instruction) +
                                        " je \xC5\xBE"
                                        "e podano");
      }
    }
    ex.rules.push_back(TScoreRule{op, static_cast<int32_t>(percent)});
    return true;
  });
}

bool TExerciseReader::Tests(const toml::table& root, TExercise& ex, std::set<std::string>& names) {
  return Tables(root, "tests", false, [&](const toml::table& tbl) {
    TExerciseTest t;
    // The exercise's points are the default, so Read has to store them before it reads the tests.
    int64_t points = ex.points;
    bool given = false;
    std::string expectedName;
    TStack expected;
    // The order of this chain matters. The name is read before the stacks because their messages
    // quote it. The test stack is read before the expected one, whose limit is what the test stack
    // leaves over; that subtraction relies on the first stack having kept to its own limit, or it
    // would wrap around.
    if (!KnownKeys(tbl, {"name", "points", "stack", "file", "expected", "expected_file",
                         "visibility", "feedback"}) ||
        !String(tbl, "name", true, t.name) || !Name(tbl.get("name"), t.name) ||
        !Visibility(tbl, t.visibility) || !String(tbl, "feedback", false, t.feedback) ||
        !Integer(tbl, "points", false, 0, kMaxTestPoints, points) ||
        !StackValue(tbl, "stack", "file", true, t.name, ItemsLeft(ex), t.stack, given,
                    t.stackName) ||
        !StackValue(tbl, "expected", "expected_file", false, t.name,
                    ItemsLeft(ex) - static_cast<size_t>(t.stack.Count()), expected, t.hasExpected,
                    expectedName)) {
      return false;
    }
    if (!names.insert(t.name).second) {
      return Fail(tbl.get("name")->source(), "test z imenom " + Quoted(t.name) +
                                                 " je \xC5\xBE"
                                                 "e podan");
    }
    // Such a test could not be judged. Saying so here gives the line of the test, and
    // CompleteExpected need not be reached.
    if (ex.judge == TJudge::kReference && !t.hasExpected && ex.reference == nullptr) {
      return Fail(tbl.source(), "test " + Quoted(t.name) +
                                    " nima pri\xC4\x8D"
                                    "akovanega sklada (\"expected\"), naloga pa "
                                    "nima referen\xC4\x8Dnega programa (\"reference\")");
    }
    t.points = static_cast<int32_t>(points);
    // CompleteExpected later sets hasExpected for the stacks it finds as well, so this copy is
    // what still tells a given stack from a found one.
    t.givenExpected = t.hasExpected;
    t.expected.assign(expected.Items(), expected.Items() + expected.Count());
    t.origin = Origin(tbl.source());
    // StackValue names a stack written in place after the test, so a different name is the path of
    // a file.
    t.expectedFile = t.hasExpected && expectedName != t.name ? expectedName : std::string();
    Add(ex, std::move(t));
    return true;
  });
}

bool TExerciseReader::Generator(const toml::table& tbl, TExercise& ex,
                                std::set<std::string>& names) {
  TTestGenerator gen;
  // Integer writes 64-bit values, so these are held here and narrowed once their ranges have been
  // checked.
  int64_t count = 0, seed = 0, points = ex.points, marks = 0;
  if (!KnownKeys(tbl, {"name", "count", "n", "values", "below", "seed", "points", "below_values",
                       "marks", "count_on_top", "visibility", "feedback"}) ||
      !String(tbl, "name", false, gen.name) ||
      !Integer(tbl, "count", true, 1, kMaxGenerated, count) ||
      !Range(tbl, "n", true, 0, kMaxGeneratedItems, gen.nMin, gen.nMax) ||
      !Range(tbl, "values", true, INT32_MIN, INT32_MAX, gen.valueMin, gen.valueMax) ||
      !Range(tbl, "below", false, 0, kMaxGeneratedItems, gen.belowMin, gen.belowMax) ||
      !Integer(tbl, "seed", true, 0, INT64_MAX, seed) ||
      !Integer(tbl, "points", false, 0, kMaxTestPoints, points) ||
      !Range(tbl, "below_values", false, INT32_MIN, INT32_MAX, gen.belowValueMin,
             gen.belowValueMax) ||
      !Integer(tbl, "marks", false, 0, 100, marks) || !Bool(tbl, "count_on_top", gen.countOnTop) ||
      !Visibility(tbl, gen.visibility) || !String(tbl, "feedback", false, gen.feedback)) {
    return false;
  }
  // The presence of the key decides and not its values, so [0, 0] is a range of its own and makes
  // every deeper number 0.
  gen.ownBelowValues = tbl.contains("below_values");
  gen.markPercent = static_cast<int32_t>(marks);
  // Generated tests come without expected stacks, so something has to find their results: the
  // reference program or the reversal judge.
  if (ex.reference == nullptr && ex.judge == TJudge::kReference) {
    return Fail(tbl.source(),
                "tvorjeni testi potrebujejo referen\xC4\x8Dni program (\"reference\")");
  }
  // The bound takes the largest stack for every test, before any is drawn, so the outcome does not
  // depend on the seed. A count of 1000 with n up to 10000 and nothing below gives 1000 * 10001 =
  // 10001000 items and is refused.
  if (count * (int64_t{gen.belowMax} + gen.nMax + 1) > kMaxGeneratedTotal) {
    return Fail(tbl.source(), "tvorjeni testi bi imeli lahko ve\xC4\x8D kot " +
                                  std::to_string(kMaxGeneratedTotal) +
                                  " elementov (count krat najve\xC4\x8Dji sklad)");
  }
  // The same bound is held against what the tests read before this generator have left. Expected
  // stacks are not in it; CompleteExpected counts them as it finds them.
  if (count * (int64_t{gen.belowMax} + gen.nMax + 1) > static_cast<int64_t>(ItemsLeft(ex))) {
    return Fail(tbl.source(), "z tvorjenimi testi bi imeli testni skladi naloge lahko ve\xC4\x8D "
                              "kot " +
                                  std::to_string(kMaxExerciseItems) + " elementov");
  }
  // The first generated name stands for all of them, since they differ in the number alone.
  // Without a "name" key the message points to the table.
  if (!Name(tbl.get("name") != nullptr ? tbl.get("name") : &tbl, gen.name + "-1")) return false;
  gen.count = static_cast<int32_t>(count);
  gen.seed = static_cast<uint64_t>(seed);
  gen.points = static_cast<int32_t>(points);
  for (TExerciseTest& t : GenerateTests(gen)) {
    // Generated names are checked against the written tests and against earlier generators; two
    // generators that both keep the default name would meet at "random-1".
    if (!names.insert(t.name).second) {
      return Fail(tbl.source(), "test z imenom " + Quoted(t.name) +
                                    " je \xC5\xBE"
                                    "e podan");
    }
    t.origin = Origin(tbl.source());
    Add(ex, std::move(t));
  }
  // The description is kept so that CheckExercise can draw the same tests again. It is moved last,
  // after the tests have been made from it.
  ex.generators.push_back(std::move(gen));
  return true;
}

bool TExerciseReader::Generators(const toml::table& root, TExercise& ex,
                                 std::set<std::string>& names) {
  return Tables(root, "generate", true,
                [&](const toml::table& tbl) { return Generator(tbl, ex, names); });
}

bool TExerciseReader::Read(TExercise& ex) {
  std::string bytes;
  bool tooLong = false;
  std::string reason;
  // The returned value is not needed: `reason` tells of a file that could not be read and
  // `tooLong` of one over the limit.
  ReadFromFile(path, followSymlinks, reason, [&](std::FILE* f) {
    // Counting one byte past the limit tells a file too long.
    TBoundedRead read = ReadBounded(f, kMaxExerciseBytes, kMaxExerciseBytes + 1, bytes);
    tooLong = read.size > static_cast<int64_t>(kMaxExerciseBytes);
    return !read.failed && !tooLong;
  });
  if (!reason.empty()) {
    std::fputs(UnreadableMessage("Ne morem odpreti datoteke z nalogo", path, reason).c_str(), err);
    return false;
  }
  if (tooLong) {
    std::fprintf(err,
                 "Datoteka z nalogo \"%s\" je dalj\x9A"
                 "a od %zu MiB.\n",
                 path.c_str(), kMaxExerciseBytes >> 20);
    return false;
  }
  toml::table root;
  try {
    // The parser reports a fault by throwing. The exception is caught here and becomes an ordinary
    // message with its line.
    root = toml::parse(bytes, std::string_view(path));
  } catch (const toml::parse_error& e) {
    return Fail(e.source(), "napaka v zapisu TOML: " + std::string(e.description()));
  }
  int64_t points = ex.points;
  std::set<std::string> names;
  int64_t maxSteps = kMaxSteps;
  if (!KnownKeys(root, {"name", "title", "text", "points", "max_steps", "reference", "rules",
                        "tests", "generate"}) ||
      !String(root, "name", true, ex.name) || !String(root, "title", true, ex.title) ||
      !String(root, "text", false, ex.text) ||
      !Integer(root, "points", false, 0, kMaxTestPoints, points) ||
      !Integer(root, "max_steps", false, 1, kMaxExerciseSteps, maxSteps)) {
    return false;
  }
  ex.points = static_cast<int32_t>(points);
  ex.maxSteps = static_cast<int32_t>(maxSteps);
  // The reference program comes first because the tests and generators ask whether there is one.
  // Written tests come before generated ones, which sets their order in the exercise and the
  // number of items each generator may still use.
  if (!Reference(root, ex) || !Rules(root, ex) || !Tests(root, ex, names) ||
      !Generators(root, ex, names)) {
    return false;
  }
  // A caller that adds tests of its own afterwards can allow an exercise without any.
  if (ex.tests.empty() && !options.testsMayFollow) {
    return Fail(root.source(), "naloga nima nobenega testa");
  }
  // The items were counted while reading, but the sum of the points can be judged only when all
  // tests are known.
  std::string fault = ExerciseLimitFault(ex);
  if (!fault.empty()) return Fail(root.source(), fault);
  // When the caller has not asked for expected stacks, the exercise is returned with those the
  // file gives. CheckExercise needs it that way, to compare them with the reference program's
  // results.
  return !options.completeExpected || ex.tests.empty() || CompleteExpected(ex, err);
}

}  // namespace

bool ReadExerciseFile(const std::string& path, TExercise& ex, std::FILE* err, bool followSymlinks) {
  // The options not set here keep their defaults.
  TExerciseReadOptions options;
  options.followSymlinks = followSymlinks;
  return ReadExerciseFile(path, ex, err, options);
}

bool ReadExerciseFile(const std::string& path, TExercise& ex, std::FILE* err,
                      const TExerciseReadOptions& options) {
  // Each call makes a new reader, so the count of items starts at zero for every file.
  return TExerciseReader(path, err, options).Read(ex);
}

}  // namespace skladar
