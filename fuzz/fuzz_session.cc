// SPDX-License-Identifier: MIT
// Moves a stepping session about at random and checks it against a straight run. The input is a
// program (the bytes up to the first 0xFF byte), a stack description (up to the next 0xFF byte)
// and a list of moves (the rest): step, back, go to a position, and run forward or back to
// breakpoints. After every move the session's stack, position, last instruction and stop equal
// those of a run started afresh and stepped straight to that position.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run.h"
#include "engine/session.h"
#include "fuzz/fuzz_util.h"
#include "machine/stack.h"
#include "text/diagnostic.h"
#include "text/reader.h"

namespace skladar::fuzz {
namespace {

// The most moves of one input, so that each input stays quick.
constexpr size_t kMaxMoves = 24;

// A run that only ever goes forward from the start, restarted when asked for an earlier position.
class TStraightRun {
 public:
  TStraightRun(const TProgram& prog, const TStack& initial) : prog(prog), initial(initial) {}

  const TRun& At(int32_t n) {
    if (!started || run.Lines() > n) {
      run.Start(&prog, initial);
      started = true;
    }
    while (run.Lines() < n && run.Step()) {
    }
    return run;
  }

 private:
  const TProgram& prog;
  const TStack& initial;
  TRun run;
  bool started = false;
};

void CheckSame(TSession& session, TStraightRun& straight, const char* move) {
  int32_t n = session.Position();
  FUZZ_CHECK(0 <= n && n <= session.Total(), "after %s: position %d of %d", move, n,
             session.Total());
  const TRun& run = straight.At(n);
  FUZZ_CHECK(run.Lines() == n, "after %s: the straight run ends at %d, not %d", move, run.Lines(),
             n);
  const TStack& got = session.Stack();
  const TStack& want = run.Executor().stack;
  bool same = got.Count() == want.Count();
  for (int32_t i = 0; same && i < got.Count(); ++i) same = got[i] == want[i];
  FUZZ_CHECK(same, "after %s at %d: stack [%s], straight run [%s]", move, n, StackText(got).c_str(),
             StackText(want).c_str());
  FUZZ_CHECK(session.LastPc() == run.LastPc(), "after %s at %d: last pc %d, straight run %d", move,
             n, session.LastPc(), run.LastPc());
  TStop stop = n == session.Total() ? run.Stop() : TStop::kNone;
  FUZZ_CHECK(session.StopHere() == stop, "after %s at %d: stop %d, straight run %d", move, n,
             static_cast<int>(session.StopHere()), static_cast<int>(stop));
}

}  // namespace
}  // namespace skladar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace skladar;
  using namespace skladar::fuzz;
  TSplitInput first = SplitInput(data, size);
  TSplitInput second =
      SplitInput(reinterpret_cast<const uint8_t*>(first.stack.data()), first.stack.size());
  std::string_view program = first.program, stackFile = second.program, moves = second.stack;

  TSession session;
  if (!session.OpenStackFile(program, stackFile)) return 0;
  TStack initial;
  {
    TDiagnostic err;
    TReader reader(stackFile);
    FUZZ_CHECK(initial.ReadFrom(reader, &err), "the stack read by the session fails here");
  }
  TStraightRun straight(session.Program(), initial);
  CheckSame(session, straight, "opening");
  size_t count = 0;
  for (size_t i = 0; i < moves.size() && count < kMaxMoves; ++count) {
    auto byte = [&]() -> uint32_t {
      return i < moves.size() ? static_cast<unsigned char>(moves[i++]) : 0;
    };
    uint32_t op = byte();
    switch (op % 5) {
      case 0:
        session.Step();
        CheckSame(session, straight, "step");
        break;
      case 1:
        session.GoTo(session.Position() - 1);
        CheckSame(session, straight, "back");
        break;
      case 2: {
        // Positions anywhere, past both ends included.
        int32_t n = static_cast<int32_t>((byte() << 8 | byte()) % 10100) - 50;
        session.GoTo(n);
        CheckSame(session, straight, "go to");
        break;
      }
      default: {
        std::vector<int32_t> breakpoints;
        for (uint32_t k = 0, m = byte() % 4; k < m; ++k) {
          breakpoints.push_back(static_cast<int32_t>(byte() % 64));
        }
        session.Run(breakpoints, op % 5 == 3 ? 1 : -1);
        CheckSame(session, straight, op % 5 == 3 ? "run forward" : "run back");
        break;
      }
    }
  }
  return 0;
}
