// SPDX-License-Identifier: MIT
#include "text/program.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "text/ascii.h"
#include "text/reader.h"
#include "text/tokenizer.h"

namespace skladar {

namespace {

// The size of a seekable stream, or nothing for a pipe or a terminal. Leaves the stream at its
// start when it can seek.
std::optional<long long> SeekSize(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return std::nullopt;
  long size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) return std::nullopt;
  return size;
}

// Bytes past the limit are counted, to tell the size of a program that is too long, up to this
// bound: a stream still going there (such as /dev/zero) is refused with the size counted so far.
constexpr long long kMaxCountedBytes = 1LL << 30;

// Reads `f` into `text` while it fits into the limit; bytes past the limit are only counted, up to
// kMaxCountedBytes. Returns the number of bytes counted, or -1 when a read failed.
long long ReadAtMostLimit(std::FILE* f, std::string& text) {
  char block[65536];
  long long total = 0;
  while (total < kMaxCountedBytes) {
    long long want = std::min(static_cast<long long>(sizeof block), kMaxCountedBytes - total);
    size_t n = std::fread(block, 1, static_cast<size_t>(want), f);
    if (n == 0) break;
    size_t room = total < kMaxProgramBytes ? static_cast<size_t>(kMaxProgramBytes - total) : 0;
    text.append(block, n < room ? n : room);
    total += static_cast<long long>(n);
  }
  return std::ferror(f) != 0 ? -1 : total;
}

bool PrintTooLong(std::FILE* err, long long size) {
  std::fprintf(err,
               "Program je dolg %lld bytov, najve\xE8ja dovoljena dol\x9Eina pa je %d bytov.\n",
               size, kMaxProgramBytes);
  return false;
}

// Prints that `tok` stands where the program needs `expected` and returns false.
bool Unexpected(const TToken& tok, const char* expected, std::FILE* err) {
  std::fprintf(err,
               "Nepri\xE8"
               "akovan \"%s\" v vrstici %d (pri\xE8"
               "akoval bi %s).\n",
               tok.ToString().c_str(), tok.line, expected);
  return false;
}

}  // namespace

bool TProgram::Load(std::FILE* f, std::FILE* err) {
  code.clear();
  labels.clear();
  labelAt.clear();

  // A file too long is refused before anything is read. A stream that cannot tell its size, or
  // outgrows the size it told, is counted to its end but held only up to the limit.
  std::optional<long long> size = SeekSize(f);
  if (size && *size > kMaxProgramBytes) return PrintTooLong(err, *size);
  std::string text;
  long long delivered = ReadAtMostLimit(f, text);
  if (delivered < 0) return false;  // not the end of the file: the caller reports the read error
  if (delivered > kMaxProgramBytes) return PrintTooLong(err, delivered);
  return LoadText(text, err);
}

bool TProgram::LoadText(std::string_view bytes, std::FILE* err) {
  code.clear();
  labels.clear();
  labelAt.clear();
  if (bytes.size() > static_cast<size_t>(kMaxProgramBytes)) {
    return PrintTooLong(err, static_cast<long long>(bytes.size()));
  }
  TReader reader(bytes);
  return Parse(reader, err) && ResolveJumps(err);
}

bool TProgram::Parse(TReader& reader, std::FILE* err) {
  TToken tok;
  TToken tok2;
  bool holding = false;  // tok2 holds the token that starts the next statement
  while (true) {
    if (holding) {
      tok = tok2;
      holding = false;
    } else if (!NextToken(reader, tok, err)) {
      return false;
    }
    if (tok.kind == tkEof) return true;
    if (tok.kind != tkName) return Unexpected(tok, "ukaz ali ime labele", err);
    if (!NextToken(reader, tok2, err)) return false;

    if (tok2.kind == tkColon) {
      std::string key = LowerCase(tok.text);
      if (labels.count(key) != 0) {
        std::fprintf(err, "Podvojena labela \"%s\" v vrstici %d.\n", tok.text.c_str(), tok.line);
        return false;
      }
      int32_t address = static_cast<int32_t>(code.size());
      labels[key] = address;
      labelAt[address] = key;
      continue;
    }

    TInstruction inst;
    inst.opcode = FindOpcode(tok.text);
    if (inst.opcode == opNone) {
      std::fprintf(err, "Neznano ime ukaza: \"%s\" v vrstici %d.\n", tok.text.c_str(), tok.line);
      return false;
    }
    inst.line = tok.line;

    TArgKind arg = OpInfo(inst.opcode)->arg;
    if (arg == argNone) {
      holding = true;
      code.push_back(std::move(inst));
      continue;
    }
    if (tok2.kind != tkOpen) return Unexpected(tok2, "\"(\"", err);
    if (!NextToken(reader, tok2, err)) return false;
    if (arg == argLabel) {
      if (tok2.kind != tkName) return Unexpected(tok2, "ime labele", err);
      inst.label = tok2.text;
      inst.target = -1;
    } else {
      if (tok2.kind != tkNumber) return Unexpected(tok2, "celo \x9Atevilo", err);
      inst.number = tok2.number;
    }
    if (!NextToken(reader, tok2, err)) return false;
    if (tok2.kind != tkClose) return Unexpected(tok2, "\")\"", err);
    code.push_back(std::move(inst));
  }
}

bool TProgram::ResolveJumps(std::FILE* err) {
  for (TInstruction& inst : code) {
    if (inst.opcode != opJnz) continue;
    auto found = labels.find(LowerCase(inst.label));
    if (found == labels.end()) {
      std::fprintf(err, "Napaka v vrstici %d: stavek se sklicuje na neznano labelo \"%s\".\n",
                   inst.line, inst.label.c_str());
      return false;
    }
    inst.target = found->second;
  }
  return true;
}

}  // namespace skladar
