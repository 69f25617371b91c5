// The environment of a program run in-process by a driver (the check report, a test, a
// fuzz target): its console kept in memory, its input given beforehand, a stand-in for
// HVNL01 that answers "OK", its files taken from the folder it works in, its outputs
// written or sent to the null device, and its end a return to the driver instead of the
// end of the process. Nothing of the process is changed, its working folder included.
//
//   InProcess env;
//   env.working_folder = "/tmp/gathering/work";  // "../senku.log" is /tmp/gathering's
//   env.input = "1\n";                // the log order, then the input ends
//   auto program = std::make_unique<hvnr200::Hvnr200>();
//   int status = env.run(*program);   // 0 normal end, 1 abnormal end
//
// The jump back from the end skips the program's steps without unwinding them: they keep
// no object with a destructor on the stack (their state lives in the program's blocks).
// The test in_process.steps_keep_no_destructor holds them to it; doc/developing.md says
// how the jump differs on Windows.
#pragma once

#include <csetjmp>
#include <string>
#include <string_view>

#include "common/environment.h"

namespace hvn {

class InProcess final : public Environment {
 public:
  // The folder the program works in: its paths ("../kaiku.log", "../data\\senku.dat") are
  // taken from here, as a process started here would take them. Empty: the process's own.
  std::string working_folder;
  std::string input;            // the console input, line by line; then it has ended
  bool keep_console = true;     // the console into `console`, or nowhere
  std::string console;
  bool keep_run_log = false;    // each run-log call's 70 bytes (LOG_MSG1, LOG_MSG2) into `run_log`
  std::string run_log;
  bool discard_outputs = false;  // files opened to write go to the null device

  // Runs program.run() with this environment to its end, normal or abnormal, and
  // returns the exit status it gave.
  template <class Program>
  int run(Program& program) {
    program.env = this;
    if (setjmp(ended_) == 0) program.run();
    return status_;
  }

  void write_console(std::string_view bytes) override;
  bool flush_console() override { return true; }
  std::optional<std::string_view> read_console_line() override;
  void call_run_log(LogArea& LOG_AREA) override;
  std::FILE* open_file(const char* path, const char* mode) override;
  [[noreturn]] void end_process(int status) override;

 private:
  std::jmp_buf ended_;
  int status_ = -1;
  std::size_t input_read_ = 0;
  std::string line_;
  // working_folder/path: a member, as every function a run passes through keeps no object
  // with a destructor on its stack.
  std::string path_;
};

}  // namespace hvn
