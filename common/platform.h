// What every process of the system needs of it besides plain files: its start-up, the
// console's line end, the libraries beside it, the local time. CMake compiles
// platform_posix.cc, or on Windows platform_win32.cc and platform_folder_win32.cc;
// nothing else in the project knows which.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <span>

namespace hvn::platform {

// How a process of the system has its console: as the programs and hvn_check show and
// read it, Shift-JIS bytes as they are; or left as it is, for hvn_gather, which writes
// and reads it through a layer of its own.
enum class Console { kShiftJis, kAsItIs };
// Sets the process up; each main calls it first, before anything is shown, read or
// opened. On Linux a standard stream the process was started without is opened on the
// null device for reading only: the console then reads as ended and refuses every write,
// as a closed one does, and no file opened later takes its number. On Windows, for
// kShiftJis, the console shows and reads code page 932, and standard input and output
// pass bytes as they are.
void set_up(Console console);

// What ends a line on the console and in text-line files. The console itself is the
// standard output and input through stdio, as set_up leaves them.
extern const char kLineEnd[];

// The file that takes every write and keeps nothing: "/dev/null", "NUL".
extern const char kNullDevice[];
// Opens a file in binary mode. A backslash in `path` is read as the platform's separator.
// Null on failure, with errno set; a folder never opens (EISDIR or EACCES). On Linux a link
// at the file's own name is followed only when this user made it (ELOOP otherwise).
std::FILE* open_file(const char* path, const char* mode);
// Reads up to bytes.size() bytes of a file opened for input, past its stdio buffer:
// whatever one read of the system gives, waiting only while nothing has come (a pipe
// gives what its writer has written so far). 0 at the end of the input; nullopt on a
// failure, with errno set.
std::optional<std::size_t> read_some(std::FILE* file, std::span<char> bytes);
// Writes all of `bytes` to a file opened for output, past its stdio buffer, which must
// hold nothing: on the file when it returns. False on a failure, with errno set.
bool write_through(std::FILE* file, std::span<const char> bytes);

// Shared libraries, loaded by file path. The library stays loaded until the process ends.
using Entry = int (*)(void*);
extern const char kLibrarySuffix[];  // ".so" or ".dll"
// The running program's folder, ending in a separator; null when the system cannot
// tell it. Never the working folder in its place: a library left there is not ours. On
// Windows it is shown in code page 932, the console's ('?' for a character it lacks),
// and exists() and load_library() take a path that begins with it by the folder's own
// wide name, so a folder the system's ANSI code page cannot name (句会 on a Windows not
// set to Japanese) works all the same.
const char* program_folder();
// The same folder in UTF-8 (on Linux the system's bytes, as program_folder()), for the
// organiser's side, whose text is UTF-8.
const char* program_folder_utf8();
bool exists(const char* path);                       // anything there: a file, a folder
void* load_library(const char* path);                // null when it cannot be loaded
const char* load_error();  // why the last load_library failed, in the loader's words
Entry find_entry(void* library, const char* entry);  // null when the library lacks it

struct LocalTime {
  int year, month, day, hour, minute, second;
  bool operator==(const LocalTime&) const = default;
};
LocalTime local_time();

}  // namespace hvn::platform
