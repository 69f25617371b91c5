// hvn_gather: the organiser's run of one gathering (gather/gather.h).
#include "common/platform.h"
#include "gather/gather.h"
#include "gather/system.h"

int main(int argc, char** argv) {
  hvn::platform::set_up(hvn::platform::Console::kAsItIs);
  bool own_window = hvn::system::owns_console_window();
  int status = hvn::gather::run(hvn::system::arguments(argc, argv), own_window);
  // A console window of its own closes with the program: the organiser reads it first.
  if (own_window) {
    hvn::system::write_out("\nEnter キーを押すと閉じます：");
    hvn::system::read_typed_line();
  }
  return status;
}
