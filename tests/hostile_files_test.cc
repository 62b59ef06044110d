// SPDX-License-Identifier: MIT
// The class form of skladar-grade among hostile files: links in and out of the folders, FIFOs,
// devices, folders, dangling links, names with "../", a reports folder that holds the submissions.
// Every case ends in bounded time with its message, and afterwards no file outside the reports
// folder has changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "testing/child_process.h"
#include "testing/files.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Read once during static initialisation, before a test runs, through the source path compiled in,
// so the working directory of the test does not matter. The expected rows below give these bytes
// full marks: 100 of 100 and ten times 10.
const std::string kCorrect =
    skladar::ReadFile(std::string(SKLADAR_SOURCE_DIR) + "/tests/class/correct.txt");
// The tail of a CSV row after the submission's name: score 0 of 100, then ten zeros, one for each
// test column of kHeader from three to random-5. A case writes the name in front, as in
// "sub/link.txt" + kRow0.
const std::string kRow0 = ",0,100,0,0,0,0,0,0,0,0,0,0\n";
const std::string kHeader =
    "submission,score,max_score,three,deeper,none,marks,long,random-1,random-2,random-3,random-4,"
    "random-5\n";
// The reason stands in parentheses in the messages for a submission, a test file and an exercise
// alike, so a new wording has to be changed only here.
const std::string kLinkReason = "je simbolna povezava, ki ji sledim le z --follow-symlinks";

// Everything in `dir` but the folder `skip`: each entry's kind, and a regular file's bytes or a
// link's target.
std::map<std::string, std::string> Snapshot(const fs::path& dir, const fs::path& skip) {
  std::map<std::string, std::string> entries;
  // The iterator does not step through links to folders unless asked to, so R-link does not lead
  // it into R, which the caller wants left out.
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path& p = it->path();
    // Paths are compared as text, not resolved, so `skip` must be built from the same `dir` as the
    // walk, as dir / "R" is by the callers.
    if (p == skip) {
      // Without this the next ++it would go down into the folder; the continue alone leaves out
      // only the folder's own entry.
      it.disable_recursion_pending();
      continue;
    }
    // symlink_status looks at the link itself. status would follow it and report a dangling link
    // as not found.
    fs::file_status st = fs::symlink_status(p);
    // The number of the kind is only compared with another snapshot from the same run, so its
    // exact value does not matter.
    std::string what = std::to_string(static_cast<int>(st.type()));
    // Only regular files are opened. Reading one of the FIFOs here would block the test itself,
    // since nothing writes to them.
    if (st.type() == fs::file_type::regular) what += ":" + skladar::ReadFile(p.string());
    if (st.type() == fs::file_type::symlink) what += ":" + fs::read_symlink(p).string();
    entries[fs::relative(p, dir).string()] = what;
  }
  return entries;
}

// One folder serves all the cases: the fixtures are laid out first, then a snapshot is taken, then
// the tool runs once for each case. What a case writes stays there for the later ones, so the
// comparison has to allow for earlier reports too.
TEST(HostileFiles, EveryCaseEndsWithItsMessageAndChangesNothingOutsideTheReports) {
  skladar::TempDir dir;
  dir.Write("secret.txt", "password\n");
  dir.Write("victim.txt", "victim\n");
  dir.Write("sub/ok.txt", kCorrect);
  dir.Write("sub/b.txt", kCorrect);
  // This name is just what the report on sub/b.txt would be called, so a run given both files with
  // --reports sub would overwrite one of its own inputs.
  dir.Write("sub/b.txt.report.txt", kCorrect);
  dir.Write("t/one.stack", "1 2 2\n");
  // The file entry is the fifth line of this text and the reference in ref.toml the third, which
  // is where the 5 and the 3 in the expected messages come from. Adding a line in front of them
  // changes those messages.
  dir.Write("ex/ex.toml",
            "name = \"e\"\ntitle = \"T\"\n[[tests]]\nname = \"t\"\nfile = \"fifo.stack\"\n");
  dir.Write("ex/ref.toml", "name = \"e\"\ntitle = \"T\"\nreference = \"fifo.txt\"\n");
  fs::create_directories(dir / "sub/folder.txt");
  fs::create_directories(dir / "R");
  // Nobody ever writes to these, so a plain blocking open for reading would wait until the time
  // limit.
  for (const char* fifo :
       {"sub/fifo.txt", "fifo.toml", "t/fifo.stack", "ex/fifo.stack", "ex/fifo.txt"}) {
    ASSERT_EQ(mkfifo((dir / fifo).c_str(), 0644), 0) << fifo;
  }
  // The first argument is stored as it stands and resolved from the link's own folder: from sub,
  // "../secret.txt" is the secret.txt at the top.
  fs::create_symlink("../secret.txt", dir / "sub/link.txt");
  fs::create_symlink("nowhere.txt", dir / "sub/dangling.txt");
  fs::create_symlink("ex/ex.toml", dir / "link.toml");
  fs::create_symlink("one.stack", dir / "t/link.stack");
  // Planted where the report on sub/ok.txt goes when the folder is R. A tool that wrote through
  // the link would change victim.txt.
  fs::create_symlink("../victim.txt", dir / "R/ok.txt.report.txt");
  fs::create_symlink("R", dir / "R-link");

  const std::vector<std::string> csv = {"--exercise", "reverse", "--format", "csv"};
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // A submission that cannot be read still ends with 0 and a row of zeros. Status 3 is for a
    // test file that cannot be read, and for a report that cannot be written or would replace an
    // input.
    int status;
    std::string out;  // the whole standard output, or what it must contain after "~"
    std::string err;
  } cases[] = {
      {"a linked submission is not followed",
       {"sub/link.txt"},
       0,
       kHeader + "sub/link.txt" + kRow0,
       "Ne morem odpreti izhodne datoteke \"sub/link.txt\" (" + kLinkReason + ").\n"},
      {"a dangling link",
       {"sub/dangling.txt"},
       0,
       kHeader + "sub/dangling.txt" + kRow0,
       "Ne morem odpreti izhodne datoteke \"sub/dangling.txt\" (" + kLinkReason + ").\n"},
      {"a FIFO submission does not block",
       {"sub/fifo.txt", "sub/ok.txt"},
       0,
       kHeader + "sub/fifo.txt" + kRow0 + "sub/ok.txt,100,100,10,10,10,10,10,10,10,10,10,10\n",
       "Ne morem odpreti izhodne datoteke \"sub/fifo.txt\" (je cev FIFO).\n"},
      {"a folder submission with no .txt file",
       {"sub/folder.txt"},
       0,
       kHeader + "sub/folder.txt" + kRow0,
       "V mapi z oddajo \"sub/folder.txt\" ni datoteke .txt (mapa je prazna); izberite "
       "datoteko z --file.\n"},
      {"a device submission",
       {"/dev/zero"},
       0,
       kHeader + "/dev/zero" + kRow0,
       "Ne morem odpreti izhodne datoteke \"/dev/zero\" (je naprava).\n"},
      {"a read error",
       {"/proc/self/mem"},
       0,
       kHeader + "/proc/self/mem" + kRow0,
       "Ne morem prebrati izhodne datoteke \"/proc/self/mem\" (Input/output error).\n"},
      {"a name with ../ is read where it points, its report goes to the folder",
       {"--reports", "R", "sub/../sub/ok.txt"},
       0,
       kHeader + "sub/../sub/ok.txt,100,100,10,10,10,10,10,10,10,10,10,10\n",
       ""},
      {"a report replaces a link in the folder, not its target",
       {"--reports", "R", "sub/ok.txt"},
       0,
       "~sub/ok.txt,100",
       ""},
      {"the reports folder may be a link",
       {"--reports", "R-link", "sub/ok.txt"},
       0,
       "~sub/ok.txt,100",
       ""},
      {"a reports folder that holds the submissions",
       {"--reports", "sub", "sub/ok.txt"},
       0,
       "~sub/ok.txt,100",
       ""},
      {"a report that would replace a submission",
       {"--reports", "sub", "sub/b.txt", "sub/b.txt.report.txt"},
       3,
       "",
       "Poro\xE8ilo \"sub/b.txt.report.txt\" je ista datoteka kot vhodna datoteka "
       "\"sub/b.txt.report.txt\".\n"},
      {"a report where a folder stands",
       {"--reports", ".", "sub/folder.txt"},
       3,
       "~sub/folder.txt,0",
       "V mapi z oddajo \"sub/folder.txt\" ni datoteke .txt (mapa je prazna); izberite "
       "datoteko z --file.\n"
       "Ne morem zapisati poro\xE8ila \"./folder.txt.report.txt\" (Is a directory).\n"},
      {"a FIFO test file",
       {"--tests", "t/fifo.stack", "sub/ok.txt"},
       3,
       "",
       "Ne morem odpreti vhodne datoteke \"t/fifo.stack\" (je cev FIFO).\n"},
      {"a linked test file",
       {"--tests", "t/link.stack", "sub/ok.txt"},
       3,
       "",
       "Ne morem odpreti vhodne datoteke \"t/link.stack\" (" + kLinkReason + ").\n"},
      {"a device test file",
       {"--tests", "/dev/null", "sub/ok.txt"},
       3,
       "",
       "Ne morem odpreti vhodne datoteke \"/dev/null\" (je naprava).\n"},
      {"a test file that fails to read",
       {"--tests", "/proc/self/mem", "sub/ok.txt"},
       3,
       "",
       "Ne morem prebrati vhodne datoteke \"/proc/self/mem\" (Input/output error).\n"},
  };
  // With --reports . the report on sub/folder.txt gets this name, and the folder standing there
  // makes the write fail. It has to exist before the snapshot, or it would count as a change.
  fs::create_directories(dir / "folder.txt.report.txt");
  // These cases carry no status or output because the loop below expects status 3 and an empty
  // standard output from each.
  struct ExerciseCase {
    const char* what;
    const char* exercise;
    std::string err;
  } exerciseCases[] = {
      {"a FIFO exercise", "fifo.toml",
       "Ne morem odpreti datoteke z nalogo \"fifo.toml\" (je cev FIFO).\n"},
      {"a device exercise", "/dev/zero",
       "Ne morem odpreti datoteke z nalogo \"/dev/zero\" (je naprava).\n"},
      {"a linked exercise", "link.toml",
       "Ne morem odpreti datoteke z nalogo \"link.toml\" (" + kLinkReason + ").\n"},
      {"a FIFO stack file of an exercise", "ex/ex.toml",
       "ex/ex.toml:5: ne morem odpreti datoteke s skladom \"ex/fifo.stack\" (je cev FIFO)\n"},
      {"a FIFO reference program", "ex/ref.toml",
       "ex/ref.toml:3: ne morem odpreti referen\xE8nega programa \"ex/fifo.txt\" (je cev FIFO)\n"},
  };
  // Taken after the last fixture and before the first run. R is left out because the cases are
  // meant to change it.
  const auto before = Snapshot(dir.Path(), dir / "R");
  // Runs the tool once in the shared folder and checks its result and then the folder. A failed
  // ASSERT returns only from this lambda, so the remaining cases still run.
  auto check = [&](const char* what, const std::vector<std::string>& args, int status,
                   const std::string& out, const std::string& err) {
    skladar::TChild child;
    child.argv = {SKLADAR_GRADE_BIN};
    child.argv.insert(child.argv.end(), args.begin(), args.end());
    // Relative names in the arguments, and so in the expected messages, start from the temporary
    // folder.
    child.dir = dir.Path().string();
    // Turns a hang, such as a blocked open of a FIFO or an endless read of /dev/zero, into a
    // failure after 10 seconds.
    child.timeoutMs = 10000;
    skladar::TChildResult r = skladar::RunChild(child);
    ASSERT_FALSE(r.timedOut) << what;
    EXPECT_EQ(r.Status(), status) << what;
    EXPECT_EQ(r.err, err) << what;
    // "~sub/ok.txt,100" asks only that "sub/ok.txt,100" appears somewhere. An empty `out` goes to
    // the exact comparison, so it means that nothing may be printed.
    if (!out.empty() && out[0] == '~') {
      EXPECT_NE(r.out.find(out.substr(1)), std::string::npos) << what << "\n" << r.out;
    } else {
      EXPECT_EQ(r.out, out) << what;
    }
    // The content of secret.txt, which sub/link.txt points to; finding it would mean that the link
    // was followed.
    EXPECT_EQ(r.out.find("password"), std::string::npos) << what;
    auto after = Snapshot(dir.Path(), dir / "R");
    // The reports that a case writes into the submissions' folder or the working folder are its
    // own; everything else stays as it was.
    for (auto it = after.begin(); it != after.end();) {
      // ".report.txt" has 11 characters; the length test also keeps size() - 11 from wrapping
      // round on shorter names. Only names missing from `before` are dropped, so
      // sub/b.txt.report.txt, a submission from the start, must still be unchanged.
      bool report = it->first.size() > 11 &&
                    it->first.compare(it->first.size() - 11, 11, ".report.txt") == 0 &&
                    before.count(it->first) == 0;
      // erase invalidates the iterator it is given, so the loop goes on from the one it returns.
      it = report ? after.erase(it) : std::next(it);
    }
    EXPECT_EQ(after, before) << what;
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = csv;
    args.insert(args.end(), c.args.begin(), c.args.end());
    check(c.what, args, c.status, c.out, c.err);
  }
  for (const ExerciseCase& c : exerciseCases) {
    // The submission is a good one, so the exercise alone accounts for the failure.
    check(c.what, {"--exercise", c.exercise, "sub/ok.txt"}, 3, "", c.err);
  }
  EXPECT_EQ(skladar::ReadFile(dir / "victim.txt"), "victim\n");
  // status would follow a link left in place and still call it a regular file; symlink_status
  // shows that the link itself was replaced.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "R/ok.txt.report.txt")));
  // The FIFO was handed in without --reports, so no report on it may appear beside it.
  EXPECT_FALSE(fs::exists(dir / "sub/fifo.txt.report.txt"));
}

// --follow-symlinks reads links, as the teacher asked; a FIFO is still refused.
TEST(HostileFiles, LinksAreReadWhenAskedFor) {
  skladar::TempDir dir;
  dir.Write("real.txt", kCorrect);
  fs::create_symlink("real.txt", dir / "link.txt");
  skladar::TChild child;
  child.argv = {SKLADAR_GRADE_BIN,   "--exercise", "reverse", "--format", "csv",
                "--follow-symlinks", "link.txt"};
  child.dir = dir.Path().string();
  skladar::TChildResult r = skladar::RunChild(child);
  EXPECT_EQ(r.Status(), 0);
  EXPECT_EQ(r.err, "");
  // The row bears the name given on the command line, not that of the target, and the full marks
  // show that the target's bytes were read.
  EXPECT_EQ(r.out, kHeader + "link.txt,100,100,10,10,10,10,10,10,10,10,10,10\n");
}

// A run that grades nothing leaves no reports folder behind.
TEST(HostileFiles, TheReportsFolderIsMadeOnlyToWriteInto) {
  skladar::TempDir dir;
  skladar::TChild child;
  // Neither none.toml nor s.txt exists in the fresh folder, so the run fails at its inputs
  // although --reports names a folder.
  child.argv = {SKLADAR_GRADE_BIN, "--exercise", "none.toml", "--reports", "R", "s.txt"};
  child.dir = dir.Path().string();
  skladar::TChildResult r = skladar::RunChild(child);
  EXPECT_EQ(r.Status(), 3);
  EXPECT_FALSE(fs::exists(dir / "R"));
}

}  // namespace
