// What a program needs of the world besides its own blocks: the console, the run log
// library HVNL01, its files and the end of the process. Every program holds one: the
// real one, unless a driver that runs it in-process (the check report, a test, a fuzz
// target) hands it its own. Nothing here is set or restored process-wide.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string_view>

#include "common/console_line.h"
#include "common/log_area.h"

namespace hvn {

class Environment {
 public:
  // The process's own: the console is standard output and input through stdio, HVNL01 is
  // loaded from the program's own folder at the first call, files are the system's, and
  // the process ends with std::exit. What is shown is held until flush_console, a read of
  // the console or the end of the process writes it out; a call into HVNL01 passes it on
  // to stdout first, where HVNL01's own reports follow it.
  static Environment& real();

  // Shows bytes as they are, without line end; all of a program's output goes through
  // here, in the order shown.
  virtual void write_console(std::string_view bytes) = 0;
  // Writes out what was shown. False once any console write has failed.
  virtual bool flush_console() = 0;
  // One line without its line end (LF or CR LF), after writing out what was shown: at most
  // its first kConsoleLineMax bytes, the rest skipped. nullopt once the input has ended.
  // The view lasts until the next read.
  virtual std::optional<std::string_view> read_console_line() = 0;
  // Hands LOG_AREA to the entry HVNL01, which leaves its answer in LOG_STATUS. Whatever
  // HVNL01 shows comes after what the program showed before the call.
  virtual void call_run_log(LogArea& LOG_AREA) = 0;
  // Opens a file as std::fopen does, in binary mode; a backslash in `path` is a separator.
  // Null on failure, with errno set; a folder never opens.
  virtual std::FILE* open_file(const char* path, const char* mode) = 0;
  // Ends the run with `status`; never returns to the program.
  [[noreturn]] virtual void end_process(int status) = 0;

 protected:
  ~Environment() = default;
};

}  // namespace hvn
