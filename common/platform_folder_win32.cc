// The platform layer on Windows, its part that the organiser's side shares: the
// running program's folder by its wide name, and the libraries loaded from it. Apart
// from platform_win32.cc, whose console is the programs'.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "common/platform.h"

namespace hvn::platform {

namespace {

char g_load_error[512];  // why the last load_library failed

// The folder in full, as the system names it: the wide calls take it whatever the ANSI
// code page could write of it.
wchar_t g_program_folder[32768];
std::size_t g_program_folder_length;

// `text` (wide, null-ended) into `out` in code page `page`; false when it does not fit.
bool narrow(UINT page, const wchar_t* text, char* out, int size) {
  const char* fallback = page == CP_UTF8 ? nullptr : "?";
  return WideCharToMultiByte(page, 0, text, -1, out, size, fallback, nullptr) > 0;
}

// Fills g_program_folder once; false when the system cannot tell it.
bool find_program_folder() {
  if (g_program_folder_length > 0) return true;
  DWORD n = GetModuleFileNameW(nullptr, g_program_folder, 32767);
  std::size_t cut = n;
  while (cut > 0 && g_program_folder[cut - 1] != L'\\' && g_program_folder[cut - 1] != L'/') --cut;
  if (n == 0 || n >= 32767 || cut == 0) return false;
  g_program_folder[cut] = L'\0';
  g_program_folder_length = cut;
  return true;
}

// The folder in code page `page`, written into `folder` the first time; null when the
// system cannot tell it, or it does not fit.
const char* folder_in(UINT page, char* folder, int size) {
  if (folder[0] != '\0') return folder;
  if (find_program_folder() && narrow(page, g_program_folder, folder, size)) return folder;
  folder[0] = '\0';
  return nullptr;
}

}  // namespace

const char* program_folder() {
  // Shown in code page 932, the console's, which the programs set: a character it lacks
  // shows as '?'. A folder with a Japanese name then shows as it is on any system.
  static char folder[sizeof g_program_folder];
  return folder_in(932, folder, sizeof folder);
}

const char* program_folder_utf8() {
  static char folder[sizeof g_program_folder * 2];
  return folder_in(CP_UTF8, folder, sizeof folder);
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

}  // namespace hvn::platform
