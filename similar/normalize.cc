// SPDX-License-Identifier: MIT
#include "similar/normalize.h"

#include <deque>
#include <map>

#include "text/diagnostic.h"
#include "text/program.h"

namespace skladar {

uint64_t TNormToken::Code() const {
  uint64_t code = static_cast<uint64_t>(kind) << 40 | static_cast<uint64_t>(opcode) << 32;
  if (kind == TNormKind::kOp && opcode == opPush) code |= static_cast<uint32_t>(number);
  return code;
}

namespace {

// Whether `second` right after `first` leaves the stack and the control as they were.
bool Cancels(const TInstruction& first, const TInstruction& second) {
  switch (first.opcode) {
    case opPush:
      return second.opcode == opPop || (second.opcode == opJnz && first.number == 0);
    case opDup:
      return second.opcode == opPop;
    case opExch:
      return second.opcode == opExch;
    case opMark:
      return second.opcode == opClearToMark;
    default:
      return false;
  }
}

// One walk of a loaded program after the do-nothing pairs are gone.
class TWalker {
 public:
  TWalker(const TProgram& program, std::vector<TNormToken>& out)
      : p(program),
        n(static_cast<int32_t>(program.code.size())),
        alive(n, true),
        visited(n, false),
        targeted(n + 1, false),
        out(out) {
    RemovePairs();
    for (int32_t i = 0; i < n; ++i) {
      const TInstruction& ins = program.code[i];
      if (alive[i] && ins.opcode == opJnz && ins.target >= 0) targeted[Skip(ins.target)] = true;
    }
  }

  // Emits everything that control reaches from `start`, then the targets met on the way.
  void WalkFrom(int32_t start) {
    pending.push_back(start);
    while (!pending.empty()) {
      int32_t a = Skip(pending.front());
      pending.pop_front();
      if (a < n && !visited[a]) Walk(a);
    }
  }

  // Whether the instruction at `a` is still there and not yet emitted.
  bool Unvisited(int32_t a) const { return alive[a] && !visited[a]; }

 private:
  void RemovePairs() {
    std::vector<int32_t> open;
    for (int32_t j = 0; j < n; ++j) {
      if (p.labelAt.count(j) > 0) open.clear();  // something may jump between the two
      if (!open.empty() && Cancels(p.code[open.back()], p.code[j])) {
        alive[open.back()] = false;
        alive[j] = false;
        open.pop_back();
      } else {
        open.push_back(j);
      }
    }
  }

  // The first instruction at or after `a` that is still there, or n.
  int32_t Skip(int32_t a) const {
    while (a < n && !alive[a]) ++a;
    return a;
  }

  // The canonical number of the place `a` (after Skip), given at its first mention.
  int32_t Label(int32_t a) {
    auto [it, inserted] = numbers.emplace(a, static_cast<int32_t>(numbers.size()) + 1);
    (void)inserted;
    return it->second;
  }

  // The address of the jnz that makes the push at `a` an unconditional jump, or -1.
  int32_t GotoJump(int32_t a) const {
    const TInstruction& push = p.code[a];
    if (push.opcode != opPush || push.number == 0) return -1;
    int32_t j = a + 1;
    while (j < n && !alive[j] && p.labelAt.count(j) == 0) ++j;
    if (j >= n || !alive[j] || p.labelAt.count(j) > 0 || p.code[j].opcode != opJnz) return -1;
    return j;
  }

  // Emits the chain of instructions that starts at `a`: it ends where control leaves the text's
  // order (an unconditional jump, the end, code already emitted) or falls into a place that some
  // jump goes to, so that the chains are the same whichever order the text puts them in.
  void Walk(int32_t a) {
    bool joins = false;
    for (;; joins = true) {
      a = Skip(a);
      if (a >= n || visited[a]) return;
      if (joins && targeted[a]) {
        Queue(a);
        return;
      }
      visited[a] = true;
      const TInstruction& ins = p.code[a];
      int32_t j = GotoJump(a);
      if (j >= 0) {
        visited[j] = true;
        if (p.code[j].target >= 0) Queue(p.code[j].target);
        return;
      }
      TNormToken tok;
      tok.opcode = ins.opcode;
      tok.number = ins.number;
      tok.firstLine = tok.lastLine = ins.line;
      if (ins.opcode == opJnz) {
        tok.kind = TNormKind::kJnz;
        if (ins.target >= 0) tok.label = Queue(ins.target);
      }
      tok.joinsPrevious = joins;
      out.push_back(tok);
      ++a;
    }
  }

  // Puts the place `a` on the list to walk and returns its canonical number.
  int32_t Queue(int32_t a) {
    a = Skip(a);
    pending.push_back(a);
    return Label(a);
  }

  const TProgram& p;
  int32_t n;
  std::vector<bool> alive;
  std::vector<bool> visited;
  std::vector<bool> targeted;  // some jump goes there
  std::vector<TNormToken>& out;
  std::deque<int32_t> pending;
  std::map<int32_t, int32_t> numbers;
};

}  // namespace

std::vector<TNormToken> Normalize(std::string_view text, bool* loaded) {
  TProgram program;
  std::vector<TDiagnostic> errors;
  bool ok = program.LoadTextAll(text, &errors);
  if (loaded != nullptr) *loaded = ok;
  std::vector<TNormToken> out;
  TWalker walker(program, out);
  walker.WalkFrom(0);
  if (!ok) {
    // Without a whole program nobody knows what is reached: keep what loaded.
    for (int32_t a = 0; a < static_cast<int32_t>(program.code.size()); ++a) {
      if (walker.Unvisited(a)) walker.WalkFrom(a);
    }
  }
  return out;
}

std::string NormalizedText(const std::vector<TNormToken>& tokens) {
  std::string out;
  for (const TNormToken& t : tokens) {
    if (!out.empty()) out += t.joinsPrevious ? " " : " | ";
    if (t.kind == TNormKind::kJnz) {
      out += t.label > 0 ? "jnz(L" + std::to_string(t.label) + ")" : "jnz(?)";
      continue;
    }
    for (const char* c = OpInfo(t.opcode) != nullptr ? OpInfo(t.opcode)->keyword : "???";
         *c != '\0'; ++c) {
      out += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c + ('a' - 'A') : *c);
    }
    if (t.opcode == opPush) out += "(" + std::to_string(t.number) + ")";
  }
  return out;
}

}  // namespace skladar
