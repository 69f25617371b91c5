#include "common/run_log_call.h"

#include <cstdio>

#include "common/console.h"
#include "common/program_end.h"

namespace hvn {

namespace {

platform::Entry g_entry = nullptr;

platform::Entry load_run_log() {
  char path[4096];
  std::snprintf(path, sizeof path, "%sHVNL01%s", platform::program_folder(),
                platform::kLibrarySuffix);
  void* library = platform::load_library(path);
  platform::Entry entry = library ? platform::find_entry(library, "HVNL01") : nullptr;
  if (entry == nullptr) {
    show_line(library ? "ENTRY HVNL01 NOT FOUND IN " : "MODULE HVNL01 NOT FOUND: ",
              std::string_view(path));
    end_process(1);
  }
  return entry;
}

}  // namespace

bool call_run_log(LogArea& LOG_AREA, std::string_view mode, std::string_view program_id,
                  std::string_view message) {
  if (g_entry == nullptr) g_entry = load_run_log();
  fill_spaces(LOG_AREA);
  LOG_AREA.LOG_MODE = mode;
  LOG_AREA.LOG_MSG1 = program_id;
  LOG_AREA.LOG_MSG2 = message;
  g_entry(&LOG_AREA);
  return LOG_AREA.LOG_STATUS != "NG";
}

void use_run_log_entry(platform::Entry entry) { g_entry = entry; }

}  // namespace hvn
