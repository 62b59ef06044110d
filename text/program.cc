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
#include <vector>

#include "base/input_file.h"
#include "text/ascii.h"
#include "text/diagnostic.h"
#include "text/reader.h"
#include "text/tokenizer.h"

namespace skladar {

namespace {

// Bytes past the limit are counted, to tell the size of a program that is too long, up to this
// bound: a stream still going there (such as /dev/zero) is refused with the size counted so far.
constexpr long long kMaxCountedBytes = 1LL << 30;

TDiagnostic TooLong(long long size) {
  return MakeDiagnostic(TProblem::kProgramTooLong, -1,
                        "Program je dolg %lld bytov, najve\xE8ja dovoljena dol\x9Eina pa je %d "
                        "bytov.\n",
                        size, kMaxProgramBytes);
}

// Reads the statements of a program text into a program and resolves its jumps. It stops at the
// first error, or with `all` goes on after each one; `errors` receives them.
class TParser {
 public:
  TParser(TProgram& prog, std::string_view text, bool all, std::vector<TDiagnostic>& errors)
      : prog(prog), reader(text), all(all), errors(errors) {}

  // Reads the statements; returns whether to go on to ResolveJumps.
  bool Parse();
  // Gives every jump its target.
  void ResolveJumps();

 private:
  // What reading a statement came to.
  enum class TRead {
    kStatement,  // it was read
    kEnd,        // the text has ended
    kError,      // an error, recorded; what follows up to white space is to be skipped
    kErrorHere,  // an error, recorded; reading can go on where it stands
  };
  TRead Statement();
  // The next token: the one held, or a new one. On a tokenizer error records it and returns false.
  bool Take(TToken& tok);
  // Records `d`, with `at` as its span, and returns `read`.
  TRead Report(TDiagnostic d, const TTextSpan& at, TRead read);
  // Records that `tok` stands where the program needs `expected`.
  TRead Unexpected(const TToken& tok, const char* expected);

  TProgram& prog;
  TReader reader;
  const bool all;
  std::vector<TDiagnostic>& errors;
  std::optional<TToken> held;  // the token that starts the next statement, read already
  // The jumps by address, with the span of their label.
  std::vector<std::pair<size_t, TTextSpan>> jumps;
};

bool TParser::Parse() {
  while (true) {
    TRead read = Statement();
    if (read == TRead::kEnd) return errors.empty() || all;
    if (read == TRead::kStatement) continue;
    if (!all) return false;
    if (read == TRead::kError) {
      int c;
      while ((c = reader.Get()) >= 0 && !IsSpace(c)) {
      }
      reader.Unget(c);
    }
  }
}

bool TParser::Take(TToken& tok) {
  if (held) {
    tok = std::move(*held);
    held.reset();
    return true;
  }
  TDiagnostic d;
  if (NextToken(reader, tok, &d)) return true;
  errors.push_back(std::move(d));
  return false;
}

TParser::TRead TParser::Report(TDiagnostic d, const TTextSpan& at, TRead read) {
  d.at = at;
  errors.push_back(std::move(d));
  return read;
}

TParser::TRead TParser::Unexpected(const TToken& tok, const char* expected) {
  return Report(MakeDiagnostic(TProblem::kUnexpectedToken, tok.line,
                               "Nepri\xE8"
                               "akovan \"%s\" v vrstici %d (pri\xE8"
                               "akoval bi %s).\n",
                               tok.ToString().c_str(), tok.line, expected),
                tok.Span(), TRead::kError);
}

TParser::TRead TParser::Statement() {
  TToken tok;
  TToken next;
  if (!Take(tok)) return TRead::kError;
  if (tok.kind == tkEof) return TRead::kEnd;
  if (tok.kind != tkName) return Unexpected(tok, "ukaz ali ime labele");
  if (!Take(next)) {
    // An instruction that takes nothing is whole even when what follows it is not.
    TOpcode op = FindOpcode(tok.text);
    if (all && op != opNone && OpInfo(op)->arg == argNone) {
      TInstruction inst;
      inst.opcode = op;
      inst.line = tok.line;
      prog.code.push_back(std::move(inst));
    }
    return TRead::kError;
  }

  if (next.kind == tkColon) {
    std::string key = LowerCase(tok.text);
    if (prog.labels.count(key) != 0) {
      return Report(
          MakeDiagnostic(TProblem::kDuplicateLabel, tok.line,
                         "Podvojena labela \"%s\" v vrstici %d.\n", tok.text.c_str(), tok.line),
          tok.Span(), TRead::kErrorHere);
    }
    int32_t address = static_cast<int32_t>(prog.code.size());
    prog.labels[key] = address;
    prog.labelAt[address] = key;
    return TRead::kStatement;
  }

  TInstruction inst;
  inst.opcode = FindOpcode(tok.text);
  if (inst.opcode == opNone) {
    // The token after the name starts the next statement unless it touches the name.
    bool apart = next.offset > tok.offset + tok.length;
    if (apart) held = std::move(next);
    return Report(
        MakeDiagnostic(TProblem::kUnknownInstruction, tok.line,
                       "Neznano ime ukaza: \"%s\" v vrstici %d.\n", tok.text.c_str(), tok.line),
        tok.Span(), apart ? TRead::kErrorHere : TRead::kError);
  }
  inst.line = tok.line;

  TArgKind arg = OpInfo(inst.opcode)->arg;
  if (arg == argNone) {
    held = std::move(next);
    prog.code.push_back(std::move(inst));
    return TRead::kStatement;
  }
  if (next.kind != tkOpen) return Unexpected(next, "\"(\"");
  if (!Take(next)) return TRead::kError;
  TTextSpan label;
  if (arg == argLabel) {
    if (next.kind != tkName) return Unexpected(next, "ime labele");
    inst.label = next.text;
    inst.target = -1;
    label = next.Span();
  } else {
    if (next.kind != tkNumber) return Unexpected(next, "celo \x9Atevilo");
    inst.number = next.number;
  }
  if (!Take(next)) return TRead::kError;
  if (next.kind != tkClose) return Unexpected(next, "\")\"");
  if (arg == argLabel) jumps.emplace_back(prog.code.size(), label);
  prog.code.push_back(std::move(inst));
  return TRead::kStatement;
}

void TParser::ResolveJumps() {
  for (const auto& [address, label] : jumps) {
    TInstruction& inst = prog.code[address];
    auto found = prog.labels.find(LowerCase(inst.label));
    if (found != prog.labels.end()) {
      inst.target = found->second;
      continue;
    }
    // The message names the line of the jnz; the span is that of the label.
    Report(MakeDiagnostic(TProblem::kUnknownLabel, inst.line,
                          "Napaka v vrstici %d: stavek se sklicuje na neznano labelo \"%s\".\n",
                          inst.line, inst.label.c_str()),
           label, TRead::kError);
    if (!all) return;
  }
}

}  // namespace

bool TProgram::Load(std::FILE* f, TDiagnostic* error) {
  code.clear();
  labels.clear();
  labelAt.clear();

  std::string text;
  TBoundedRead read = ReadBounded(f, kMaxProgramBytes, kMaxCountedBytes, text);
  if (read.failed) return false;  // not the end of the file: the caller reports the read error
  if (read.size > kMaxProgramBytes) {
    *error = TooLong(read.size);
    return false;
  }
  return LoadText(text, error);
}

bool TProgram::LoadText(std::string_view bytes, TDiagnostic* error) {
  std::vector<TDiagnostic> errors;
  if (Fill(bytes, false, errors)) return true;
  *error = std::move(errors.front());
  return false;
}

bool TProgram::LoadTextAll(std::string_view bytes, std::vector<TDiagnostic>* errors) {
  errors->clear();
  return Fill(bytes, true, *errors);
}

bool TProgram::Fill(std::string_view bytes, bool all, std::vector<TDiagnostic>& errors) {
  code.clear();
  labels.clear();
  labelAt.clear();
  if (bytes.size() > static_cast<size_t>(kMaxProgramBytes)) {
    errors.push_back(TooLong(static_cast<long long>(bytes.size())));
    return false;
  }
  TParser parser(*this, bytes, all, errors);
  if (parser.Parse()) parser.ResolveJumps();
  return errors.empty();
}

}  // namespace skladar
