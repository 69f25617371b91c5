// End-to-end runs: a fresh gathering folder for each test, with the real programs run in
// it as the organiser runs them, and helpers to compare bytes.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace hvn::test {

struct RunResult {
  std::string console;  // standard output and standard error together, in order
  int status;           // exit status; -1 when the program was killed or timed out
};

// <tmp>/kaiku.log, <tmp>/senku.log ... beside <tmp>/data/, and <tmp>/work/ as the
// working folder: of the programs it runs, and, as path(""), of a program run in-process
// (InProcess::working_folder). Paths given to the helpers are relative to the working
// folder, as the programs spell them: "../kaiku.log", "../data/kaiku.dat".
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

  // Runs a built program (HVNR100, HVNR200, HVNR300, hvn_check) with `input` as its
  // standard input and `args` as its arguments, from `folder` (a copy elsewhere) or else
  // from bin_folder().
  RunResult program(std::string_view name, std::string_view input = "",
                    const std::string& folder = "",
                    const std::vector<std::string>& args = {}) const;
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
//   HVN_LIBRARY_SUFFIX  the file-name suffix of HVNL01 beside them (.dll)
std::string bin_folder();
std::string program_file(std::string_view name);  // HVNR100, or HVNR100.exe
std::string library_file();                       // HVNL01.so, or HVNL01.dll
// The command that runs the programs; "" when they run directly. Faults that cannot be
// made under such a command are skipped, with the reason.
std::string program_prefix();

// Record `index` (from 0) of the bytes of a record file, read into the program's own
// declaration of its record, `R`; what the file lacks of it keeps R's initial values.
template <class R>
R record_at(std::string_view file, std::size_t index) {
  R record;
  std::string_view bytes = file.substr(std::min(index * sizeof(R), file.size()));
  std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof(R)));
  return record;
}

// `text` cut or filled with `fill` to `width` bytes.
std::string padded(std::string_view text, std::size_t width, char fill = ' ');
// Whether `line` begins with a run-log time stamp: "MM/DD HH:MM ".
bool stamped(std::string_view line);
// The run log without the date and time of its lines (their first 12 bytes).
std::string log_without_stamps(std::string_view log);
// Bytes as hex pairs, for failure messages that must not show mojibake.
std::string hex(std::string_view bytes);
std::string read_file(const std::string& path);
void write_file(const std::string& path, std::string_view bytes);

#ifdef HVN_FIXTURES
// A file of the test folder's fixtures/, whose path its CMakeLists gives as HVN_FIXTURES.
inline std::string fixture(const std::string& name) {
  return read_file(HVN_FIXTURES "/" + name);
}
#endif

}  // namespace hvn::test
