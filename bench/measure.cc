// Runs one command once and prints its wall time and peak resident memory:
//   measure INPUT FOLDER COMMAND [ARGUMENTS...]
// runs COMMAND in FOLDER with INPUT as its standard input and its output thrown away,
// then prints "<wall microseconds> <peak resident KiB> <page faults> <processor
// microseconds>" and exits with its exit status (or 128 plus the signal that ended it).
// The processor's time, user and system, is the one to judge growth by on a busy machine:
// the wall time counts whatever else ran meanwhile.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {

std::int64_t now_microseconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t{t.tv_sec} * 1000000 + t.tv_nsec / 1000;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: measure INPUT FOLDER COMMAND [ARGUMENTS...]\n");
    return 2;
  }
  int input = open(argv[1], O_RDONLY);
  int output = open("/dev/null", O_WRONLY);
  if (input < 0 || output < 0) {
    std::perror("measure");
    return 2;
  }

  std::int64_t start = now_microseconds();
  pid_t child = fork();
  if (child == 0) {
    if (chdir(argv[2]) != 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0)
      _exit(127);
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) {
    std::perror("measure");
    return 2;
  }
  std::int64_t wall = now_microseconds() - start;

  // ru_maxrss is in KiB on Linux. It and the page faults cover this runner's pages up to
  // the exec as well, which is why the runner is kept small (and linked statically).
  auto microseconds = [](const timeval& t) { return std::int64_t{t.tv_sec} * 1000000 + t.tv_usec; };
  std::printf("%lld %ld %ld %lld\n", static_cast<long long>(wall), usage.ru_maxrss,
              usage.ru_minflt + usage.ru_majflt,
              static_cast<long long>(microseconds(usage.ru_utime) + microseconds(usage.ru_stime)));
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
