// What the programs need of the system besides plain files. CMake compiles one of
// platform_posix.cc or platform_win32.cc; nothing else in the project knows which.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <span>

// The run log library's one entry must be visible to the programs that load it.
#if defined(_WIN32)
#define HVN_EXPORT __declspec(dllexport)
#else
#define HVN_EXPORT __attribute__((visibility("default")))
#endif

namespace hvn::platform {

// Console output: the bytes as they are, no translation, buffered until flush_console.
void write_console(std::span<const char> bytes);
void flush_console();
// What ends a line on the console and in text-line files.
extern const char kLineEnd[];

// Reads one console line up to LF (not stored). Fills `line` with its first bytes and
// returns the length of the whole line, which may exceed line.size(); the rest is
// skipped. nullopt once the input has ended with nothing left to read.
std::optional<std::size_t> read_console_line(std::span<char> line);

// Opens a file in binary mode. A backslash in `path` is read as the platform's separator.
// Null on failure, with errno set; a folder never opens (EISDIR or EACCES).
std::FILE* open_file(const char* path, const char* mode);
// Reads up to bytes.size() bytes of a file opened for input, past its stdio buffer:
// whatever one read of the system gives, waiting only while nothing has come (a pipe
// gives what its writer has written so far). 0 at the end of the input; nullopt on a
// failure, with errno set.
std::optional<std::size_t> read_some(std::FILE* file, std::span<char> bytes);

// Shared libraries, loaded by file path. The library stays loaded until the process ends.
using Entry = int (*)(void*);
extern const char kLibrarySuffix[];  // ".so" or ".dll"
const char* program_folder();        // the running program's folder, ending in a separator
void* load_library(const char* path);                // null when it cannot be loaded
Entry find_entry(void* library, const char* entry);  // null when the library lacks it

struct LocalTime {
  int year, month, day, hour, minute, second;
};
LocalTime local_time();

}  // namespace hvn::platform
