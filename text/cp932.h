// Code page 932 (Shift-JIS as Windows has it), one character at a time, through the
// system's own tables: glibc's iconv on Linux, the code page conversion of Windows. CMake
// compiles one of cp932_posix.cc or cp932_win32.cc. Which bytes lead a two-byte character
// is is_lead_byte's (shift_jis.h): the tables only say what a character is.
#pragma once

#include <cstddef>
#include <string_view>

namespace hvn::cp932 {

inline constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// False when the system offers no code page 932 conversion (glibc without its gconv
// modules): every encode then gives 0 and every decode kNoCharacter.
bool available();

// Writes the one or two bytes of `code` in code page 932 to `out` and returns how many;
// 0 when the code page has no form for it. Never a best fit: no character is written as
// a lookalike, and none is dropped.
std::size_t encode(char32_t code, char out[2]);

// The character that `bytes` (one byte, or a lead byte and its trail byte) form in code
// page 932; kNoCharacter when they form none.
char32_t decode(std::string_view bytes);

}  // namespace hvn::cp932
