// SPDX-License-Identifier: MIT
#include "app/tool.h"

#include <cstring>
#include <exception>
#include <new>

#include "app/trace_run.h"

namespace skladar {

namespace {

void PrintUsage(std::FILE* out) {
  std::fputs("Uporaba: Skladar program.txt 123 456 mark 7 89 2\n", out);
  std::fputs(" -> izvede program.txt z zacetnim stanjem sklada\n", out);
  std::fputs("    [123, 456, mark, 7, 89, 2] (2 je na vrhu sklada).\n", out);
  std::fputs("Ali pa: Skladar program.txt @sklad.txt\n", out);
  std::fputs(" -> ce je niz z zacetnim stanjem sklada podan v datoteki sklad.txt\n", out);
}

}  // namespace

int RunTool(int argc, char* const* argv, std::FILE* out, std::FILE* err, const char* version) {
  // Alone, these two words are options; anywhere else, or as part of more arguments, a program
  // file may still be called so.
  if (argc < 2 || (argc == 2 && std::strcmp(argv[1], "--help") == 0)) {
    PrintUsage(out);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fprintf(out, "skladar %s\n", version);
    return 0;
  }
  try {
    RunTrace(argc, argv, out, err);
  } catch (const std::bad_alloc&) {
    // The trace lines written so far come first.
    std::fflush(out);
    std::fputs("Zmanjkalo je pomnilnika.\n", err);
  } catch (const std::exception& e) {
    std::fflush(out);
    std::fprintf(err, "Notranja napaka: %s\n", e.what());
  } catch (...) {
    std::fflush(out);
    std::fputs("Notranja napaka.\n", err);
  }
  return 0;
}

}  // namespace skladar
