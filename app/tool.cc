#include "app/tool.h"

#include "app/trace_run.h"

namespace skladar {

int RunTool(int argc, char* const* argv, std::FILE* out, std::FILE* err) {
  if (argc < 2) {
    std::fputs("Uporaba: Skladar program.txt 123 456 mark 7 89 2\n", out);
    std::fputs(" -> izvede program.txt z zacetnim stanjem sklada\n", out);
    std::fputs("    [123, 456, mark, 7, 89, 2] (2 je na vrhu sklada).\n", out);
    std::fputs("Ali pa: Skladar program.txt @sklad.txt\n", out);
    std::fputs(" -> ce je niz z zacetnim stanjem sklada podan v datoteki sklad.txt\n", out);
    return 0;
  }
  RunTrace(argc, argv, out, err);
  return 0;
}

}  // namespace skladar
