// A small program on the shared rules, run end to end by the tests:
//   probe accept   echoes each line read into a 3-byte field as [...], then ends normally
//   probe abend    ends abnormally at once
//   probe log      opens the run log through HVNL01 beside it, then ends normally
//   probe held     shows "a", reads a line, shows "b", opens the run log, then shows how
//                  many bytes its console (a file) held after each of these, and ends
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "common/program.h"

int main(int argc, char** argv) {
  using namespace hvn;
  platform::set_up(platform::Console::kShiftJis);
  std::string_view mode = argc > 1 ? argv[1] : "";
  ProgramBase probe;
  Text<1> W_ACC;
  if (mode == "accept") {
    Text<3> field;
    while (probe.accept(field.bytes)) probe.show_line("[", field, "]");
  } else if (mode == "abend") {
    probe.end_process("ABEND", kEnterPromptCapitalK, W_ACC, kAbnormalEnd);
  } else if (mode == "held") {
    auto reached = [] {
      struct stat console;
      return fstat(1, &console) == 0 ? std::to_string(console.st_size) : std::string("?");
    };
    Text<3> field;
    probe.show("a");
    std::string after_show = reached();
    probe.accept(field.bytes);
    std::string after_read = reached();
    probe.show("b");
    LogArea LOG_AREA;
    probe.call_run_log(LOG_AREA, kLogOpenNew, "PROBE   ");
    probe.show_line(" ", after_show, after_read, reached());
  } else if (mode == "log") {
    LogArea LOG_AREA;
    if (!probe.call_run_log(LOG_AREA, kLogOpenNew, "PROBE   "))
      probe.end_process("NG", "", W_ACC, 1);
  }
  probe.end_process("END", kEnterPrompt, W_ACC, kNormalEnd);
}
