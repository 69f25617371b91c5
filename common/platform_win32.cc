// The platform layer on Windows: the console in code page 932, bytes passed as they are.
// The program's folder and the libraries loaded from it are platform_folder_win32.cc's.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "common/platform.h"

namespace hvn::platform {

void set_up(Console console) {
  if (console == Console::kAsItIs) return;
  // The programs write CR LF themselves and strip it when reading.
  SetConsoleOutputCP(932);
  SetConsoleCP(932);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
}

const char kLineEnd[] = "\r\n";
const char kNullDevice[] = "NUL";
const char kLibrarySuffix[] = ".dll";

// Windows takes the backslash as a separator: paths are used as spelled.
std::FILE* open_file(const char* path, const char* mode) { return std::fopen(path, mode); }

std::optional<std::size_t> read_some(std::FILE* file, std::span<char> bytes) {
  int n = _read(_fileno(file), bytes.data(), static_cast<unsigned>(bytes.size()));
  if (n < 0) return std::nullopt;
  return static_cast<std::size_t>(n);
}

bool write_through(std::FILE* file, std::span<const char> bytes) {
  while (!bytes.empty()) {
    int n = _write(_fileno(file), bytes.data(), static_cast<unsigned>(bytes.size()));
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

LocalTime local_time() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace hvn::platform
