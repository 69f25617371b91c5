/*
 * Runs a program on a pseudo-terminal and drives it like a person at a keyboard. The constructor
 * opens the master side, then forks a child that starts its own session, opens the slave side as
 * its controlling terminal, and execs the program with the slave as stdin, stdout and stderr.
 * Output piles up in shown_ through read_more. wait_for searches shown_ from found_ onward, type
 * writes keys to the master, and wait_exit drains output until the terminal closes and then reaps
 * the child.
 */
#include "scripts/tests/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace hvn::scripts {


namespace {

// Each read_more call waits at most one minute; the deadline starts over on every call.
constexpr int kTimeoutMilliseconds = 60000;

long long now_milliseconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  // The monotonic clock keeps a clock change from moving deadlines; e.g. 3 s and 250000000 ns give
  // 3250.
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

Terminal::Terminal(const std::vector<std::string>& argv, const std::string& folder,
                   const std::vector<std::string>& environment) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) std::abort();
  std::string slave_name = ptsname(master_);
  pid_ = fork();
  if (pid_ == 0) {
    setsid();
    int slave = open(slave_name.c_str(), O_RDWR);  // the first terminal opened: controlling
    if (slave < 0 || chdir(folder.c_str()) != 0) _exit(127);
    termios mode;
    tcgetattr(slave, &mode);
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    mode.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    tcsetattr(slave, TCSANOW, &mode);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    close(slave);
    close(master_);
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execvp searches PATH, so argv[0] may be a bare "bash"; 127 reports a failed exec or set-up.
    execvp(args[0], args.data());
    _exit(127);
  }
}

Terminal::~Terminal() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(master_);
}

bool Terminal::read_more() {
  if (ended_) return false;
  long long deadline = now_milliseconds() + kTimeoutMilliseconds;
  for (;;) {
    long long left = deadline - now_milliseconds();
    if (left <= 0) return false;
    pollfd p{master_, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left));
    // An interrupted poll retries with what is left of the same deadline.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {  // EIO once every holder of the terminal has ended
      ended_ = true;
      return false;
    }
    shown_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
}

bool Terminal::wait_for(std::string_view text) {
  for (;;) {
    // Searching from found_ means a prompt shown twice takes two waits, one for each showing.
    std::size_t at = shown_.find(text, found_);
    if (at != std::string::npos) {
      found_ = at + text.size();
      return true;
    }
    if (!read_more()) return false;
  }
}

void Terminal::type(std::string_view keys) {
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::abort();
}

int Terminal::wait_exit() {
  while (read_more()) {
  }
  // ended_ still false means the deadline passed; pid_ is kept so the destructor kills and reaps.
  if (!ended_) return -1;  // the destructor kills it
  int status = 0;
  waitpid(pid_, &status, 0);
  // Clearing pid_ stops the destructor from signalling or waiting on a reaped process.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace hvn::scripts
