// SPDX-License-Identifier: MIT
// A stepping session: a program and an initial stack from memory, any step of their run on request.
#ifndef SKLADAR_ENGINE_SESSION_H_
#define SKLADAR_ENGINE_SESSION_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/checkpoints.h"
#include "engine/run.h"
#include "engine/trace_lines.h"
#include "machine/executor.h"
#include "machine/stack.h"
#include "text/diagnostic.h"
#include "text/program.h"

namespace skladar {

// Loads a program and an initial stack from bytes with the tool's messages, runs them once to the
// end while saving checkpoints, and then shows the state after any step, going there forward or
// back by replay. Positions count trace lines: position n is the state after the first n lines.
class TSession {
 public:
  TSession();
  ~TSession();
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  // Loads `program` and an initial stack made of the command-line `words` (the first the bottom),
  // runs it and goes to position 0. Returns Loaded().
  bool OpenWords(std::string_view program, const std::vector<std::string>& words);
  // The same with the initial stack read from the stack description `stackFile`.
  bool OpenStackFile(std::string_view program, std::string_view stackFile);

  // Whether the program and the stack loaded; if not, Messages() and LoadError() say why.
  bool Loaded() const { return loaded; }
  // Exactly what the tool prints on its error stream for the same input: the load message, or the
  // message that the run ends with, or nothing.
  const std::string& Messages() const { return messages; }
  // Why the program or the stack did not load (kNone when both did). Its span lies in the program
  // text when the program failed, otherwise in the stack description.
  const TDiagnostic& LoadError() const { return loadError; }
  // Whether the failure was the program's.
  bool ProgramFailed() const { return programFailed; }
  // The program line named by the program's load message, or -1 (also when the stack failed).
  int32_t ErrorLine() const { return programFailed ? loadError.line : -1; }
  // Where the offending token of the program stands; none when the message names no token or the
  // stack failed.
  std::optional<TTextSpan> ErrorAt() const { return programFailed ? loadError.at : std::nullopt; }
  // The loaded program (empty when it did not load).
  const TProgram& Program() const { return prog; }

  // The number of trace lines of the whole run.
  int32_t Total() const { return total; }
  // The position shown, 0 to Total().
  int32_t Position() const { return cursor->Lines(); }
  // Moves one position forward; false at the end.
  bool Step();
  // Moves to position `n`, clamped to 0 to Total().
  void GoTo(int32_t n);
  // Moves forward (`direction` 1) to the end, or back (-1) to position 0, stopping early at the
  // first position whose next instruction has its address in `breakpoints`; the position it starts
  // from does not count.
  void Run(const std::vector<int32_t>& breakpoints, int direction);

  // The address of the next instruction at position `n`, or -1 when the program has ended there. It
  // stays at an instruction that failed, and at the one that the step limit kept from running.
  int32_t PcAt(int32_t n) const;
  // The address of the instruction executed last, or -1 at position 0.
  int32_t LastPc() const;
  // The stack at the position shown.
  const TStack& Stack() const { return cursor->Executor().stack; }
  // The lowest stack index that the last step may have changed; 0 at position 0.
  int32_t ChangedFrom() const;
  // Why the run has stopped at the position shown: kNone before the last position.
  TStop StopHere() const;
  // The message printed at the position shown: the final one at the last position, else empty.
  std::string_view MessageHere() const;

  // Trace line `n` (0 to Total() - 1), with its line feed, exactly as the tool prints it.
  std::string Line(int32_t n);
  // Writes the whole trace to `out` exactly as the tool prints it.
  void WriteTrace(std::FILE* out);

  // The memory that the checkpoints hold, in bytes, and their spacing in steps.
  size_t CheckpointBytes() const { return checkpoints ? checkpoints->Bytes() : 0; }
  int32_t CheckpointSpacing() const { return checkpoints ? checkpoints->Spacing() : 0; }

 private:
  bool Open(std::string_view program, const std::vector<std::string>* words,
            std::string_view stackFile);
  // Moves `run` to position `n` by stepping or from a checkpoint.
  void Move(TRun& run, int32_t n);

  TProgram prog;
  TStack initial;
  bool loaded = false;
  std::string messages;
  TDiagnostic loadError;
  bool programFailed = false;
  int32_t total = 0;
  std::vector<int32_t> pcs;           // by line: the address executed
  std::vector<int32_t> firstChanged;  // by line: the lowest index that its step may have changed
  int32_t finalPc = -1;
  std::unique_ptr<TCheckpoints> checkpoints;
  std::unique_ptr<TRun> cursor;  // the position shown
  std::unique_ptr<TRun> lines;   // the position that Line formats from
  bool linesStarted = false;
  std::unique_ptr<TTraceLines> lineText;  // the text of the lines, kept from one to the next
  int32_t textAt = -1;                    // the position of `lines` that lineText shows, or -1
  size_t lineSize = 0;                    // the length of the line made last
};

}  // namespace skladar

#endif  // SKLADAR_ENGINE_SESSION_H_
