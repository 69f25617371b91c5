#include "common/run_log_call.h"

#include <cstdio>

#include "common/console.h"
#include "common/program_end.h"

namespace hvn {

namespace {

platform::Entry g_entry = nullptr;

// Shows why HVNL01 cannot be had and ends the process at once: there is no run log to
// end a run with.
template <class... Pieces>
[[noreturn]] void stop(const Pieces&... pieces) {
  show_line(pieces...);
  end_process(kAbnormalEnd);
}

// HVNL01 is taken from beside the program only, never from the working folder or the
// system's search path, where any library of that name could lie.
platform::Entry load_run_log() {
  const char* folder = platform::program_folder();
  if (folder == nullptr) stop("MODULE HVNL01 NOT FOUND: PROGRAM FOLDER UNKNOWN");
  char path[4096];
  std::snprintf(path, sizeof path, "%sHVNL01%s", folder, platform::kLibrarySuffix);
  void* library = platform::load_library(path);
  if (library == nullptr && !platform::exists(path)) stop("MODULE HVNL01 NOT FOUND: ", path);
  if (library == nullptr)
    stop("MODULE HVNL01 CANNOT BE LOADED: ", path, ": ", platform::load_error());
  platform::Entry entry = platform::find_entry(library, "HVNL01");
  if (entry == nullptr) stop("ENTRY HVNL01 NOT FOUND IN ", path);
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
