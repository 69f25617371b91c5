// A stand-in for HVNL01 that writes nothing but shows each call on the console as
// <MODE>, so that a test sees where the calls fall among the program's console lines.
// It answers "OK", or "NG" to the mode named in the environment variable HVN_MARKER_NG.
#include <cstdlib>

#include "common/program.h"
#include "common/log_area.h"
#include "runlog/hvnl01.h"

int HVNL01(void* log_area) {
  auto& LOG_AREA = *static_cast<hvn::LogArea*>(log_area);
  hvn::ProgramBase marker;
  marker.show("<", LOG_AREA.LOG_MODE, ">");
  marker.env->flush_console();  // as HVNL01 does: shown before it returns
  const char* ng = std::getenv("HVN_MARKER_NG");
  LOG_AREA.LOG_STATUS = ng != nullptr && LOG_AREA.LOG_MODE == ng ? "NG" : "OK";
  return 0;
}
