// Runs the built skladar-grade as a grader would and compares its standard output, standard error,
// exit status and report byte for byte; checks that the grading library exports Grade alone.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A fresh directory, removed with everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/skladar-grade-cli-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) != nullptr) {
      path_ = buf.data();
    } else {
      ADD_FAILURE() << "mkdtemp failed";
    }
  }
  ~ScratchDir() {
    if (path_.empty()) return;
    DIR* d = opendir(path_.c_str());
    if (d != nullptr) {
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") unlink((path_ + "/" + name).c_str());
      }
      closedir(d);
    }
    rmdir(path_.c_str());
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // the exit status, or -1 when the process did not exit normally
};

// Runs `argv` (argv[0] is looked up in PATH unless it holds a slash) in the directory `cwd`, with
// standard input from /dev/null and both output streams captured.
RunResult RunProcess(const std::vector<std::string>& argv, const ScratchDir& cwd) {
  RunResult r;
  std::string outPath = cwd / ".stdout";
  std::string errPath = cwd / ".stderr";
  pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return r;
  }
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(cwd.Path().c_str()) != 0) {
      _exit(127);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int wstatus = 0;
  if (waitpid(pid, &wstatus, 0) != pid) {
    ADD_FAILURE() << "waitpid failed";
    return r;
  }
  if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  r.out = ReadFile(outPath);
  r.err = ReadFile(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return r;
}

const std::string kCorrect = "Tvoja re\x9A"
                             "itev je pravilna in ne uporablja ukaza mark (10/10 to\xE8"
                             "k).\n";
const std::string kCorrectWithMark =
    "Tvoja resitev je pravilna, vendar je izvedla tudi ukaz mark (7/10 to\xE8"
    "k).\n";
const std::string kWrong = "Vsebina sklada po koncu izvajanja programa ni prava.\n";

struct GradeRun {
  const char* name;
  const char* input;    // contents of vhod.txt, or null for no such file
  const char* program;  // contents of program.txt
  std::string out;
  int status;
  std::string report;
};

std::ostream& operator<<(std::ostream& os, const GradeRun& c) { return os << c.name; }

class GradeCommand : public ::testing::TestWithParam<GradeRun> {};

TEST_P(GradeCommand, ScoreStatusAndReport) {
  const GradeRun& c = GetParam();
  ScratchDir dir;
  if (c.input != nullptr) WriteFile(dir / "vhod.txt", c.input);
  WriteFile(dir / "program.txt", c.program);
  RunResult r = RunProcess({SKLADAR_GRADE_BIN, "vhod.txt", "program.txt", "porocilo.txt"}, dir);
  EXPECT_EQ(c.out, r.out);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(c.status, r.status);
  EXPECT_EQ(c.report, ReadFile(dir / "porocilo.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    SkladarGrade, GradeCommand,
    ::testing::Values(
        GradeRun{"Correct", "7 1 2 3 3", "pop exch push(3) push(-1) roll", "10\n", 0, kCorrect},
        GradeRun{"CorrectWithMark", "5 0", "mark pop pop", "7\n", 0, kCorrectWithMark},
        GradeRun{"NotCorrect", "5 0", "pop pop", "0\n", 1, kWrong},
        GradeRun{"NotJudged", "5 0", "pop pop pop", "0\n", 1,
                 "Vrstica 1: ukaz pop zahteva na skladu vsaj en element.\n"},
        GradeRun{"InputMissing", nullptr, "pop", "0\n", 1,
                 "Ne morem odpreti vhodne datoteke \"vhod.txt\".\n"}),
    [](const ::testing::TestParamInfo<GradeRun>& info) { return std::string(info.param.name); });

TEST(SkladarGradeCommandLine, ReportCannotBeCreated) {
  ScratchDir dir;
  WriteFile(dir / "vhod.txt", "5 0");
  WriteFile(dir / "program.txt", "pop");
  RunResult r =
      RunProcess({SKLADAR_GRADE_BIN, "vhod.txt", "program.txt", "nodir/porocilo.txt"}, dir);
  EXPECT_EQ("0\n", r.out);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(1, r.status);
  EXPECT_FALSE(Exists(dir / "nodir"));
}

// Any other number of arguments prints the usage text alone and grades nothing.
TEST(SkladarGradeCommandLine, WrongArgumentCount) {
  const std::string usage = "Uporaba: skladar-grade vhod.txt program.txt porocilo.txt\n"
                            " -> oceni program.txt na testnem skladu iz datoteke vhod.txt\n"
                            "    in zapi\x9A"
                            "e sporo\xE8"
                            "ila ter oceno v datoteko porocilo.txt.\n";
  const std::vector<std::vector<std::string>> argLists = {
      {},
      {"vhod.txt"},
      {"vhod.txt", "program.txt"},
      {"vhod.txt", "program.txt", "porocilo.txt", "odvec.txt"},
  };
  for (const std::vector<std::string>& args : argLists) {
    SCOPED_TRACE(args.size());
    ScratchDir dir;
    WriteFile(dir / "vhod.txt", "5 0");
    WriteFile(dir / "program.txt", "pop");
    std::vector<std::string> argv = {SKLADAR_GRADE_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult r = RunProcess(argv, dir);
    EXPECT_EQ("", r.out);
    EXPECT_EQ(usage, r.err);
    EXPECT_EQ(2, r.status);
    EXPECT_FALSE(Exists(dir / "porocilo.txt"));
  }
}

// The shared library, under the name graders link with and under its real file name, offers the
// one function and nothing else.
TEST(SkladarGradeLibrary, ExportsGradeAlone) {
  std::string bin = SKLADAR_GRADE_BIN;
  std::string linkName = bin.substr(0, bin.rfind('/') + 1) + "libskladar_grade.so";
  for (const std::string& lib : {linkName, std::string(SKLADAR_GRADE_LIB)}) {
    SCOPED_TRACE(lib);
    ScratchDir dir;
    RunResult r = RunProcess({"nm", "-D", "--defined-only", lib}, dir);
    ASSERT_EQ(0, r.status) << r.err;
    std::vector<std::string> symbols;
    std::istringstream lines(r.out);
    std::string address, type, name;
    while (lines >> address >> type >> name) symbols.push_back(type + " " + name);
    EXPECT_EQ(std::vector<std::string>{"T Grade"}, symbols) << r.out;
  }
}

}  // namespace
