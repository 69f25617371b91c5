// End-to-end runs: a fresh gathering folder for each test, with the real programs run in
// it as the organiser runs them, and helpers to compare bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hvn::testing {

struct RunResult {
  std::string console;  // standard output and standard error together, in order
  int status;           // exit status; -1 when the program was killed or timed out
};

// <tmp>/kaiku.log, <tmp>/senku.log ... beside <tmp>/data/, and <tmp>/work/ as the
// working folder. Paths given to the helpers are relative to the working folder, as the
// programs spell them: "../kaiku.log", "../data/kaiku.dat".
class RunFolder {
 public:
  RunFolder();
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  std::string path(std::string_view relative) const;
  void put(std::string_view relative, std::string_view bytes) const;
  // The file's bytes; "" when it is missing or no regular file (a folder, /dev/full).
  std::string get(std::string_view relative) const;
  bool exists(std::string_view relative) const;
  void remove(std::string_view relative) const;  // a file, a link or a whole folder
  void make_dir(std::string_view relative) const;
  void link(std::string_view relative, const std::string& target) const;  // symbolic

  // Runs a built program (HVNR100, HVNR200, HVNR300) with `input` as its standard input.
  RunResult program(std::string_view name, std::string_view input = "") const;
  // Runs any executable in the working folder.
  RunResult run(const std::string& executable, std::string_view input = "",
                const std::vector<std::string>& args = {}) const;

 private:
  std::string root_;
};

// The environment can point the end-to-end tests at another build of the programs:
//   HVN_BIN_DIR         where the programs and HVNL01 are (default: this build's bin/)
//   HVN_PROGRAM_PREFIX  a command that runs them (wine, for the Windows build)
//   HVN_PROGRAM_SUFFIX  their file-name suffix (.exe)
//   HVN_LINE_END=crlf   their line end on the console and in the .txt files they write;
//                       the helpers then give the tests LF, having checked every CR LF
std::string bin_folder();
// The run log without the date and time of its lines (their first 12 bytes).
std::string log_without_stamps(std::string_view log);
// Bytes as hex pairs, for failure messages that must not show mojibake.
std::string hex(std::string_view bytes);
std::string read_file(const std::string& path);
void write_file(const std::string& path, std::string_view bytes);

}  // namespace hvn::testing
