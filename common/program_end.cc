#include "common/program_end.h"

#include <cstdlib>

#include "common/console.h"
#include "common/platform.h"

namespace hvn {

void end_process(std::string_view message, std::string_view prompt, Text<1>& W_ACC,
                 int status) {
  show_line(message);
  show(prompt);
  accept(W_ACC.bytes);
  platform::flush_console();
  std::exit(status);
}

}  // namespace hvn
