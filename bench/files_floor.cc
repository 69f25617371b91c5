// Does to the files what a program's rules require of it, and nothing else: the floor a
// program is measured against beside cat.
//   files_floor [-r INPUT]... [-w OUTPUT BYTES]... [-l LOG LINES BYTES]
// reads each INPUT to its end as cat does; opens each OUTPUT new, emptying what the last
// run left there, and writes BYTES to it; opens LOG new and writes BYTES to it in LINES
// writes, one a line, as the run log must reach its file line by line. What is written
// is spaces: what it costs is the same whatever the bytes.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

std::array<char, 128 * 1024> buffer;  // cat's own reads are of 128 KiB
std::array<char, 64 * 1024> spaces;   // what is written

[[noreturn]] void fail(const char* what, const char* path) {
  std::fprintf(stderr, "files_floor: %s %s: %s\n", what, path, std::strerror(errno));
  std::exit(1);
}

void read_through(const char* path) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) fail("cannot open", path);
  ssize_t n;
  while ((n = read(fd, buffer.data(), buffer.size())) > 0) {
  }
  if (n < 0) fail("cannot read", path);
  close(fd);
}

// `bytes` in `pieces` writes, the remainder in the last.
void write_new(const char* path, std::size_t bytes, std::size_t pieces) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) fail("cannot open", path);
  std::size_t piece = std::max<std::size_t>(1, pieces > 0 ? bytes / pieces : bytes);
  for (std::size_t left = bytes; left > 0;) {
    std::size_t n = std::min(left < 2 * piece ? left : piece, spaces.size());
    if (write(fd, spaces.data(), n) != static_cast<ssize_t>(n)) fail("cannot write", path);
    left -= n;
  }
  if (close(fd) != 0) fail("cannot close", path);
}

std::size_t number(const char* text) {
  char* end;
  unsigned long long n = std::strtoull(text, &end, 10);
  if (*text == '\0' || *end != '\0') {
    std::fprintf(stderr, "files_floor: not a number: %s\n", text);
    std::exit(2);
  }
  return static_cast<std::size_t>(n);
}

}  // namespace

int main(int argc, char** argv) {
  spaces.fill(' ');
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    if (option == "-r" && i + 1 < argc) {
      read_through(argv[i + 1]);
      i += 1;
    } else if (option == "-w" && i + 2 < argc) {
      write_new(argv[i + 1], number(argv[i + 2]), 1);
      i += 2;
    } else if (option == "-l" && i + 3 < argc) {
      write_new(argv[i + 1], number(argv[i + 3]), number(argv[i + 2]));
      i += 3;
    } else {
      std::fprintf(stderr,
                   "usage: files_floor [-r INPUT]... [-w OUTPUT BYTES]... [-l LOG LINES BYTES]\n");
      return 2;
    }
  }
  return 0;
}
