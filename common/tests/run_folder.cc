/*
 * Implements RunFolder and the byte helpers of the end-to-end tests. The constructor makes a
 * temporary root holding data/ and work/, the destructor removes it all, and every relative path
 * resolves under work/. program builds the executable's path from environment variables, runs it
 * directly or under a prefix command, and converts line ends when HVN_LINE_END is crlf. run forks,
 * feeds a file as standard input, gathers standard output and standard error in one console file,
 * runs in work/, and polls under a 60-second deadline. The remaining helpers pad text, check
 * time-stamp shapes, strip stamps, print hex, and read or write whole files.
 */
#include "common/tests/run_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <ctime>

#include "common/platform.h"

namespace fs = std::filesystem;

namespace hvn::test {

namespace {

// <chrono> cannot be compiled for Shift-JIS literals (it holds a micro sign), hence ctime.
constexpr std::time_t kTimeoutSeconds = 60;

// An unset variable and an empty one both give the fallback.
std::string env_or(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

// Programs built for Windows end their lines with CR LF on the console and in text-line
// files (the .txt files they write). The tests expect LF: every line end must be CR LF,
// and only then is it compared as LF.
bool crlf_line_ends() { return env_or("HVN_LINE_END", "lf") == "crlf"; }

// Drops the CR of each CR LF and reports any LF without a CR before it: "a\r\nb\n" gives "a\nb\n"
// and one failure at byte 4. A lone CR is kept.
std::string from_crlf(std::string_view what, std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
      ADD_FAILURE() << what << ": a line end without CR at byte " << i;
    out.push_back(bytes[i]);
  }
  return out;
}

// Adds a CR before each LF that lacks one, so CR LF input is unchanged: "a\nb\r\n" gives
// "a\r\nb\r\n".
std::string to_crlf(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out.push_back('\r');
    out.push_back(bytes[i]);
  }
  return out;
}

}  // namespace

RunFolder::RunFolder() {
  // mkdtemp replaces XXXXXX in place and creates the folder; without it no test can run, so a
  // failure aborts.
  std::string pattern = (fs::temp_directory_path() / "hvn-run-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  root_ = pattern;
  fs::create_directory(root_ + "/data");
  fs::create_directory(root_ + "/work");
}

RunFolder::~RunFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  fs::remove_all(root_, ignored);
}

std::string RunFolder::path(std::string_view relative) const {
  return root_ + "/work/" + std::string(relative);
}

void RunFolder::put(std::string_view relative, std::string_view bytes) const {
  write_file(path(relative), bytes);
}

std::string RunFolder::get(std::string_view relative) const {
  std::error_code ignored;
  if (!fs::is_regular_file(path(relative), ignored)) return "";  // not /dev/full, say
  std::string bytes = read_file(path(relative));
  // Only .txt files are converted from CR LF; other files come back as raw bytes.
  if (crlf_line_ends() && relative.ends_with(".txt")) return from_crlf(relative, bytes);
  return bytes;
}

bool RunFolder::exists(std::string_view relative) const {
  std::error_code ignored;
  // symlink_status makes a dangling link count as existing.
  return fs::exists(fs::symlink_status(path(relative), ignored));
}

void RunFolder::remove(std::string_view relative) const {
  std::error_code ignored;
  fs::remove_all(path(relative), ignored);
}

void RunFolder::make_dir(std::string_view relative) const {
  fs::create_directories(path(relative));
}

void RunFolder::link(std::string_view relative, const std::string& target) const {
  // create_symlink fails on an existing name, so the name is removed first and the link replaces
  // it.
  remove(relative);
  fs::create_symlink(target, path(relative));
}

RunResult RunFolder::program(std::string_view name, std::string_view input,
                             const std::string& folder,
                             const std::vector<std::string>& args) const {
  std::string executable = (folder.empty() ? bin_folder() : folder) + "/" + program_file(name);
  std::string prefix = program_prefix();
  std::vector<std::string> prefixed_args{executable};
  prefixed_args.insert(prefixed_args.end(), args.begin(), args.end());
  // With a prefix such as wine, the prefix runs with the executable as its first argument.
  auto start = [&](std::string_view in) {
    return prefix.empty() ? run(executable, in, args) : run(prefix, in, prefixed_args);
  };
  if (!crlf_line_ends()) return start(input);
  // The program gets CR LF input, and its console comes back as LF after every line end has been
  // checked.
  RunResult r = start(to_crlf(input));
  r.console = from_crlf("console of " + std::string(name), r.console);
  return r;
}

RunResult RunFolder::run(const std::string& executable, std::string_view input,
                         const std::vector<std::string>& args) const {
  // The input and console files sit in the root, outside work/, so they never appear among the
  // program's files.
  std::string in_path = root_ + "/.stdin";
  std::string out_path = root_ + "/.console";
  write_file(in_path, input);

  std::vector<std::string> argv_strings{executable};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  std::string work = path("");
  // Pending stdio output is flushed before the fork so that the child cannot print it a second
  // time.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(in_path.c_str(), O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit skips the parent's exit handlers and buffers in the child; status 127 marks a failed
    // setup or exec.
    if (in < 0 || out < 0 || chdir(work.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    // Standard output and standard error share one descriptor, so their bytes land in the file in
    // write order.
    dup2(out, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }

  int wstatus = 0;
  std::time_t deadline = std::time(nullptr) + kTimeoutSeconds;
  // Polls every 2 ms; past the deadline the child is killed and then reaped, so it leaves no
  // zombie.
  while (waitpid(pid, &wstatus, WNOHANG) == 0) {
    if (std::time(nullptr) > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      return {read_file(out_path) + "\n[timed out]", -1};
    }
    usleep(2000);
  }
  // A program ended by a signal reports -1, the same as a timeout.
  int status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return {read_file(out_path), status};
}

std::string bin_folder() { return env_or("HVN_BIN_DIR", HVN_DEFAULT_BIN_DIR); }

std::string program_file(std::string_view name) {
  return std::string(name) + env_or("HVN_PROGRAM_SUFFIX", "");
}

std::string library_file() {
  return "HVNL01" + env_or("HVN_LIBRARY_SUFFIX", platform::kLibrarySuffix);
}

std::string program_prefix() { return env_or("HVN_PROGRAM_PREFIX", ""); }

std::string padded(std::string_view text, std::size_t width, char fill) {
  std::string out(text.substr(0, width));
  out.resize(width, fill);
  return out;
}

bool stamped(std::string_view line) {
  const std::string_view shape = "99/99 99:99 ";
  if (line.size() < shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i)
    if (shape[i] == '9' ? line[i] < '0' || line[i] > '9' : line[i] != shape[i]) return false;
  return true;
}

std::string log_without_stamps(std::string_view log) {
  std::string out;
  while (!log.empty()) {
    std::size_t end = log.find('\n');
    std::string_view line = log.substr(0, end);
    // Drops the first 12 bytes of each line, so a line of 12 bytes or fewer becomes empty; a last
    // line without an LF gains none.
    out.append(line.size() > 12 ? line.substr(12) : line.substr(0, 0));
    if (end == std::string_view::npos) break;
    out.push_back('\n');
    log.remove_prefix(end + 1);
  }
  return out;
}

std::string hex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out.push_back(' ');
    // High nibble then low nibble: byte 0x8A becomes "8A".
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

std::string read_file(const std::string& path) {
  // Binary mode keeps CR bytes, which the CR LF checks need.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace hvn::test
