// SPDX-License-Identifier: MIT
#include "engine/session.h"

#include <algorithm>

#include "engine/initial_stack.h"
#include "engine/trace.h"
#include "machine/item.h"
#include "text/reader.h"

namespace skladar {

namespace {

// The checkpoints between the start and the end may take this many times the memory of the
// working stack.
constexpr size_t kCheckpointBudget = 4;

}  // namespace

TSession::TSession() : cursor(new TRun), lines(new TRun) {}

TSession::~TSession() = default;

bool TSession::OpenWords(std::string_view program, const std::vector<std::string>& words) {
  return Open(program, &words, std::string_view());
}

bool TSession::OpenStackFile(std::string_view program, std::string_view stackFile) {
  return Open(program, nullptr, stackFile);
}

bool TSession::Open(std::string_view program, const std::vector<std::string>* words,
                    std::string_view stackFile) {
  loaded = false;
  messages.clear();
  loadError = TDiagnostic();
  programFailed = false;
  total = 0;
  pcs.clear();
  firstChanged.clear();
  finalPc = -1;
  checkpoints.reset();
  cursor.reset(new TRun);
  lines.reset(new TRun);
  linesStarted = false;
  lineText.reset();
  textAt = -1;
  lineSize = 0;

  // The order of the tool: the program first; the stack only for a program that loads.
  if (!prog.LoadText(program, &loadError)) {
    messages = loadError.message;
    programFailed = true;
    return false;
  }
  initial.Reset(0);
  bool stackRead;
  if (words != nullptr) {
    std::vector<std::string> copies(*words);
    std::vector<char*> argv;
    for (std::string& word : copies) argv.push_back(word.data());
    stackRead = StackFromWords(static_cast<int>(argv.size()), argv.data(), initial, &loadError);
  } else {
    stackRead = StackFromText(stackFile, initial, &loadError);
  }
  if (!stackRead) {
    messages = loadError.message;
    return false;
  }

  // The straight run, recording what every line needs and saving checkpoints on the way.
  TRun run;
  run.Start(&prog, initial);
  size_t stackBytes = static_cast<size_t>(initial.MaxSize()) * sizeof(TStackItem);
  checkpoints.reset(new TCheckpoints(kCheckpointBudget * stackBytes));
  checkpoints->Offer(run);
  while (run.Step()) {
    pcs.push_back(run.LastPc());
    firstChanged.push_back(run.Executor().firstChanged);
    checkpoints->Offer(run);
  }
  total = run.Lines();
  finalPc = run.Executor().AtEnd() ? -1 : run.Executor().pc;
  messages = run.Message().message;
  loaded = true;

  cursor->Start(&prog, initial);
  return true;
}

void TSession::Move(TRun& run, int32_t n) {
  n = std::max(0, std::min(n, total));
  int32_t at = run.Lines();
  if (n == at || !loaded) return;
  const TCheckpoint& from = checkpoints->Before(n);
  // Stepping on is cheaper than a restore when no checkpoint lies between here and there.
  if (n < at || from.Lines() > at) from.RestoreInto(run);
  while (run.Lines() < n) run.Step();
}

bool TSession::Step() {
  if (Position() >= total) return false;
  Move(*cursor, Position() + 1);
  return true;
}

void TSession::GoTo(int32_t n) { Move(*cursor, n); }

void TSession::Run(const std::vector<int32_t>& breakpoints, int direction) {
  std::vector<bool> isBreak(prog.code.size(), false);
  for (int32_t pc : breakpoints) {
    if (pc >= 0 && static_cast<size_t>(pc) < isBreak.size())
      isBreak[static_cast<size_t>(pc)] = true;
  }
  auto breaks = [&](int32_t n) {
    int32_t pc = PcAt(n);
    return pc >= 0 && isBreak[static_cast<size_t>(pc)];
  };
  int32_t n = Position();
  if (direction < 0) {
    do --n;
    while (n > 0 && !breaks(n));
  } else {
    do ++n;
    while (n < total && !breaks(n));
  }
  GoTo(n);
}

int32_t TSession::PcAt(int32_t n) const {
  if (!loaded || n < 0 || n > total) return -1;
  return n < total ? pcs[static_cast<size_t>(n)] : finalPc;
}

int32_t TSession::LastPc() const { return cursor->LastPc(); }

int32_t TSession::ChangedFrom() const {
  int32_t n = Position();
  return n == 0 ? 0 : firstChanged[static_cast<size_t>(n - 1)];
}

TStop TSession::StopHere() const {
  return loaded && Position() == total ? cursor->Stop() : TStop::kNone;
}

std::string_view TSession::MessageHere() const {
  if (StopHere() == TStop::kNone) return std::string_view();
  return messages;
}

std::string TSession::Line(int32_t n) {
  if (!loaded || n < 0 || n >= total) return std::string();
  // The run that lines are formatted from is made when the first line is asked for.
  if (!linesStarted) lines->Start(&prog, initial);
  linesStarted = true;
  if (!lineText) lineText.reset(new TTraceLines(prog));
  // The line after the one made last is made from it; any other formats its whole stack.
  if (textAt != n) lineText->Clear();
  Move(*lines, n + 1);
  textAt = -1;
  const TExecutor& ex = lines->Executor();
  std::string line;
  line.reserve(lineSize);  // most lines are about as long as the one before
  lineText->Line(n, pcs[static_cast<size_t>(n)], ex.stack, ex.firstChanged, ex.moved,
                 [&line](const char* data, size_t size) { line.append(data, size); });
  textAt = n + 1;
  lineSize = line.size();
  return line;
}

void TSession::WriteTrace(std::FILE* out) {
  if (!loaded) return;
  // The messages of this run are those of the first; they are known already.
  skladar::WriteTrace(prog, initial, out, TShowMessage());
}

}  // namespace skladar
