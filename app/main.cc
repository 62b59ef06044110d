// The process entry: the usage text, or the trace run.
#include <cstdio>

#include "app/trace_run.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("Uporaba: Skladar program.txt 123 456 mark 7 89 2\n");
    std::printf(" -> izvede program.txt z zacetnim stanjem sklada\n");
    std::printf("    [123, 456, mark, 7, 89, 2] (2 je na vrhu sklada).\n");
    std::printf("Ali pa: Skladar program.txt @sklad.txt\n");
    std::printf(" -> ce je niz z zacetnim stanjem sklada podan v datoteki sklad.txt\n");
    return 0;
  }
  skladar::RunTrace(argc, argv, stdout, stderr);
  return 0;
}
