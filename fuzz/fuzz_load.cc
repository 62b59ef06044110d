// SPDX-License-Identifier: MIT
// Loads arbitrary bytes as a program. A failed load gives exactly one message, the first of those
// that going on after every error gives; a successful one gives none, resolves every jump inside
// the program, and survives a round trip through the program text rebuilt from its instructions and
// labels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "machine/item.h"
#include "testing/temp_file.h"
#include "text/ascii.h"
#include "text/instruction.h"
#include "text/program.h"
#include "text/tokenizer.h"

namespace skladar::fuzz {
namespace {

// The number of lines of `text`: a carriage return, a line feed, or the two together end one.
int32_t LineCount(std::string_view text) {
  int32_t lines = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      ++lines;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      ++lines;
    }
  }
  return lines;
}

bool IsName(std::string_view name) {
  if (name.empty() || name.size() > static_cast<size_t>(kMaxNameLength)) return false;
  if (name[0] != '_' && !IsLetter(name[0])) return false;
  for (char c : name) {
    if (c != '_' && !IsLetter(c) && !IsDigit(c)) return false;
  }
  return true;
}

bool SameInstruction(const TInstruction& a, const TInstruction& b, bool compareLines) {
  if (a.opcode != b.opcode || (compareLines && a.line != b.line)) return false;
  if (a.opcode == opPush) return a.number == b.number;
  if (a.opcode == opJnz) return a.label == b.label && a.target == b.target;
  return true;
}

bool SameProgram(const TProgram& a, const TProgram& b, bool compareLines) {
  if (a.code.size() != b.code.size() || a.labels != b.labels || a.labelAt != b.labelAt)
    return false;
  for (size_t i = 0; i < a.code.size(); ++i) {
    if (!SameInstruction(a.code[i], b.code[i], compareLines)) return false;
  }
  return true;
}

struct TLoaded {
  bool ok;
  std::string messages;
};

TLoaded LoadText(TProgram& prog, std::string_view text) {
  TempFile in(text);
  TDiagnostic err;
  bool ok = prog.Load(in.get(), &err);
  return {ok, err.message};
}

// The invariants of a loaded program, checked against the text it came from.
void CheckLoaded(const TProgram& prog, std::string_view text) {
  const int32_t size = static_cast<int32_t>(prog.code.size());
  const int32_t lines = LineCount(text);
  int32_t lastLine = 1;
  for (int32_t ip = 0; ip < size; ++ip) {
    const TInstruction& inst = prog.code[static_cast<size_t>(ip)];
    FUZZ_CHECK(OpInfo(inst.opcode) != nullptr, "code %d at %d", inst.opcode, ip);
    FUZZ_CHECK(inst.ToString() != "???", "address %d", ip);
    FUZZ_CHECK(lastLine <= inst.line && inst.line <= lines, "address %d: line %d after %d of %d",
               ip, inst.line, lastLine, lines);
    lastLine = inst.line;
    if (inst.opcode != opJnz) continue;
    FUZZ_CHECK(0 <= inst.target && inst.target <= size, "jnz at %d targets %d of %d", ip,
               inst.target, size);
    FUZZ_CHECK(IsName(inst.label), "jnz at %d names \"%s\"", ip, Shown(inst.label).c_str());
    auto found = prog.labels.find(LowerCase(inst.label));
    FUZZ_CHECK(found != prog.labels.end() && found->second == inst.target,
               "jnz(%s) at %d does not target its label", Shown(inst.label).c_str(), ip);
  }
  for (const auto& [name, address] : prog.labels) {
    FUZZ_CHECK(IsName(name) && LowerCase(name) == name, "label \"%s\"", Shown(name).c_str());
    FUZZ_CHECK(0 <= address && address <= size, "label %s at %d of %d", name.c_str(), address,
               size);
    FUZZ_CHECK(prog.labelAt.count(address) == 1, "label %s at %d missing from labelAt",
               name.c_str(), address);
  }
  for (const auto& [address, name] : prog.labelAt) {
    auto found = prog.labels.find(name);
    FUZZ_CHECK(found != prog.labels.end() && found->second == address,
               "labelAt[%d] = \"%s\" is no label there", address, Shown(name).c_str());
  }
}

// The program as text again, one statement a line: the labels of every address before its
// instruction, the one that labelAt shows last, then the instruction as the trace shows it. The
// lines end in every kind of line break in turn, some after an empty comment.
std::string Rebuild(const TProgram& prog) {
  static const char* const kBreaks[] = {"\n", "\r\n", "\r", "%\n", "%\r\n", "%\r"};
  size_t lines = 0;
  auto statement = [&](std::string& text, const std::string& statement) {
    text += statement;
    text += kBreaks[lines++ % (sizeof kBreaks / sizeof kBreaks[0])];
  };
  const size_t size = prog.code.size();
  std::vector<std::vector<const std::string*>> earlierLabels(size + 1);
  for (const auto& [name, address] : prog.labels) {
    auto shown = prog.labelAt.find(address);
    if (shown == prog.labelAt.end() || name != shown->second) {
      earlierLabels[static_cast<size_t>(address)].push_back(&name);
    }
  }
  std::string text;
  for (size_t address = 0; address <= size; ++address) {
    for (const std::string* name : earlierLabels[address]) statement(text, *name + ":");
    auto shown = prog.labelAt.find(static_cast<int32_t>(address));
    if (shown != prog.labelAt.end()) statement(text, shown->second + ":");
    if (address < size) statement(text, prog.code[address].ToString());
  }
  return text;
}

std::string TooLongMessage(size_t size) {
  return "Program je dolg " + std::to_string(size) +
         " bytov, najve\xE8ja dovoljena dol\x9Eina pa je 10000 bytov.\n";
}

}  // namespace
}  // namespace skladar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace skladar;
  using namespace skladar::fuzz;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  // The program first holds another one, which the load must forget entirely.
  TProgram prog;
  FUZZ_CHECK(LoadText(prog, "old: push(7) Older: jnz(OLD) dup\n").ok, "the first program loads");
  TLoaded loaded = LoadText(prog, text);

  // Going on after every error finds the same first one, and only errors of one line each.
  std::vector<TDiagnostic> all;
  TProgram every;
  FUZZ_CHECK(every.LoadTextAll(text, &all) == loaded.ok, "LoadTextAll disagrees on success");
  FUZZ_CHECK(loaded.ok == all.empty() && (all.empty() || all.front().message == loaded.messages),
             "LoadTextAll's first error differs from \"%s\"", Shown(loaded.messages).c_str());
  for (const TDiagnostic& d : all) {
    FUZZ_CHECK(IsOneMessage(d.message), "LoadTextAll gave \"%s\"", Shown(d.message).c_str());
  }

  if (size > static_cast<size_t>(kMaxProgramBytes)) {
    FUZZ_CHECK(!loaded.ok, "%zu bytes loaded", size);
    FUZZ_CHECK(loaded.messages == TooLongMessage(size), "message \"%s\"",
               Shown(loaded.messages).c_str());
    return 0;
  }
  if (!loaded.ok) {
    FUZZ_CHECK(IsOneMessage(loaded.messages), "failed load printed \"%s\"",
               Shown(loaded.messages).c_str());
    return 0;
  }
  FUZZ_CHECK(loaded.messages.empty(), "successful load printed \"%s\"",
             Shown(loaded.messages).c_str());
  CheckLoaded(prog, text);

  TProgram fresh;
  FUZZ_CHECK(LoadText(fresh, text).ok, "the same text fails to load again");
  FUZZ_CHECK(SameProgram(prog, fresh, true), "a program loaded over another one differs");

  std::string rebuilt = Rebuild(prog);
  TProgram again;
  TLoaded reloaded = LoadText(again, rebuilt);
  if (rebuilt.size() > static_cast<size_t>(kMaxProgramBytes)) {
    FUZZ_CHECK(!reloaded.ok && reloaded.messages == TooLongMessage(rebuilt.size()),
               "rebuilt text of %zu bytes: \"%s\"", rebuilt.size(),
               Shown(reloaded.messages).c_str());
    return 0;
  }
  FUZZ_CHECK(reloaded.ok && reloaded.messages.empty(), "rebuilt text \"%s\" fails: \"%s\"",
             Shown(rebuilt).c_str(), Shown(reloaded.messages).c_str());
  FUZZ_CHECK(SameProgram(prog, again, false), "rebuilt text \"%s\" loads differently",
             Shown(rebuilt).c_str());
  // Every statement of the rebuilt text stands on a line of its own.
  std::vector<int32_t> labelsAt(again.code.size() + 1, 0);
  for (const auto& [name, address] : again.labels) ++labelsAt[static_cast<size_t>(address)];
  int32_t line = 1;
  for (size_t address = 0; address < again.code.size(); ++address) {
    line += labelsAt[address];
    FUZZ_CHECK(again.code[address].line == line, "rebuilt instruction %zu on line %d, not %d",
               address, again.code[address].line, line);
    ++line;
  }
  CheckLoaded(again, rebuilt);
  return 0;
}
