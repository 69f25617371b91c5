#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "common/platform.h"

namespace hvn::platform {

const char kLineEnd[] = "\n";
const char kLibrarySuffix[] = ".so";

void write_console(std::span<const char> bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void flush_console() { std::fflush(stdout); }

std::optional<std::size_t> read_console_line(std::span<char> line) {
  std::size_t length = 0;
  int c;
  while ((c = std::getchar()) != EOF && c != '\n') {
    if (length < line.size()) line[length] = static_cast<char>(c);
    ++length;
  }
  if (c == EOF && length == 0) return std::nullopt;
  return length;
}

std::FILE* open_file(const char* path, const char* mode) {
  char native[PATH_MAX];
  std::size_t n = std::strlen(path);
  if (n >= sizeof native) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  for (std::size_t i = 0; i <= n; ++i) native[i] = path[i] == '\\' ? '/' : path[i];
  std::FILE* file = std::fopen(native, mode);
  // A folder opens here but not on Windows: refuse it at the open on both.
  struct stat info;
  if (file != nullptr && fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    errno = EISDIR;
    return nullptr;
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

const char* program_folder() {
  static char folder[PATH_MAX];
  if (folder[0] == '\0') {
    ssize_t n = readlink("/proc/self/exe", folder, sizeof folder - 1);
    if (n <= 0) return "./";
    folder[n] = '\0';
    char* slash = std::strrchr(folder, '/');
    slash[1] = '\0';
  }
  return folder;
}

void* load_library(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }

Entry find_entry(void* library, const char* entry) {
  return reinterpret_cast<Entry>(dlsym(library, entry));
}

LocalTime local_time() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

}  // namespace hvn::platform
