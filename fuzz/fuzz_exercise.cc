// SPDX-License-Identifier: MIT
// Reads an arbitrary exercise file. Every input ends either in exactly one message, or in an
// exercise that can be graded: at least one test, every test with its expected stack and a name
// that the outputs can carry, no two tests of a name, no test stack holding room for a run, and
// the items and points of all tests within the exercise's limits. The folder of the exercise
// holds a reference program and a stack file that the input may name.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "fuzz/fuzz_util.h"
#include "grading/exercise.h"
#include "grading/exercise_file.h"
#include "testing/files.h"
#include "testing/temp_dir.h"
#include "testing/temp_file.h"

namespace skladar::fuzz {
namespace {

struct TFolder {
  TempDir dir;
  std::string exercise = dir / "ex.toml";
  TFolder() {
    dir.Write("rev.txt", "pop\n");
    dir.Write("a.stack", "1 2 2\n");
    dir.Write("b.stack", "2 1\n");
  }
};

const TFolder& Folder() {
  static const TFolder folder;
  return folder;
}

}  // namespace
}  // namespace skladar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace skladar;
  using namespace skladar::fuzz;
  const TFolder& folder = Folder();
  WriteFile(folder.exercise, std::string_view(reinterpret_cast<const char*>(data), size));
  TempFile err;
  TExercise ex;
  bool read = ReadExerciseFile(folder.exercise, ex, err.get());
  std::string messages = err.Contents();
  if (!read) {
    FUZZ_CHECK(IsOneMessage(messages), "refused with not one message: \"%s\"",
               Shown(messages).c_str());
    return 0;
  }
  FUZZ_CHECK(messages.empty(), "read, yet with messages: \"%s\"", Shown(messages).c_str());
  FUZZ_CHECK(!ex.tests.empty(), "an exercise without tests");
  FUZZ_CHECK(ExerciseLimitFault(ex).empty(), "beyond its limits: %s",
             ExerciseLimitFault(ex).c_str());
  FUZZ_CHECK(ExerciseItems(ex) <= kMaxExerciseItems, "too many items");
  std::set<std::string> names;
  for (const TExerciseTest& t : ex.tests) {
    FUZZ_CHECK(t.hasExpected, "test \"%s\" without its expected stack", Shown(t.name).c_str());
    FUZZ_CHECK(TestNameFault(t.name).empty(), "test name \"%s\"", Shown(t.name).c_str());
    FUZZ_CHECK(names.insert(t.name).second, "two tests named \"%s\"", Shown(t.name).c_str());
    FUZZ_CHECK(t.stack.MaxSize() == t.stack.Count(), "test \"%s\" holds %d items of room",
               Shown(t.name).c_str(), t.stack.MaxSize() - t.stack.Count());
    FUZZ_CHECK(0 <= t.points && t.points <= kMaxTestPoints, "test points %d", t.points);
  }
  return 0;
}
