// SPDX-License-Identifier: MIT
#include "similar/normalize.h"

#include <deque>
#include <map>

#include "text/diagnostic.h"
#include "text/program.h"

namespace skladar {

uint64_t TNormToken::Code() const {
  uint64_t code = static_cast<uint64_t>(kind) << 40;
  if (kind == TNormKind::kOp) {
    code |= static_cast<uint64_t>(opcode) << 33;
    if (opcode == opPush) code |= static_cast<uint32_t>(number);
  } else if (backward) {
    code |= uint64_t{1} << 32;
  }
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
        out(out) {
    RemovePairs();
  }

  // Emits everything that control reaches from `start`, then the targets met on the way.
  void WalkFrom(int32_t start) {
    pending.push_back(start);
    while (!pending.empty()) {
      int32_t a = Skip(pending.front());
      pending.pop_front();
      if (a >= n || !visited[a]) Walk(a);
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

  void Emit(TNormToken tok, bool joins) {
    tok.joinsPrevious = joins && !out.empty();
    lastLine = tok.lastLine;
    out.push_back(tok);
  }

  TNormToken Jump(TNormKind kind, int32_t target, int32_t first, int32_t last) {
    TNormToken tok;
    tok.kind = kind;
    tok.firstLine = first;
    tok.lastLine = last;
    if (target >= 0) {
      int32_t a = Skip(target);
      tok.label = Label(a);
      tok.backward = a < n && visited[a];
    }
    return tok;
  }

  void Walk(int32_t a) {
    bool joins = false;
    for (;;) {
      a = Skip(a);
      if (a >= n) {
        TNormToken end;
        end.kind = TNormKind::kEnd;
        end.firstLine = end.lastLine = lastLine;
        Emit(end, joins);
        return;
      }
      if (visited[a]) {
        Emit(Jump(TNormKind::kGoto, a, lastLine, lastLine), joins);
        return;
      }
      visited[a] = true;
      const TInstruction& ins = p.code[a];
      int32_t j = GotoJump(a);
      if (j >= 0) {
        visited[j] = true;
        int32_t target = p.code[j].target;
        if (target < 0 || (Skip(target) < n && visited[Skip(target)])) {
          Emit(Jump(TNormKind::kGoto, target, ins.line, p.code[j].line), joins);
          return;
        }
        lastLine = p.code[j].line;
        a = target;
        joins = false;
        continue;
      }
      if (ins.opcode == opJnz) {
        Emit(Jump(TNormKind::kJnz, ins.target, ins.line, ins.line), joins);
        if (ins.target >= 0) pending.push_back(ins.target);
      } else {
        TNormToken tok;
        tok.opcode = ins.opcode;
        tok.number = ins.number;
        tok.firstLine = tok.lastLine = ins.line;
        Emit(tok, joins);
      }
      joins = true;
      ++a;
    }
  }

  const TProgram& p;
  int32_t n;
  std::vector<bool> alive;
  std::vector<bool> visited;
  std::vector<TNormToken>& out;
  std::deque<int32_t> pending;
  std::map<int32_t, int32_t> numbers;
  int32_t lastLine = 0;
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
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case TNormKind::kOp: {
        const TOpInfo* info = OpInfo(t.opcode);
        for (const char* c = info != nullptr ? info->keyword : "???"; *c != '\0'; ++c) {
          out += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c + ('a' - 'A') : *c);
        }
        if (t.opcode == opPush) out += "(" + std::to_string(t.number) + ")";
        break;
      }
      case TNormKind::kJnz:
      case TNormKind::kGoto:
        out += t.kind == TNormKind::kJnz ? "jnz(" : "goto(";
        out += t.label > 0 ? "L" + std::to_string(t.label) : "?";
        out += ")";
        break;
      case TNormKind::kEnd:
        out += "end";
        break;
    }
  }
  return out;
}

}  // namespace skladar
