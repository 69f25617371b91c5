/*
 * Shared steps of the programs, each going through env: reading a console line into a fixed field,
 * ending with a message and a prompt, and calling the run log.
 */
#include "common/program.h"

#include <cstdlib>

namespace hvn {

// When input has ended, the field is left unchanged and the result is false; otherwise the line is
// padded or cut to the field's width.
bool ProgramBase::accept(std::span<char> field) const {
  std::optional<std::string_view> line = read_line();
  if (!line) return false;
  assign_text(field, *line);
  return true;
}

void ProgramBase::end_process(std::string_view message, std::string_view prompt,
                              Text<1>& W_ACC, int status) const {
  show_line(message);
  show(prompt);
  accept(W_ACC.bytes);
  env->end_process(status);
  std::abort();  // never reached: no environment's end returns to the program
}

void ProgramBase::show_stop(const Stop& why) const {
  if (!why.text.empty()) show_line(why.before, why.text, why.status);
}

bool ProgramBase::call_run_log(LogArea& LOG_AREA, std::string_view mode,
                               std::string_view program_id, std::string_view message) const {
  // Spaces first, so that no bytes from an earlier call remain.
  fill_spaces(LOG_AREA);
  LOG_AREA.LOG_MODE = mode;
  LOG_AREA.LOG_MSG1 = program_id;
  LOG_AREA.LOG_MSG2 = message;
  env->call_run_log(LOG_AREA);
  // Only "NG" counts as failure; "OK" or any other status passes.
  return LOG_AREA.LOG_STATUS != "NG";
}

}  // namespace hvn
