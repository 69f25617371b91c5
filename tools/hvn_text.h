// The work of the organiser's scripts around the programs, which read, show and write
// Shift-JIS only: reading the posts as UTF-8 or Shift-JIS (code page 932, through glibc's
// iconv) into the Shift-JIS the programs read, the log order their post numbers tell, the
// gathering number as typed, and the programs' console shown on a UTF-8 terminal.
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

// Every line end as LF: CR LF and a lone CR each end one line, as editors show them.
// Neither byte occurs inside a UTF-8 or a Shift-JIS character, so the text stays whole.
std::string with_lf_line_ends(std::string_view bytes);

// One character or byte a conversion could not take, with the line (from 1) it is on and
// a message that names it in ASCII and UTF-8: «the character "😀" (U+1F600) has no
// Shift-JIS form: taken as 〓».
struct Problem {
  std::size_t line;
  std::string message;
};

// UTF-8 to Shift-JIS, a leading byte-order mark dropped. Every character without a
// Shift-JIS form and every invalid byte becomes 〓 (81 AC) and one Problem, so the text
// always comes out whole, line for line. Forms that several Unicode characters share map
// to the one Shift-JIS character (〜 and ～ both give 81 60), as browsers write either.
std::vector<Problem> to_shift_jis(std::string_view utf8, std::string& shift_jis);

// Shift-JIS to UTF-8. A byte that starts no Shift-JIS character (the lone first byte of a
// character cut at a field's width, say) becomes U+FFFD and one Problem; the rest of the
// text is converted all the same.
std::vector<Problem> to_utf8(std::string_view shift_jis, std::string& utf8);

// The order of the posts in senku.log (Shift-JIS, LF line ends), read from their numbers:
// the first five digits of every line that begins as the programs' post header does
// (five digits, "/", five digits). `order` is 1 when each number is above the one before,
// 2 when each is below, 0 when neither or with fewer than two headers; `why` says so with
// the numbers and lines that show it.
struct LogOrder {
  int order;
  std::string why;
};
LogOrder read_log_order(std::string_view posts);

// The gathering number in what the organiser typed (UTF-8), read more leniently than
// HVNR300 reads its prompt: the one number in it, in half-width or full-width digits,
// whatever text stands around it ("第８回" gives 8), checked by HVNR300's own rule. 0,
// with `why` set, when there is no number, more than one, or one outside 1 to 999.
unsigned gathering_number_in(std::string_view typed, std::string& why);

// An answer the script gave a program: shown after its prompt, as a terminal would have
// echoed it. Both in UTF-8.
struct Answer {
  std::string prompt, keys;
};

// The console converter: Shift-JIS bytes in, UTF-8 out, each character as soon as it is
// complete. Control bytes from the posts show as the marks of the Control Pictures block
// (ESC as ␛), never reaching the terminal as commands; LF stays the line end and takes
// the spaces before it (the programs pad their fields), a CR just before it too.
class ConsoleFilter {
 public:
  // `answers` in the order their prompts come, each shown once, with a line end.
  explicit ConsoleFilter(std::vector<Answer> answers = {});
  // The UTF-8 of the characters completed by `bytes`; the first byte of a two-byte
  // character at the end of `bytes`, and spaces that may end a line, wait for more.
  std::string feed(std::string_view bytes);
  // At the end of the input: U+FFFD for a byte still waiting, and a line end for a
  // line left open (the closing prompt, answered with Enter).
  std::string finish();

 private:
  void show(std::string_view utf8, std::string& out);
  void show_held_spaces(std::string& out);

  std::string held_;         // the first byte of a character still to complete
  std::string spaces_;       // spaces and CRs that a line end would drop
  std::string recent_;       // what came last, for the next prompt to be found in
  std::vector<Answer> answers_;
  std::size_t next_answer_ = 0;
  bool line_open_ = false;   // something shown since the last line end
};

// Copies file descriptor `in` to `out` through a ConsoleFilter, with unbuffered reads
// and writes, until `in` ends. False when a read or write fails.
bool run_console(int in, int out, std::vector<Answer> answers = {});

}  // namespace hvn::text
