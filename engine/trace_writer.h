// SPDX-License-Identifier: MIT
// The trace of a run, written in large blocks.
#ifndef SKLADAR_ENGINE_TRACE_WRITER_H_
#define SKLADAR_ENGINE_TRACE_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/trace_lines.h"
#include "machine/executor.h"
#include "machine/stack.h"
#include "text/program.h"

namespace skladar {

// Writes the trace lines of one run of `prog` to `out` in blocks of a megabyte. Each line is made
// from the one before it (TTraceLines): the items that a step left alone or only moved are copied
// as bytes, and only those whose value is new are formatted.
class TTraceWriter {
 public:
  TTraceWriter(const TProgram& prog, std::FILE* out);
  ~TTraceWriter() { Flush(); }

  TTraceWriter(const TTraceWriter&) = delete;
  TTraceWriter& operator=(const TTraceWriter&) = delete;

  // Starts a run on `stack`: the next line formats every item.
  void Start(const TStack& stack);

  // Writes the line of a step: `steps` and `pc` as they were before it, and `stack` after it, whose
  // items below `firstChanged` are those of the previous line and whose next ones came from it as
  // `moved` says (the executor's firstChanged and moved; no spans: every item from there is new).
  void Line(int32_t steps, int32_t pc, const TStack& stack, int32_t firstChanged,
            const TMovedItems& moved = TMovedItems());

  // Writes out what is buffered.
  void Flush();

  // Writes out what is buffered and flushes `out`, so that whatever is written next to a shared
  // destination follows the lines so far. Returns false when writing the trace has failed.
  bool WriteOut();

  // Whether writing the trace has failed, now or earlier; lines after a failure are dropped.
  bool Failed() const { return error != 0; }
  // The system's error number of the write that failed, or 0.
  int Error() const { return error; }

 private:
  void Append(const char* data, size_t size);

  std::FILE* out;
  TTraceLines lines;
  std::vector<char> buffer;
  size_t used = 0;
  int error = 0;
};

}  // namespace skladar

#endif  // SKLADAR_ENGINE_TRACE_WRITER_H_
