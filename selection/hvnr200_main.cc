/*
 * Sets up the platform with the Shift JIS console, then runs one Hvnr200 program.
 */
#include "common/platform.h"
#include "selection/hvnr200.h"

int main() {
  hvn::platform::set_up(hvn::platform::Console::kShiftJis);
  static hvn::hvnr200::Hvnr200 program;
  program.run();
}
