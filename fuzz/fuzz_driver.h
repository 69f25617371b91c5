// What every fuzz target shares: one gathering folder for the whole fuzzing run, the
// input put into the file a program reads, and the program's whole run driven in-process
// in an environment of its own: no console, a stand-in for HVNL01 answering "OK".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/in_process.h"

namespace hvn::fuzz {

// Once per process: a fresh temporary gathering folder with data/ and work/, removed when
// the process exits. The process's working folder stays where it is.
void make_gathering_folder();
// Its work/, the folder every program run here works in.
const std::string& working_folder();
// Writes `bytes` to `path` (relative to work/, as the programs spell it), replacing the file.
void put(const char* path, std::string_view bytes);
inline std::string_view bytes_of_input(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The program for one run, in its initial state, made anew in the same place each time:
// its pages stay mapped from one run to the next.
template <class Program>
Program& fresh_program() {
  static std::optional<Program> program;
  return program.emplace();
}

// Runs program.run() to its end, normal or abnormal, and returns the exit status it gave.
// Every question finds the input ended.
template <class Program>
int run_to_end(Program& program) {
  InProcess env;
  env.working_folder = working_folder();
  env.keep_console = false;
  return env.run(program);
}

}  // namespace hvn::fuzz
