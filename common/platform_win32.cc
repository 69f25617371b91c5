// The platform layer on Windows: the console in code page 932, bytes passed as they are.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstring>

#include "common/platform.h"

namespace hvn::platform {

namespace {

// Before main: the console shows and reads Shift-JIS, and no stream translates line
// ends (the programs write CR LF themselves and strip it when reading).
struct ConsoleSetup {
  ConsoleSetup() {
    SetConsoleOutputCP(932);
    SetConsoleCP(932);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
  }
} console_setup;

}  // namespace

const char kLineEnd[] = "\r\n";
const char kLibrarySuffix[] = ".dll";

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

// Windows takes the backslash as a separator: paths are used as spelled.
std::FILE* open_file(const char* path, const char* mode) { return std::fopen(path, mode); }

std::optional<std::size_t> read_some(std::FILE* file, std::span<char> bytes) {
  int n = _read(_fileno(file), bytes.data(), static_cast<unsigned>(bytes.size()));
  if (n < 0) return std::nullopt;
  return static_cast<std::size_t>(n);
}

const char* program_folder() {
  static char folder[MAX_PATH + 1];
  if (folder[0] == '\0') {
    DWORD n = GetModuleFileNameA(nullptr, folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return ".\\";
    char* cut = std::strrchr(folder, '\\');
    if (cut == nullptr) cut = std::strrchr(folder, '/');
    if (cut == nullptr) return ".\\";
    cut[1] = '\0';
  }
  return folder;
}

void* load_library(const char* path) { return reinterpret_cast<void*>(LoadLibraryA(path)); }

Entry find_entry(void* library, const char* entry) {
  FARPROC proc = GetProcAddress(static_cast<HMODULE>(library), entry);
  return reinterpret_cast<Entry>(reinterpret_cast<void*>(proc));
}

LocalTime local_time() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace hvn::platform
