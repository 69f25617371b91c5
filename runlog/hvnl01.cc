// HVNL01, the run log library: its one exported entry, called by name by the programs.
#include "runlog/hvnl01.h"

#include "runlog/run_log.h"

int HVNL01(void* log_area) {
  static hvn::RunLog run_log;  // kept from call to call while the library stays loaded
  run_log.call(*static_cast<hvn::LogArea*>(log_area));
  run_log.env->flush_console();  // its reports before whatever the caller shows next
  return 0;
}
