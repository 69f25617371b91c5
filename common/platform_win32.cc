// The platform layer on Windows: the console in code page 932, bytes passed as they are.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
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

char g_load_error[512];  // why the last load_library failed

}  // namespace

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

// The folder in full, as the system names it: the wide calls take it whatever the ANSI
// code page could write of it.
wchar_t g_program_folder[32768];
std::size_t g_program_folder_length;

const char* program_folder() {
  // Shown in code page 932, the console's, which the programs set: a character it lacks
  // shows as '?'. A folder with a Japanese name then shows as it is on any system.
  static char folder[sizeof g_program_folder];
  if (folder[0] == '\0') {
    DWORD n = GetModuleFileNameW(nullptr, g_program_folder, 32767);
    std::size_t cut = n;
    while (cut > 0 && g_program_folder[cut - 1] != L'\\' && g_program_folder[cut - 1] != L'/') --cut;
    if (n == 0 || n >= 32767 || cut == 0) return nullptr;
    g_program_folder[cut] = L'\0';
    g_program_folder_length = cut;
    if (WideCharToMultiByte(932, 0, g_program_folder, -1, folder, sizeof folder, "?", nullptr) <= 0) {
      folder[0] = '\0';
      return nullptr;
    }
  }
  return folder;
}

namespace {

// `path` in full and wide: its beginning that is program_folder() becomes the folder's
// own name. Null when it does not fit.
const wchar_t* wide_path(const char* path) {
  static wchar_t wide[sizeof g_program_folder / sizeof(wchar_t) + MAX_PATH];
  std::size_t used = 0;
  const char* folder = program_folder();
  std::size_t length = folder == nullptr ? 0 : std::strlen(folder);
  if (length > 0 && std::strncmp(path, folder, length) == 0) {
    std::memcpy(wide, g_program_folder, g_program_folder_length * sizeof(wchar_t));
    used = g_program_folder_length;
    path += length;
  }
  int n = MultiByteToWideChar(932, 0, path, -1, wide + used,
                              static_cast<int>(sizeof wide / sizeof(wchar_t) - used));
  return n > 0 ? wide : nullptr;
}

}  // namespace

bool exists(const char* path) {
  const wchar_t* wide = wide_path(path);
  return wide != nullptr && GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES;
}

void* load_library(const char* path) {
  const wchar_t* wide = wide_path(path);
  HMODULE library = wide == nullptr ? nullptr : LoadLibraryW(wide);
  if (library == nullptr) {
    DWORD error = GetLastError();
    // The system's texts name the file as an insert ("%1 is not a valid ..."): give it.
    DWORD_PTR inserts[9];
    for (DWORD_PTR& insert : inserts) insert = reinterpret_cast<DWORD_PTR>(path);
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY, nullptr,
                             error, 0, g_load_error, sizeof g_load_error,
                             reinterpret_cast<va_list*>(inserts));
    // The system's text ends in a line end, which the caller's line has already.
    while (n > 0 && (g_load_error[n - 1] == '\r' || g_load_error[n - 1] == '\n' ||
                     g_load_error[n - 1] == ' '))
      --n;
    if (n == 0) n = std::snprintf(g_load_error, sizeof g_load_error, "error %lu", error);
    g_load_error[n] = '\0';
  }
  return reinterpret_cast<void*>(library);
}

const char* load_error() { return g_load_error; }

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
