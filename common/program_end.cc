/*
 * Ends every run: the prompted end waits for one line, then end_process(int) flushes the console
 * and exits through the set hook or std::exit.
 */
#include "common/program_end.h"

#include <cstdlib>

namespace hvn {

namespace {
ProcessEnd g_process_end = nullptr;
}  // namespace

void set_process_end(ProcessEnd end) { g_process_end = end; }

void end_process(std::string_view message, std::string_view prompt, Text<1>& W_ACC,
                 int status) {
  show_line(message);
  show(prompt);
  accept(W_ACC.bytes);
  end_process(status);
}

void end_process(int status) {
  // A lost console turns only a normal end into a failing status.
  if (!flush_console() && status == kNormalEnd) status = kConsoleLost;
  if (g_process_end != nullptr) g_process_end(status);
  std::exit(status);
}

}  // namespace hvn
