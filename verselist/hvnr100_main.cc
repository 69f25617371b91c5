#include "common/platform.h"
#include "verselist/hvnr100.h"

int main() {
  hvn::platform::set_up(hvn::platform::Console::kShiftJis);
  static hvn::hvnr100::Hvnr100 program;  // static: the named blocks live for the whole run
  program.run();
}
