#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/platform.h"

namespace hvn::platform {

namespace {

char g_load_error[512];  // why the last load_library failed

// Opens `path` as open(2) does, but through a link at its own name only when this user
// made the link: no one else can make one this user owns, so a link another placed in a
// folder where the program works, for it to read or write where the link points, is
// refused (ELOOP). The link followed is the one checked, read by its descriptor.
int open_unless_strangers_link(const char* path, int flags, int depth) {
  int fd = open(path, flags | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0 || errno != ELOOP || depth == 8) return fd;
  int link = open(path, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (link < 0) return -1;
  struct stat info;
  char target[PATH_MAX];
  std::size_t folder = 0;  // a relative target is taken from the link's folder
  if (const char* slash = std::strrchr(path, '/'))
    folder = static_cast<std::size_t>(slash - path) + 1;
  ssize_t n = -1;
  if (fstat(link, &info) == 0 && S_ISLNK(info.st_mode) && info.st_uid == geteuid())
    n = readlinkat(link, "", target + folder, sizeof target - folder - 1);
  close(link);
  if (n < 0 || static_cast<std::size_t>(n) + folder >= sizeof target - 1) {
    errno = ELOOP;
    return -1;
  }
  target[folder + static_cast<std::size_t>(n)] = '\0';
  if (target[folder] == '/') return open_unless_strangers_link(target + folder, flags, depth + 1);
  std::memcpy(target, path, folder);
  return open_unless_strangers_link(target, flags, depth + 1);
}

}  // namespace

void set_up(Console /*console*/) {
  // Lowest number first: each open takes the lowest free one, the stream's own.
  for (int fd = 0; fd <= 2; ++fd)
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) open("/dev/null", O_RDONLY);
}

const char kLineEnd[] = "\n";
const char kNullDevice[] = "/dev/null";
const char kLibrarySuffix[] = ".so";

std::FILE* open_file(const char* path, const char* mode) {
  char native[PATH_MAX];
  std::size_t n = std::strlen(path);
  if (n >= sizeof native) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  for (std::size_t i = 0; i <= n; ++i) native[i] = path[i] == '\\' ? '/' : path[i];
  // As std::fopen opens for `mode`.
  int flags =
      mode[0] == 'r' ? O_RDONLY : O_WRONLY | O_CREAT | (mode[0] == 'a' ? O_APPEND : O_TRUNC);
  if (std::strchr(mode, '+') != nullptr) flags = (flags & ~O_WRONLY) | O_RDWR;
  int fd = open_unless_strangers_link(native, flags, 0);
  if (fd < 0) return nullptr;
  // A folder opens here but not on Windows: refuse it at the open on both.
  struct stat info;
  std::FILE* file = nullptr;
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
    errno = EISDIR;
  else
    file = fdopen(fd, mode);
  if (file == nullptr) {
    int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

std::optional<std::size_t> read_some(std::FILE* file, std::span<char> bytes) {
  ssize_t n;
  do {
    n = read(fileno(file), bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) return std::nullopt;
  return static_cast<std::size_t>(n);
}

bool write_through(std::FILE* file, std::span<const char> bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fileno(file), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

const char* program_folder() {
  static char folder[PATH_MAX];
  if (folder[0] == '\0') {
    ssize_t n = readlink("/proc/self/exe", folder, sizeof folder - 1);
    if (n <= 0) return nullptr;
    folder[n] = '\0';
    std::strrchr(folder, '/')[1] = '\0';  // the link is an absolute path
  }
  return folder;
}

const char* program_folder_utf8() { return program_folder(); }

bool exists(const char* path) {
  struct stat info;
  return stat(path, &info) == 0;
}

void* load_library(const char* path) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // The loader names the file first; the caller shows the path itself.
    const char* why = dlerror();
    if (why == nullptr) why = "";
    std::size_t n = std::strlen(path);
    if (std::strncmp(why, path, n) == 0 && std::strncmp(why + n, ": ", 2) == 0) why += n + 2;
    std::snprintf(g_load_error, sizeof g_load_error, "%s", why);
  }
  return library;
}

const char* load_error() { return g_load_error; }

Entry find_entry(void* library, const char* entry) {
  return reinterpret_cast<Entry>(dlsym(library, entry));
}

LocalTime local_time() {
  // The run log stamps every line, hundreds within a second: the time zone's rules are
  // worked through once for each second, not for each line.
  static std::time_t last = -1;
  static LocalTime local;
  std::time_t now = std::time(nullptr);
  if (now != last) {
    std::tm t{};
    localtime_r(&now, &t);
    local = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
    last = now;
  }
  return local;
}

}  // namespace hvn::platform
