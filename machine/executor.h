// SPDX-License-Identifier: MIT
// The executor: the state of a running program and its step.
#ifndef SKLADAR_MACHINE_EXECUTOR_H_
#define SKLADAR_MACHINE_EXECUTOR_H_

#include <cstddef>
#include <cstdint>

#include "machine/item.h"
#include "machine/limits.h"
#include "machine/stack.h"
#include "text/diagnostic.h"
#include "text/instruction.h"
#include "text/program.h"

namespace skladar {

// Where the items that an instruction changed came from, when it only moved items that were on
// the stack before it: the items from firstChanged up are, in order, the items of span[0] of the
// stack before the instruction, then those of span[1] (`spans` of them); any items above these
// are new. With no spans every changed item is new.
struct TMovedItems {
  struct TSpan {
    int32_t from = 0;  // the index of the first item in the stack before the instruction
    int32_t size = 0;
  };
  int32_t spans = 0;
  TSpan span[2];
};

// Runs a loaded program one instruction at a time against its working stack. It refers to the
// program without owning it, and keeps the diagnostic of an instruction that failed.
class TExecutor {
 public:
  TExecutor() = default;
  TExecutor(const TExecutor&) = delete;
  TExecutor& operator=(const TExecutor&) = delete;

  // Starts a run of `prog` at address 0 with no steps counted, on a working stack that holds the
  // items of `initial` with room for `headroom` more. The scratch stack gets the same capacity.
  // Every run starts here; tests give a smaller headroom to reach a full stack.
  void Start(const TProgram* prog, const TStack& initial, int32_t headroom = kStackHeadroom);

  // Executes the instruction at `pc`. Returns false without a diagnostic when `pc` lies past the
  // end of the program, and false with Failure() saying why when the instruction cannot be
  // executed; the state is then unchanged.
  bool Execute();

  // Executes one instruction and counts it when it succeeded.
  bool Step() {
    if (!Execute()) return false;
    ++steps;
    return true;
  }

  // Whether there is no instruction at `pc`: before Start, or at or past the end of the program.
  bool AtEnd() const {
    return prog == nullptr || pc < 0 || static_cast<size_t>(pc) >= prog->code.size();
  }

  // Why the last instruction that failed could not be executed: its message names the line of the
  // instruction. Empty (kNone) until one fails.
  const TDiagnostic& Failure() const { return failure; }
  // The work space of roll, as large as the working stack; callers only look at it.
  const TStack& Scratch() const { return scratch; }

  int32_t pc = -1;        // the address of the next instruction
  int32_t steps = 0;      // the instructions executed successfully
  bool markUsed = false;  // a mark instruction has been executed
  TStack stack;           // the working stack
  // What the last Execute changed, for a trace writer that keeps the text of the stack between
  // lines: the items below this index are those that stood there before it, so only the items
  // from min(firstChanged, count) up need formatting again. Start sets 0, an instruction that only
  // shrank the stack sets the new count, and a failed one sets the count, which it left as it was.
  // Every handler sets it through Succeed, SucceedMoving or Fail, nowhere else.
  int32_t firstChanged = 0;
  // Where the items from firstChanged up came from, when the last Execute moved them (exch, dup,
  // copy, index, roll); no spans otherwise. Set with firstChanged and only in the same places.
  TMovedItems moved;

 private:
  // The first step of Start: address 0, no steps counted, both stacks empty with room for
  // `capacity` items.
  void Init(const TProgram* prog, int32_t capacity);

  // Ends an instruction that succeeded and may have changed the items from index `changedFrom`
  // up: records that in firstChanged and goes on at `next`, the following address unless given.
  // Returns true.
  bool Succeed(int32_t changedFrom) { return Succeed(changedFrom, pc + 1); }
  bool Succeed(int32_t changedFrom, int32_t next) {
    firstChanged = changedFrom;
    moved.spans = 0;
    pc = next;
    return true;
  }
  // Ends an instruction that succeeded by moving items: the items from `changedFrom` up are now
  // the `size` items from index `from` of the stack before it, then the `size2` from `from2`.
  // Records that in firstChanged and moved, goes on at the following address and returns true.
  bool SucceedMoving(int32_t changedFrom, int32_t from, int32_t size, int32_t from2 = 0,
                     int32_t size2 = 0) {
    Succeed(changedFrom);
    moved.span[0] = {from, size};
    moved.span[1] = {from2, size2};
    moved.spans = size2 > 0 ? 2 : 1;
    return true;
  }
  // Ends an instruction on `line` that cannot be executed: makes Failure() the diagnostic of
  // `problem` with the message that `format` makes of the arguments (the line first), records that
  // nothing changed and returns false. The compiler checks the arguments against the format.
  bool Fail(TProblem problem, int32_t line, const char* format, ...)
      __attribute__((format(printf, 4, 5)));

  // The checks that several instructions make, each true when it holds; otherwise the instruction
  // fails with the message of the check, which names it by its display text. At least `needed`
  // items (1 or 2):
  bool HasItems(const TInstruction& inst, int32_t needed) {
    return stack.Count() >= needed || FailCheck(needed == 1 ? kOneItem : kTwoItems, inst);
  }
  // Room for one more item:
  bool HasRoom(const TInstruction& inst) {
    return stack.Count() < stack.MaxSize() || FailCheck(kRoom, inst);
  }
  // A number, not a mark, on top of a stack that is not empty:
  bool NumberOnTop(const TInstruction& inst) {
    return !stack[stack.Count() - 1].isMark || FailCheck(kNumberOnTop, inst);
  }
  // An argument `value` from 0 to `max`:
  bool ArgumentIn(const TInstruction& inst, int32_t value, int32_t max) {
    return (0 <= value && value <= max) || FailCheck(kArgument, inst);
  }
  // A mark on the stack; `mark` becomes the index of the topmost one:
  bool FindMark(const TInstruction& inst, int32_t& mark);

  enum TCheck { kOneItem, kTwoItems, kRoom, kNumberOnTop, kArgument, kMark };
  // Fails `inst` with the message of `check`.
  bool FailCheck(TCheck check, const TInstruction& inst);

  bool Exch(const TInstruction& inst);
  bool Dup(const TInstruction& inst);
  bool Pop(const TInstruction& inst);
  bool Copy(const TInstruction& inst);
  bool Index(const TInstruction& inst);
  bool Roll(const TInstruction& inst);
  bool Push(const TInstruction& inst);
  bool Jnz(const TInstruction& inst);
  bool Binary(const TInstruction& inst);
  bool Mark(const TInstruction& inst);
  bool CountToMark(const TInstruction& inst);
  bool ClearToMark(const TInstruction& inst);

  const TProgram* prog = nullptr;
  TDiagnostic failure;
  TStack scratch;  // work space for roll, as large as the working stack
};

}  // namespace skladar

#endif  // SKLADAR_MACHINE_EXECUTOR_H_
