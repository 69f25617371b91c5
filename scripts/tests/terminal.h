// A script run on a pseudo-terminal, as the organiser runs it: what it shows is read as
// it comes, and an answer is typed only once its prompt has shown, so a prompt that
// never reaches the screen fails the test instead of being answered blind.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace hvn::scripts {

class Terminal {
 public:
  // Starts `argv` in `folder` with the environment of the tests plus `environment`
  // ("NAME=value" each). The terminal neither echoes what is typed nor turns LF into
  // CR LF, so what is shown is exactly what the script wrote.
  Terminal(const std::vector<std::string>& argv, const std::string& folder,
           const std::vector<std::string>& environment);
  ~Terminal();  // kills the script if it still runs
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Waits until `text` shows after what earlier waits found; false after a timeout or
  // once the script has ended without showing it.
  bool wait_for(std::string_view text);
  void type(std::string_view keys);
  // Reads what is left and returns the exit status; -1 when killed or timed out.
  int wait_exit();
  // Everything shown so far.
  const std::string& shown() const { return shown_; }

 private:
  bool read_more();  // false at the end of output or at the deadline

  int master_ = -1;
  pid_t pid_ = -1;
  std::string shown_;
  std::size_t found_ = 0;  // where the next wait_for starts looking
  bool ended_ = false;
};

}  // namespace hvn::scripts
