// The operator's console: fields are shown as their exact bytes, one output stream in
// the order shown; input is read a whole line at a time.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace hvn {

void show_bytes(std::string_view bytes);
void end_line();

// A driver that runs a program's steps in-process (the check report) keeps their console
// to itself: while `diversion` is set, everything shown goes to it instead, and a read
// finds the input ended, so that no prompt waits. Null gives the console back.
using ConsoleDiversion = void (*)(std::string_view bytes);
void divert_console(ConsoleDiversion diversion);

// Shows each piece (a field, a record's text_of, a literal) as it is, without line end.
template <class... Pieces>
void show(const Pieces&... pieces) {
  (show_bytes(std::string_view(pieces)), ...);
}
// The same, then a line end.
template <class... Pieces>
void show_line(const Pieces&... pieces) {
  show(pieces...);
  end_line();
}

// Writes out what was shown so far. False once any console write has failed (output to
// a full disk, or closed): nothing stops for that, but the process end tells.
bool flush_console();

// Reads one line, without its line end (LF or CR LF), after flushing what was shown.
// Returns at most the first kConsoleLineMax bytes of it (the rest is skipped), or
// nullopt once the console input has ended. The view is into a buffer that the next
// read_line overwrites: copy what must outlive it.
inline constexpr std::size_t kConsoleLineMax = 256;
std::optional<std::string_view> read_line();
// Reads one line into a field by the assign rules (into one byte: its first byte, or a
// space for an empty line). False, with the field unchanged, once the input has ended.
bool accept(std::span<char> field);

}  // namespace hvn
