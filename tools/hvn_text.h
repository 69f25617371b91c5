// The encoding work around the programs, which read, show and write Shift-JIS only:
// telling what a text file is written in, converting between UTF-8 and Shift-JIS (code
// page 932, through glibc's iconv), and showing the programs' console on a UTF-8 terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hvn::text {

enum class Encoding {
  kAscii,      // no byte above 7F: the same bytes in both encodings
  kUtf8,       // valid UTF-8 with at least one byte above 7F
  kShiftJis,   // not UTF-8, and every byte sequence is a code page 932 character
  kNeither,
};

struct Classification {
  Encoding encoding;
  // For kNeither: the lines (from 1) where each reading first fails.
  std::size_t not_utf8_line = 0;
  std::size_t not_shift_jis_line = 0;
};
// A NUL byte fails both readings: text has none, UTF-16 has many.
Classification classify(std::string_view bytes);

// One character or byte a conversion could not take, with the line (from 1) it is on and
// a message that names it in ASCII and UTF-8: «the character "😀" (U+1F600) has no
// Shift-JIS form».
struct Problem {
  std::size_t line;
  std::string message;
};

// UTF-8 to Shift-JIS, a leading byte-order mark dropped. Returns every character without
// a Shift-JIS form and every invalid byte, in order; `shift_jis` is complete only when
// none is returned. Forms that several Unicode characters share map to the one
// Shift-JIS character (〜 and ～ both give 81 60), as browsers write either.
std::vector<Problem> to_shift_jis(std::string_view utf8, std::string& shift_jis);

// Shift-JIS to UTF-8. A byte that starts no Shift-JIS character (the lone first byte of a
// character cut at a field's width, say) becomes U+FFFD and one Problem; the rest of the
// text is converted all the same.
std::vector<Problem> to_utf8(std::string_view shift_jis, std::string& utf8);

// The console converter: Shift-JIS bytes in, UTF-8 out, each character as soon as it is
// complete, so that a prompt without line end shows at once.
class ConsoleFilter {
 public:
  // The UTF-8 of the characters completed by `bytes`; the first byte of a two-byte
  // character at the end of `bytes` waits for the next call.
  std::string feed(std::string_view bytes);
  // At the end of the input: U+FFFD for a byte still waiting, else nothing.
  std::string finish();

 private:
  std::string held_;
};

// Copies file descriptor `in` to `out` through a ConsoleFilter, with unbuffered reads
// and writes, until `in` ends. False when a read or write fails.
bool run_console(int in, int out);

}  // namespace hvn::text
