// SPDX-License-Identifier: MIT
#include "lsp/depth.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "machine/item.h"

namespace skladar::lsp {

namespace {

// What is known of one item near the top.
struct TItem {
  // kAny may be a number or a mark.
  enum TKind { kAny, kNumber, kMark } kind = kAny;
  bool valueKnown = false;  // a number whose value is known
  int32_t value = 0;
  // The value counts only when it is known, so two numbers of unknown value are equal.
  bool operator==(const TItem& o) const {
    return kind == o.kind && valueKnown == o.valueKnown && (!valueKnown || value == o.value);
  }
};

// The items near the top that are known, kept to a few.
constexpr size_t kTracked = 16;
// After this many changes of a point's state its depth counts as depending on the data.
constexpr int kWidenAfter = 8;

// The state at one point of the program. The depth and the tracked items are kept apart: `top` may
// be empty while the depth is known, as after a roll.
struct TState {
  TDepth depth;
  std::vector<TItem> top;  // the topmost last; items below them are unknown

  bool operator==(const TState& o) const {
    return depth.reached == o.depth.reached && depth.known == o.depth.known &&
           depth.lo == o.depth.lo && depth.hi == o.depth.hi && top == o.top;
  }

  // An empty `top` means that the next item is unknown, not that the stack is empty. Neither Pop
  // nor Push changes the depth; Apply does that with Move.
  TItem Pop() {
    if (top.empty()) return {};
    TItem t = top.back();
    top.pop_back();
    return t;
  }
  // Past kTracked items the deepest one is forgotten, which only loses knowledge.
  void Push(TItem item) {
    top.push_back(item);
    if (top.size() > kTracked) top.erase(top.begin());
  }
  void Move(int64_t by) {
    depth.lo += by;
    depth.hi += by;
  }
  void Unknown() {
    depth.known = false;
    top.clear();
  }
};

TItem Number(std::optional<int32_t> v) {
  TItem t;
  t.kind = TItem::kNumber;
  if (v) t.valueKnown = true, t.value = *v;
  return t;
}

// Keeps what holds on both paths: 3 and 5 give a number of unknown value, a number and a mark give
// kAny. Unequal items of the same kind can only be numbers.
TItem Join(const TItem& a, const TItem& b) {
  if (a == b) return a;
  if (a.kind == b.kind) return Number(std::nullopt);
  return {};
}

// A side not reached adds nothing. Depths 1 and 3 join to 1..3.
TState Join(const TState& a, const TState& b) {
  if (!a.depth.reached) return b;
  if (!b.depth.reached) return a;
  TState s;
  s.depth.reached = true;
  s.depth.known = a.depth.known && b.depth.known;
  // An unknown depth leaves lo and hi at 0 and `top` empty, so bounds that Move shifts around a
  // loop do not keep counting as a change.
  if (s.depth.known) {
    s.depth.lo = std::min(a.depth.lo, b.depth.lo);
    s.depth.hi = std::max(a.depth.hi, b.depth.hi);
    // The items are matched from the top down, since the two stacks may differ in depth; the
    // shorter list sets how many are kept.
    size_t n = std::min(a.top.size(), b.top.size());
    for (size_t i = n; i > 0; --i) {
      s.top.push_back(Join(a.top[a.top.size() - i], b.top[b.top.size() - i]));
    }
  }
  return s;
}

int32_t Wrap(uint32_t bits) { return FromBits(bits); }

// Applies `st` to `s`. Says whether the instruction must fail, and whether the run may jump and
// may go on to the next instruction.
TMustFail Apply(const TStatement& st, TState& s, bool& jump, bool& fall) {
  TMustFail fail = TMustFail::kNo;
  jump = false;
  fall = true;
  switch (st.opcode) {
    case opExch: {
      TItem b = s.Pop(), x = s.Pop();
      s.Push(b);
      s.Push(x);
      break;
    }
    case opDup: {
      TItem x = s.Pop();
      s.Push(x);
      s.Push(x);
      s.Move(1);
      break;
    }
    case opPop:
      s.Pop();
      s.Move(-1);
      break;
    case opCopy: {
      TItem k = s.Pop();
      if (k.kind == TItem::kMark) {
        fail = TMustFail::kMarkOperand;
      } else if (k.valueKnown && k.value < 0) {
        fail = TMustFail::kBadCount;
      } else if (k.valueKnown && s.depth.known) {
        // The count goes and that many copies come: with a count of 3 the depth grows by 2.
        s.Move(static_cast<int64_t>(k.value) - 1);
        size_t kk = static_cast<size_t>(k.value);
        if (kk <= s.top.size()) {
          // Copied out first, because Push changes `s.top` while the copies are being added.
          std::vector<TItem> copies(s.top.end() - static_cast<std::ptrdiff_t>(kk), s.top.end());
          for (const TItem& c : copies) s.Push(c);
        } else {
          // Some of the copied items are not tracked, so what now lies on top is unknown.
          s.top.clear();
        }
      } else {
        s.Unknown();
      }
      break;
    }
    // The count is replaced by the item that many places below the top, 0 being the top itself, so
    // the depth stays the same. An item beyond the tracked ones is pushed as kAny.
    case opIndex: {
      TItem k = s.Pop();
      if (k.kind == TItem::kMark) {
        fail = TMustFail::kMarkOperand;
      } else if (k.valueKnown && k.value < 0) {
        fail = TMustFail::kBadCount;
      } else if (k.valueKnown && static_cast<size_t>(k.value) < s.top.size()) {
        s.Push(s.top[s.top.size() - 1 - static_cast<size_t>(k.value)]);
      } else {
        s.Push({});
      }
      break;
    }
    case opRoll: {
      TItem j = s.Pop(), k = s.Pop();
      if (j.kind == TItem::kMark || k.kind == TItem::kMark) {
        fail = TMustFail::kMarkOperand;
      } else if (k.valueKnown && k.value < 0) {
        fail = TMustFail::kBadCount;
      } else {
        s.Move(-2);
        // The rotated items are not followed.
        s.top.clear();
      }
      break;
    }
    case opPush:
      s.Push(Number(st.number));
      s.Move(1);
      break;
    case opAdd:
    case opSub:
    case opMul:
    case opLt:
    case opLe:
    case opGt:
    case opGe:
    case opEq:
    case opNe: {
      TItem b = s.Pop(), x = s.Pop();
      bool marksAllowed = st.opcode == opEq || st.opcode == opNe;
      if (!marksAllowed && (b.kind == TItem::kMark || x.kind == TItem::kMark)) {
        fail = TMustFail::kMarkOperand;
        break;
      }
      std::optional<int32_t> r;
      // A mark needs no value to count as known, so eq and ne can be settled for a mark against a
      // number.
      bool bothKnown = x.kind != TItem::kAny && b.kind != TItem::kAny &&
                       (x.kind == TItem::kMark || x.valueKnown) &&
                       (b.kind == TItem::kMark || b.valueKnown);
      if (bothKnown) {
        // Unsigned arithmetic wraps around, where signed overflow would be undefined.
        uint32_t ua = static_cast<uint32_t>(x.value), ub = static_cast<uint32_t>(b.value);
        bool equal = x == b;
        switch (st.opcode) {
          case opAdd:
            r = Wrap(ua + ub);
            break;
          case opSub:
            r = Wrap(ua - ub);
            break;
          case opMul:
            r = Wrap(ua * ub);
            break;
          case opLt:
            r = x.value < b.value;
            break;
          case opLe:
            r = x.value <= b.value;
            break;
          case opGt:
            r = x.value > b.value;
            break;
          case opGe:
            r = x.value >= b.value;
            break;
          case opEq:
            r = equal;
            break;
          default:
            r = !equal;
            break;
        }
      }
      // Even with unknown operands the result is known to be a number, so a later instruction can
      // rely on its kind.
      s.Push(Number(r));
      s.Move(-1);
      break;
    }
    case opMark: {
      TItem m;
      m.kind = TItem::kMark;
      s.Push(m);
      s.Move(1);
      break;
    }
    case opCountToMark:
    case opClearToMark: {
      // The number of items above the nearest mark. With a mark, 4 and 7 on top it is 2:
      // counttomark pushes 2 and cleartomark removes 3 items. The search stops at a kAny item,
      // which may itself be a mark.
      std::optional<size_t> above;
      for (size_t i = s.top.size(); i > 0; --i) {
        const TItem& t = s.top[i - 1];
        if (t.kind == TItem::kMark) {
          above = s.top.size() - i;
          break;
        }
        if (t.kind == TItem::kAny) break;
      }
      if (st.opcode == opCountToMark) {
        s.Push(Number(above ? std::optional<int32_t>(static_cast<int32_t>(*above)) : std::nullopt));
        s.Move(1);
      } else if (above) {
        s.top.resize(s.top.size() - *above - 1);
        s.Move(-static_cast<int64_t>(*above) - 1);
      } else {
        // Without a known mark there is no telling how many items go.
        s.Unknown();
      }
      break;
    }
    case opJnz: {
      TItem x = s.Pop();
      s.Move(-1);
      // A known 0 only goes on, a mark or a known nonzero value only jumps, and anything else may
      // do both. With an undefined label and a nonzero value neither happens, and the path ends
      // here.
      bool zero = x.kind == TItem::kNumber && x.valueKnown && x.value == 0;
      bool nonzero = x.kind == TItem::kMark || (x.valueKnown && x.value != 0);
      jump = !zero && st.target >= 0;
      fall = !nonzero;
      break;
    }
    case opNone:
      break;
  }
  return fail;
}

}  // namespace

std::string TDepth::ToString() const {
  if (!reached) return "";
  if (!known) return "?";
  if (lo == hi) return std::to_string(lo);
  return std::to_string(lo) + ".." + std::to_string(hi);
}

// Works forward from the entry: `in[a]` joins the states of the paths found to reach `a`, and an
// instruction is queued again whenever its state changes. Once nothing changes, a second pass
// reads the results off the settled states.
TDepthAnalysis AnalyseDepth(const std::vector<TStatement>& code) {
  size_t n = code.size();
  std::vector<TState> in(n + 1);
  std::vector<int> changes(n + 1, 0);
  TDepthAnalysis result;
  result.before.resize(n);
  result.after.resize(n);
  result.fails.assign(n, TMustFail::kNo);
  if (n == 0) return result;
  // The run starts at depth 0 with `top` empty, as nothing is known of the entry stack's items.
  in[0].depth.reached = true;
  in[0].depth.known = true;
  std::deque<size_t> work{0};
  std::vector<bool> queued(n + 1, false);
  queued[0] = true;

  auto flow = [&](size_t to, const TState& s) {
    if (to >= n) return;
    TState joined = Join(in[to], s);
    // Stopping here when nothing new is learned is what lets the work list run empty.
    if (joined == in[to]) return;
    // A loop that pushes one item per turn would raise `hi` without end. From the ninth change on,
    // the first arrival included, moving bounds make the depth unknown.
    if (++changes[to] > kWidenAfter && joined.depth.known &&
        (joined.depth.lo != in[to].depth.lo || joined.depth.hi != in[to].depth.hi)) {
      joined.Unknown();
    }
    in[to] = joined;
    if (!queued[to]) {
      queued[to] = true;
      work.push_back(to);
    }
  };

  while (!work.empty()) {
    size_t a = work.front();
    work.pop_front();
    queued[a] = false;
    TState s = in[a];
    bool jump = false;
    bool fall = true;
    TMustFail fail = Apply(code[a], s, jump, fall);
    const TStatement& st = code[a];
    // Overwritten at each visit, because a wider state may show that the instruction need not
    // fail. A failing one passes no state on.
    result.fails[a] = fail;
    if (fail != TMustFail::kNo) continue;
    if (fall) flow(a + 1, s);
    if (jump) flow(static_cast<size_t>(st.target), s);
  }

  for (size_t a = 0; a < n; ++a) {
    result.before[a] = in[a].depth;
    // Unreached and failing instructions keep the default `after`, which counts as not reached.
    if (!in[a].depth.reached || result.fails[a] != TMustFail::kNo) continue;
    TState s = in[a];
    bool jump = false;
    bool fall = true;
    Apply(code[a], s, jump, fall);
    result.after[a] = s.depth;
  }
  return result;
}

}  // namespace skladar::lsp
