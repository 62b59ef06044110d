// The process entry: the usage text, the version, or the trace run.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "app/trace_run.h"

namespace {

void PrintUsage() {
  std::printf("Uporaba: Skladar program.txt 123 456 mark 7 89 2\n");
  std::printf(" -> izvede program.txt z zacetnim stanjem sklada\n");
  std::printf("    [123, 456, mark, 7, 89, 2] (2 je na vrhu sklada).\n");
  std::printf("Ali pa: Skladar program.txt @sklad.txt\n");
  std::printf(" -> ce je niz z zacetnim stanjem sklada podan v datoteki sklad.txt\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Alone, these two words are options; anywhere else, or as part of more arguments, a program
  // file may still be called so.
  if (argc < 2 || (argc == 2 && std::strcmp(argv[1], "--help") == 0)) {
    PrintUsage();
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("skladar %s\n", SKLADAR_VERSION);
    return 0;
  }
  try {
    skladar::RunTrace(argc, argv, stdout, stderr);
  } catch (const std::bad_alloc&) {
    // The trace lines written so far come first.
    std::fflush(stdout);
    std::fputs("Zmanjkalo je pomnilnika.\n", stderr);
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "Notranja napaka: %s\n", e.what());
  } catch (...) {
    std::fflush(stdout);
    std::fputs("Notranja napaka.\n", stderr);
  }
  return 0;
}
