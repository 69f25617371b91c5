/*
 * Serves a program run in-process: console writes go into a string, console reads come line by
 * line from a prepared string, run-log calls are recorded and answered "OK", relative paths
 * resolve against working_folder, and ending jumps back into run().
 */
#include "common/in_process.h"

#include "common/platform.h"

namespace hvn {

void InProcess::write_console(std::string_view bytes) {
  if (keep_console) console.append(bytes);
}

// A line ends at '\n' or at the end of input; a trailing '\r' is dropped and the line is cut to
// kConsoleLineMax. The view points into line_, so the next call replaces it. With input "1\n", the
// second call finds input_read_ at 2 and returns nullopt.
std::optional<std::string_view> InProcess::read_console_line() {
  if (input_read_ >= input.size()) return std::nullopt;
  std::size_t end = input.find('\n', input_read_);
  if (end == std::string::npos) end = input.size();
  line_ = input.substr(input_read_, end - input_read_);
  input_read_ = end + 1;
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  if (line_.size() > kConsoleLineMax) line_.resize(kConsoleLineMax);
  return line_;
}

void InProcess::call_run_log(LogArea& LOG_AREA) {
  // Bytes 5 to 74 skip the 5-byte LOG_MODE and keep LOG_MSG1 and LOG_MSG2.
  if (keep_run_log) run_log.append(text_of(LOG_AREA).substr(5, 70)).push_back('\n');
  LOG_AREA.LOG_STATUS = "OK";
}

std::FILE* InProcess::open_file(const char* path, const char* mode) {
  bool writes = mode[0] == 'w' || mode[0] == 'a';
  // A mode starting with 'r', "r+" included, is not counted as a write here.
  if (discard_outputs && writes) return platform::open_file(platform::kNullDevice, mode);
  if (working_folder.empty()) return platform::open_file(path, mode);
  // A program's paths are relative ones; the platform reads a backslash in them.
  path_.assign(working_folder).append("/").append(path);
  return platform::open_file(path_.c_str(), mode);
}

void InProcess::end_process(int status) {
  status_ = status;
  // Jumps back to the setjmp in run(), which returns status_.
  std::longjmp(ended_, 1);
}

}  // namespace hvn
