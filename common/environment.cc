// The real environment: the process's console, HVNL01 from beside the program, the
// system's files, std::exit.
#include "common/environment.h"

#include <cstdlib>
#include <cstring>

#include "common/platform.h"
#include "common/program.h"

namespace hvn {

namespace {

class RealEnvironment final : public Environment {
 public:
  // What is shown is held here until the organiser must see it (a question, the end)
  // and then written out in one piece: on a terminal, a write of the system for each
  // line would be most of a run's system calls. Before each call into HVNL01 it is
  // passed on to stdout, which HVNL01 writes its own reports to, so that they follow it.
  void write_console(std::string_view bytes) override {
    if (bytes.empty()) return;  // an empty view may point nowhere
    if (bytes.size() > sizeof held_ - held_length_) {
      flush_console();
      if (bytes.size() > sizeof held_) {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        std::fflush(stdout);
        return;
      }
    }
    std::memcpy(held_ + held_length_, bytes.data(), bytes.size());
    held_length_ += bytes.size();
  }

  // With nothing held and nothing passed on since the last of these, stdout holds none
  // of the program's bytes: a failed write has shown in its error flag already.
  bool flush_console() override {
    if (held_length_ == 0 && !passed_on_) return !std::ferror(stdout);
    pass_on();
    passed_on_ = false;
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
  }

  std::optional<std::string_view> read_console_line() override {
    flush_console();
    std::size_t length = 0;
    int c;
    while ((c = std::getchar()) != EOF && c != '\n') {
      if (length < sizeof line_) line_[length] = static_cast<char>(c);
      ++length;
    }
    if (c == EOF && length == 0) return std::nullopt;
    std::size_t kept = length < sizeof line_ ? length : sizeof line_;
    if (kept == length && kept > 0 && line_[kept - 1] == '\r') --kept;
    if (kept > kConsoleLineMax) kept = kConsoleLineMax;
    return std::string_view(line_, kept);
  }

  void call_run_log(LogArea& LOG_AREA) override {
    if (entry_ == nullptr) entry_ = load_run_log();
    pass_on();
    entry_(&LOG_AREA);
  }

  std::FILE* open_file(const char* path, const char* mode) override {
    return platform::open_file(path, mode);
  }

  [[noreturn]] void end_process(int status) override {
    // The reports the organiser should have read are lost: never a normal end.
    if (!flush_console() && status == kNormalEnd) status = kConsoleLost;
    std::exit(status);
  }

 private:
  // Shows why HVNL01 cannot be had and ends the process at once: there is no run log to
  // end a run with, and so no abnormal-end message either.
  template <class... Pieces>
  [[noreturn]] void stop(const Pieces&... pieces) {
    (write_console(std::string_view(pieces)), ...);
    write_console(platform::kLineEnd);
    end_process(kAbnormalEnd);
  }

  // HVNL01 is taken from beside the program only, never from the working folder or the
  // system's search path, where any library of that name could lie.
  platform::Entry load_run_log() {
    const char* folder = platform::program_folder();
    if (folder == nullptr) stop("MODULE HVNL01 NOT FOUND: PROGRAM FOLDER UNKNOWN");
    char path[4096];
    std::snprintf(path, sizeof path, "%sHVNL01%s", folder, platform::kLibrarySuffix);
    void* library = platform::load_library(path);
    if (library == nullptr && !platform::exists(path)) stop("MODULE HVNL01 NOT FOUND: ", path);
    if (library == nullptr)
      stop("MODULE HVNL01 CANNOT BE LOADED: ", path, ": ", platform::load_error());
    platform::Entry entry = platform::find_entry(library, "HVNL01");
    if (entry == nullptr) stop("ENTRY HVNL01 NOT FOUND IN ", path);
    return entry;
  }

  // Into stdout's own buffer, where the next flush writes it out.
  void pass_on() {
    if (held_length_ == 0) return;
    std::fwrite(held_, 1, held_length_, stdout);
    held_length_ = 0;
    passed_on_ = true;
  }

  char held_[1024];  // a few lines: each call into HVNL01 passes them on
  std::size_t held_length_ = 0;
  bool passed_on_ = false;          // stdout may hold some of it
  char line_[kConsoleLineMax + 1];  // one more, to see a CR that ends a full line
  platform::Entry entry_ = nullptr;  // HVNL01, loaded at the first call, kept till the end
};

}  // namespace

Environment& Environment::real() {
  static RealEnvironment real;  // one thread: no lock (see the top CMakeLists)
  return real;
}

}  // namespace hvn
