// SPDX-License-Identifier: MIT
// The trace of a run, written in large blocks.
#ifndef SKLADAR_ENGINE_TRACE_WRITER_H_
#define SKLADAR_ENGINE_TRACE_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "machine/stack.h"
#include "text/program.h"

namespace skladar {

// Writes the trace lines of one run of `prog` to `out`. It keeps the formatted text of the stack
// with the end of every item in it, so that a line re-formats only the items from the lowest one
// that the step changed; the columns of every address are formatted once, up front.
class TTraceWriter {
 public:
  TTraceWriter(const TProgram& prog, std::FILE* out);
  ~TTraceWriter() { Flush(); }

  TTraceWriter(const TTraceWriter&) = delete;
  TTraceWriter& operator=(const TTraceWriter&) = delete;

  // Formats the whole of `stack` afresh and reserves room for as many items as it can hold.
  void Start(const TStack& stack);

  // Writes the line of a step: `steps` and `pc` as they were before it, and `stack` after it, whose
  // items below `firstChanged` are those of the previous line.
  void Line(int32_t steps, int32_t pc, const TStack& stack, int32_t firstChanged);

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
  void Append(const std::string& text) { Append(text.data(), text.size()); }

  std::FILE* out;
  std::vector<std::string> columns;  // by address
  std::string stackText;             // " 1 mark -5": the items as the last line showed them
  std::vector<size_t> itemEnds;      // the end of item i in stackText
  std::vector<char> buffer;
  size_t used = 0;
  int error = 0;
};

}  // namespace skladar

#endif  // SKLADAR_ENGINE_TRACE_WRITER_H_
