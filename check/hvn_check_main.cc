/*
 * Sets up a Shift-JIS console, then ends the process with run's exit status.
 */
#include "check/hvn_check.h"
#include "common/platform.h"

int main(int argc, char** argv) {
  hvn::platform::set_up(hvn::platform::Console::kShiftJis);
  hvn::Environment& env = hvn::Environment::real();
  env.end_process(hvn::check::run(argc, argv, env));
}
