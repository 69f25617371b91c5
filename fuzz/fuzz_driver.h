// What every fuzz target shares: one gathering folder for the whole fuzzing run, the
// input put into the file a program reads, and the program's whole run driven in-process
// without the console (closed by the fuzzer) or HVNL01 (a stand-in answering "OK").
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hvn::fuzz {

// Once per process: a fresh temporary gathering folder with data/, entered at work/ and
// removed when the process exits; standard input at its end, so that every prompt is
// answered at once; HVNL01 replaced.
void enter_gathering_folder();
// Writes `bytes` to `path` (relative to work/), replacing the file.
void put(const char* path, std::string_view bytes);
inline std::string_view bytes_of_input(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The end of a run driven by run_to_end: where end_process jumps instead of exiting.
extern std::jmp_buf g_run_ended;
extern int g_end_status;

// The program for one run, in its initial state, made anew in the same place each time:
// its pages stay mapped from one run to the next.
template <class Program>
Program& fresh_program() {
  static std::optional<Program> program;
  return program.emplace();
}

// Runs program.run() to its end, normal or abnormal, and returns the exit status it gave.
template <class Program>
int run_to_end(Program& program) {
  if (setjmp(g_run_ended) == 0) program.run();
  return g_end_status;
}

}  // namespace hvn::fuzz
