// Calls HVNL01 as any process may: loaded by path through the platform loader, one call
// per argument, the argument being the 77-byte LOG_AREA (padded with spaces). After each
// call the block as returned is appended, one per line, to ../blocks.txt.
#include <cstdio>

#include "common/field.h"
#include "common/log_area.h"
#include "common/platform.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  void* library = hvn::platform::load_library(argv[1]);
  hvn::platform::Entry entry = library ? hvn::platform::find_entry(library, "HVNL01") : nullptr;
  if (entry == nullptr) return 3;
  std::FILE* blocks = std::fopen("../blocks.txt", "wb");
  for (int i = 2; i < argc; ++i) {
    hvn::LogArea block;
    hvn::assign_text(hvn::bytes_of(block), argv[i]);
    entry(&block);
    std::fwrite(&block, 1, sizeof block, blocks);
    std::fputc('\n', blocks);
    std::fflush(blocks);
  }
  return 0;
}
