// SPDX-License-Identifier: MIT
// The trace lines of a run, each made from the one before it.
#ifndef SKLADAR_ENGINE_TRACE_LINES_H_
#define SKLADAR_ENGINE_TRACE_LINES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/stack_text.h"
#include "machine/executor.h"
#include "machine/stack.h"
#include "text/program.h"

namespace skladar {

// Makes the trace lines of runs of one program exactly as TraceLine (trace_line.h) formats them:
// the columns of every address are formatted once, up front, and the text of the stack is kept
// from line to line (TStackText), so that a line costs the copying of its bytes and the
// formatting of the items whose value is new. It refers to the program without owning it.
class TTraceLines {
 public:
  explicit TTraceLines(const TProgram& prog);
  TTraceLines(const TTraceLines&) = delete;
  TTraceLines& operator=(const TTraceLines&) = delete;

  // Forgets the stack, so that the next line formats every item: before the first line of a run,
  // and for a line whose step does not follow that of the line before.
  void Clear() { stack.Clear(); }

  // Makes the line of the step that `steps` steps into the run executed the instruction at `pc`
  // and left `after`, and hands it to `append(const char* data, size_t size)` in a few pieces.
  // `firstChanged` and `moved` say what the step changed since the previous line, as the
  // executor tells them (TStackText::Update). Throws std::bad_alloc when memory runs out.
  template <typename Append>
  void Line(int32_t steps, int32_t pc, const TStack& after, int32_t firstChanged,
            const TMovedItems& moved, Append&& append) {
    stack.Update(after, firstChanged, moved);
    char head[16];
    append(head, Padded(head, steps));
    const std::string& column = columns[static_cast<size_t>(pc)];
    append(column.data(), column.size());
    char count[16];
    append(count, Count(count, after.Count()));
    std::string_view items = stack.Text();
    append(items.data(), items.size());
    append("\n", 1);
  }

 private:
  // Writes "%4d " of `steps` at `out` (room for 16) and returns its length.
  static size_t Padded(char* out, int32_t steps);
  // Writes " (%d)" of `count` at `out` (room for 16) and returns its length.
  static size_t Count(char* out, int32_t count);

  std::vector<std::string> columns;  // by address
  TStackText stack;
};

}  // namespace skladar

#endif  // SKLADAR_ENGINE_TRACE_LINES_H_
