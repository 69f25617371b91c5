// HVNR300: the result listing run.
#include "common/platform.h"
#include "result/hvnr300.h"

int main() {
  hvn::platform::set_up(hvn::platform::Console::kShiftJis);
  static hvn::hvnr300::Hvnr300 program;  // its tables stay off the stack
  program.run();
}
