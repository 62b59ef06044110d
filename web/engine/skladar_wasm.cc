// SPDX-License-Identifier: MIT
// The C functions that the JavaScript module calls: the tool, Grade and stepping sessions.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE 1  // fopencookie
#endif
#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/tool.h"
#include "engine/run.h"
#include "engine/session.h"
#include "grading/grade.h"
#include "machine/item.h"
#include "text/program.h"

namespace {

using skladar::TSession;
using skladar::TStackItem;
using skladar::TStop;

static_assert(sizeof(TStackItem) == 8 && offsetof(TStackItem, isMark) == 0 &&
                  offsetof(TStackItem, number) == 4,
              "the module reads stack items in place");

// Hands `size` bytes written to stream `fd` (1 the output, 2 the errors) to the module's sink, as
// a view of the module's memory that is valid for the length of the call.
// clang-format off
EM_JS(void, SkEmit, (int fd, const char* data, size_t size), {
  Module["skEmit"](fd, HEAPU8.subarray(data, data + size));
});
// clang-format on

ssize_t WriteOut(void*, const char* data, size_t size) {
  SkEmit(1, data, size);
  return static_cast<ssize_t>(size);
}

ssize_t WriteErr(void*, const char* data, size_t size) {
  SkEmit(2, data, size);
  return static_cast<ssize_t>(size);
}

// A stream whose every write goes straight to the module's sink.
std::FILE* SinkStream(bool errors) {
  cookie_io_functions_t io = {nullptr, errors ? WriteErr : WriteOut, nullptr, nullptr};
  std::FILE* f = fopencookie(nullptr, "w", io);
  if (f != nullptr) std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

// The state block that SkState fills: one int32 a field, in this order. This list is the block's
// one description: the struct below is made from it, and so is SkStateFields, the names in order,
// by which the JavaScript side reads the block.
//   step, total: the position in the trace and its length; pc, line: the instruction at the
//   position; lastPc, lastLine: the one executed last; changedFrom: the first stack item it
//   changed; stop: why the run stops here (StopCode); count, items: the stack's items (TStackItem)
//   in the module's memory; message, messageSize: the message at the position.
// clang-format off
#define SKLADAR_STATE_FIELDS(X) \
  X(step) X(total) X(pc) X(line) X(lastPc) X(lastLine) X(changedFrom) X(stop) \
  X(count) X(items) X(message) X(messageSize)
// clang-format on

struct TStateBlock {
#define SKLADAR_FIELD(name) int32_t name = 0;
  SKLADAR_STATE_FIELDS(SKLADAR_FIELD)
#undef SKLADAR_FIELD
};

#define SKLADAR_FIELD(name) #name " "
constexpr char kStateFields[] = SKLADAR_STATE_FIELDS(SKLADAR_FIELD);
#undef SKLADAR_FIELD
#define SKLADAR_FIELD(name) +1
static_assert(sizeof(TStateBlock) == sizeof(int32_t) * (0 SKLADAR_STATE_FIELDS(SKLADAR_FIELD)),
              "the module reads the state block as consecutive int32s");
#undef SKLADAR_FIELD

// A session with room for the answers that the module reads from memory.
struct TWasmSession {
  TSession session;
  TStateBlock state;
  std::string text;
};

int32_t StopCode(TStop stop) {
  switch (stop) {
    case TStop::kNone:
      return 0;
    case TStop::kEnded:
      return 1;
    case TStop::kFailed:
      return 2;
    case TStop::kStepLimit:
      return 3;
  }
  return 0;
}

int32_t LineOf(const TSession& s, int32_t pc) {
  const auto& code = s.Program().code;
  return pc >= 0 && static_cast<size_t>(pc) < code.size() ? code[static_cast<size_t>(pc)].line : -1;
}

}  // namespace

extern "C" {

// Runs the tool with `argc` arguments (argv[0] its name); what it prints goes to the sink.
EMSCRIPTEN_KEEPALIVE int SkTool(int argc, char** argv) {
  std::FILE* out = SinkStream(false);
  std::FILE* err = SinkStream(true);
  int status = 125;
  if (out != nullptr && err != nullptr)
    status = skladar::RunTool(argc, argv, out, err, SKLADAR_VERSION);
  if (out != nullptr) std::fclose(out);
  if (err != nullptr) std::fclose(err);
  return status;
}

// Grade with three file names; the score goes to `*score`.
EMSCRIPTEN_KEEPALIVE int SkGrade(const char* input, const char* submission, const char* report,
                                 int32_t* score) {
  return Grade(input, submission, report, 0, score) ? 1 : 0;
}

// Opens a session on `program` and either `argc` stack words (`file` null) or the stack file of
// `fileSize` bytes at `file`.
EMSCRIPTEN_KEEPALIVE TWasmSession* SkOpen(const char* program, size_t programSize, char** words,
                                          int argc, const char* file, size_t fileSize) {
  TWasmSession* s = new TWasmSession;
  std::string_view text(program, programSize);
  if (file != nullptr) {
    s->session.OpenStackFile(text, std::string_view(file, fileSize));
  } else {
    s->session.OpenWords(text, std::vector<std::string>(words, words + argc));
  }
  return s;
}

EMSCRIPTEN_KEEPALIVE void SkClose(TWasmSession* s) { delete s; }

EMSCRIPTEN_KEEPALIVE int SkLoaded(TWasmSession* s) { return s->session.Loaded() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int SkErrorLine(TWasmSession* s) { return s->session.ErrorLine(); }

// Where the offending token of a program that did not load stands: its line (`what` 0), its
// column as a byte offset in the line (1) or its length in bytes (2); -1 when there is none.
EMSCRIPTEN_KEEPALIVE int SkErrorAt(TWasmSession* s, int what) {
  std::optional<skladar::TTextSpan> at = s->session.ErrorAt();
  if (!at) return -1;
  return what == 0 ? at->line : what == 1 ? at->column : at->length;
}

// The bytes of the session's error stream; their count is the session's text size.
EMSCRIPTEN_KEEPALIVE const char* SkMessages(TWasmSession* s) {
  s->text = s->session.Messages();
  return s->text.data();
}

EMSCRIPTEN_KEEPALIVE size_t SkTextSize(TWasmSession* s) { return s->text.size(); }

// The instructions, one a line: "address line label text", the label "-" when there is none.
EMSCRIPTEN_KEEPALIVE const char* SkInstructions(TWasmSession* s) {
  const skladar::TProgram& prog = s->session.Program();
  s->text.clear();
  for (size_t pc = 0; pc < prog.code.size(); ++pc) {
    auto label = prog.labelAt.find(static_cast<int32_t>(pc));
    s->text += std::to_string(pc) + ' ' + std::to_string(prog.code[pc].line) + ' ' +
               (label == prog.labelAt.end() ? std::string("-") : label->second) + ' ' +
               prog.code[pc].ToString() + '\n';
  }
  return s->text.data();
}

EMSCRIPTEN_KEEPALIVE void SkStep(TWasmSession* s) { s->session.Step(); }

EMSCRIPTEN_KEEPALIVE void SkGoTo(TWasmSession* s, int32_t n) { s->session.GoTo(n); }

EMSCRIPTEN_KEEPALIVE void SkRun(TWasmSession* s, const int32_t* breakpoints, int count,
                                int direction) {
  s->session.Run(std::vector<int32_t>(breakpoints, breakpoints + count), direction);
}

// The names of the state block's fields in order, each followed by a space.
EMSCRIPTEN_KEEPALIVE const char* SkStateFields() { return kStateFields; }

// The state shown, in the session's state block (TStateBlock).
EMSCRIPTEN_KEEPALIVE const TStateBlock* SkState(TWasmSession* s) {
  const TSession& t = s->session;
  std::string_view message = t.MessageHere();
  TStateBlock& v = s->state;
  v.step = t.Position();
  v.total = t.Total();
  v.pc = t.PcAt(v.step);
  v.line = LineOf(t, v.pc);
  v.lastPc = t.LastPc();
  v.lastLine = LineOf(t, v.lastPc);
  v.changedFrom = t.ChangedFrom();
  v.stop = StopCode(t.StopHere());
  v.count = t.Stack().Count();
  v.items = static_cast<int32_t>(reinterpret_cast<uintptr_t>(t.Stack().Items()));
  v.message = static_cast<int32_t>(reinterpret_cast<uintptr_t>(message.data()));
  v.messageSize = static_cast<int32_t>(message.size());
  return &v;
}

// Trace line `n` with its line feed; its size is the session's text size.
EMSCRIPTEN_KEEPALIVE const char* SkLine(TWasmSession* s, int32_t n) {
  s->text = s->session.Line(n);
  return s->text.data();
}

// Writes the whole trace to the sink.
EMSCRIPTEN_KEEPALIVE void SkTrace(TWasmSession* s) {
  std::FILE* out = SinkStream(false);
  if (out == nullptr) return;
  s->session.WriteTrace(out);
  std::fclose(out);
}

}  // extern "C"
