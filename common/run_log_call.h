// The caller's side of the run log: every program fills LOG_AREA and calls HVNL01 the
// same way. HVNL01 is not linked in: the first call loads it by name from the program's
// own folder, and it stays loaded, its log file open, until the process ends.
#pragma once

#include <string_view>

#include "common/log_area.h"
#include "common/platform.h"

namespace hvn {

// Sets all of LOG_AREA to spaces, then LOG_MODE to `mode`, LOG_MSG1 to `program_id` and
// LOG_MSG2 to `message` (padded or cut to 62 bytes), and calls the entry HVNL01.
// Returns false when LOG_STATUS comes back "NG": the caller takes its abnormal end.
// When HVNL01 or its entry cannot be found, or HVNL01 is there but cannot be loaded,
// shows one line saying so (with the loader's reason for the last) and ends the process
// at once with status 1, without any abnormal-end message or prompt.
bool call_run_log(LogArea& LOG_AREA, std::string_view mode, std::string_view program_id,
                  std::string_view message = {});

// Puts a stand-in in place of HVNL01 (tests and fuzz targets drive programs in-process).
void use_run_log_entry(platform::Entry entry);

}  // namespace hvn
