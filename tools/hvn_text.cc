#include "tools/hvn_text.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "result/gathering_number.h"
#include "selection/post_header.h"

namespace hvn::text {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Appended to the Shift-JIS output in place of each refused character, so the output keeps one
// mark for each lost character.
constexpr std::string_view kGetaMark = "\x81\xAC";  // 〓, where a character cannot be written

// One open iconv conversion; glibc names code page 932 "CP932".
class Iconv {
 public:
  // A failed open ends the process with status 2, so every Iconv object that exists holds a usable
  // descriptor.
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      std::fprintf(stderr, "hvn_text: iconv cannot convert from %s to %s\n", from, to);
      std::exit(2);
    }
  }
  ~Iconv() { iconv_close(cd_); }
  // Copies are refused because two copies would close the same descriptor twice.
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Appends the conversion of `in` to `out`. At a sequence iconv cannot take, calls
  // on_stop(offset, incomplete), which appends what stands for it and returns how many
  // bytes to pass over; 0 ends the conversion there. Returns the bytes consumed.
  template <class OnStop>
  std::size_t convert(std::string_view in, std::string& out, OnStop on_stop) {
    char* src = const_cast<char*>(in.data());  // iconv's signature; it only reads
    std::size_t left = in.size();
    while (left > 0) {
      char buffer[4096];
      char* dst = buffer;
      std::size_t room = sizeof buffer;
      // iconv advances src, left, dst and room itself, and the line below keeps whatever it wrote
      // before a stop.
      std::size_t done = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      // E2BIG only means the 4096-byte buffer filled, so the loop goes round with an empty one; a
      // result other than -1 means all input was taken and left is 0.
      if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      // src points at the sequence iconv refused, so this offset is where that sequence starts in
      // `in`.
      std::size_t offset = static_cast<std::size_t>(src - in.data());
      // EINVAL means the input ends partway through a character, EILSEQ that the sequence is
      // invalid or unmappable; on_stop must return no more than the bytes left.
      std::size_t skip = on_stop(offset, errno == EINVAL);
      if (skip == 0) break;
      src += skip;
      left -= skip;
    }
    // Less than in.size() only when on_stop returned 0, which lets a caller keep the unconsumed
    // tail.
    return static_cast<std::size_t>(src - in.data());
  }

 private:
  iconv_t cd_;
};

std::size_t line_at(std::string_view bytes, std::size_t offset) {
  return 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + offset, '\n'));
}

std::string hex_byte(unsigned char byte) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

// The length of the valid UTF-8 character at the start of `bytes`, 0 if there is none.
// Overlong forms, surrogates and code points above U+10FFFF are not valid.
std::size_t utf8_length(std::string_view bytes, char32_t& code) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.empty()) return 0;
  unsigned char lead = at(0);
  std::size_t length;
  // These bounds reject overlong forms (E0 needs A0 or more, F0 needs 90 or more), surrogates (ED
  // stops at 9F) and anything past U+10FFFF (F4 stops at 8F); C0 and C1 never pass as a lead.
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    // For E3 81 82 the code goes 03, then 03<<6|01 = C1, then C1<<6|02 = 3042, with length 3.
    code = code << 6 | (at(i) & 0x3F);
  }
  return length;
}

// The offset of the first byte that breaks the reading, or npos when all of it reads.
std::size_t first_non_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t code;
    std::size_t length = utf8_length(bytes.substr(i), code);
    // A NUL counts as breaking the reading, so text holding one is never classified as ASCII or
    // UTF-8.
    if (length == 0 || code == 0) return i;
    i += length;
  }
  return std::string_view::npos;
}

std::size_t first_non_shift_jis(std::string_view bytes) {
  // A NUL likewise ends valid Shift-JIS; the callback lowers bad to the first refused sequence and
  // returns 0, so iconv stops there.
  std::size_t bad = bytes.find('\0');
  std::string ignored;
  Iconv("UTF-8", "CP932").convert(bytes, ignored, [&](std::size_t offset, bool) {
    bad = std::min(bad, offset);
    return std::size_t{0};
  });
  return bad;
}

}  // namespace

Classification classify(std::string_view bytes) {
  std::size_t not_utf8 = first_non_utf8(bytes);
  if (not_utf8 == std::string_view::npos) {
    bool ascii = std::all_of(bytes.begin(), bytes.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return {ascii ? Encoding::kAscii : Encoding::kUtf8};
  }
  std::size_t not_shift_jis = first_non_shift_jis(bytes);
  if (not_shift_jis == std::string_view::npos) return {Encoding::kShiftJis};
  return {Encoding::kNeither, line_at(bytes, not_utf8), line_at(bytes, not_shift_jis)};
}

// CRLF becomes LF and a lone CR becomes LF: "a\r\r\nb" gives "a\n\nb".
std::string with_lf_line_ends(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r')
      out.push_back(bytes[i]);
    else if (i + 1 == bytes.size() || bytes[i + 1] != '\n')
      out.push_back('\n');
  }
  return out;
}

std::vector<Problem> to_shift_jis(std::string_view utf8, std::string& shift_jis) {
  // The byte order mark is dropped rather than converted, so it yields no mark and no problem.
  if (utf8.starts_with(kByteOrderMark)) utf8.remove_prefix(kByteOrderMark.size());
  std::vector<Problem> problems;
  shift_jis.clear();
  // A byte that starts no UTF-8 character, including a cut one at the end, is skipped alone; a
  // valid character with no CP932 form is skipped whole, each leaving one 〓 and one problem.
  Iconv("CP932", "UTF-8").convert(utf8, shift_jis, [&](std::size_t offset, bool) {
    std::string_view rest = utf8.substr(offset);
    char32_t code;
    std::size_t length = utf8_length(rest, code);
    shift_jis.append(kGetaMark);
    if (length == 0) {
      problems.push_back({line_at(utf8, offset), "byte " +
                          hex_byte(static_cast<unsigned char>(rest[0])) + " is not UTF-8: taken as 〓"});
      return std::size_t{1};
    }
    char name[16];
    // At least four hex digits: U+00E9, or U+1F600 for a five-digit code.
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    // A control character is named by its code alone: shown, it could act on the terminal.
    std::string shown = code < 0xA0 ? "" : "\"" + std::string(rest.substr(0, length)) + "\" ";
    problems.push_back({line_at(utf8, offset),
                        "the character " + shown + "(" + name + ") has no Shift-JIS form: taken as 〓"});
    return length;
  });
  return problems;
}

std::vector<Problem> to_utf8(std::string_view shift_jis, std::string& utf8) {
  std::vector<Problem> problems;
  utf8.clear();
  // Every refused byte, including a lead byte cut off at the end, becomes one U+FFFD and is
  // skipped alone, so all the input is converted and an empty problem list means a clean
  // conversion.
  Iconv("UTF-8", "CP932").convert(shift_jis, utf8, [&](std::size_t offset, bool) {
    problems.push_back({line_at(shift_jis, offset),
                        "byte " + hex_byte(static_cast<unsigned char>(shift_jis[offset])) +
                            " starts no Shift-JIS character: shown as U+FFFD"});
    utf8.append(kReplacement);
    return std::size_t{1};
  });
  return problems;
}

namespace {

struct PostHeader {
  // A view into the caller's posts, valid only while that text lives.
  std::string_view number;  // its first five digits
  std::size_t line;
};

std::string told(const PostHeader& h) {
  return std::string(h.number) + " (line " + std::to_string(h.line) + ")";
}

// -1, 0 or 1 as the second number is below, equal to or above the first.
int step(const PostHeader& from, const PostHeader& to) {
  int c = to.number.compare(from.number);  // five digits each: text order is number order
  return (c > 0) - (c < 0);
}

}  // namespace

// Lines split on '\n' and count from 1, and a last line without one is still read; order 0 means
// unknown, with the reason in the text. For headers 00001, 00003, 00002 the first step is 1 and
// the next is -1, so the result is 0, naming 00002 after 00003.
LogOrder read_log_order(std::string_view posts) {
  std::vector<PostHeader> headers;
  std::size_t line = 0;
  while (!posts.empty()) {
    ++line;
    std::size_t end = posts.find('\n');
    std::string_view text = posts.substr(0, end);
    if (hvnr200::is_post_header(text))
      headers.push_back({text.substr(0, 5), line});
    posts.remove_prefix(end == std::string_view::npos ? posts.size() : end + 1);
  }
  if (headers.empty())
    return {0, "no post header (five digits, \"/\" and five digits at the start of a line) "
               "to read the order from"};
  if (headers.size() == 1)
    return {0, "one post header only, " + told(headers[0]) + ": too few to read the order from"};

  // Built once from the first pair, which already explains an equal pair there; a later break is
  // appended to it.
  const std::string mixed = "the post numbers neither all rise nor all fall: " +
                            told(headers[1]) + " after " + told(headers[0]);
  int first = step(headers[0], headers[1]);
  if (first == 0) return {0, mixed};
  for (std::size_t i = 1; i + 1 < headers.size(); ++i) {
    if (step(headers[i], headers[i + 1]) != first)
      return {0, mixed + ", " + told(headers[i + 1]) + " after " + told(headers[i])};
  }
  std::string numbers = "the " + std::to_string(headers.size()) + " post numbers " +
                        (first > 0 ? "rise" : "fall") + ", from " + told(headers.front()) + " to " +
                        told(headers.back());
  if (first > 0) return {1, numbers + ": the oldest post comes first, order 1"};
  return {2, numbers + ": the newest post comes first, order 2"};
}

// A number is a run of digits, ASCII or full-width UTF-8 (EF BC 90 to 99), which may be mixed:
// "1２" is one number, "1 2" is two; only the first run's digits are kept.
unsigned gathering_number_in(std::string_view typed, std::string& why) {
  std::string digits;  // of the first number
  std::size_t numbers = 0;
  bool in_number = false;
  for (std::size_t i = 0; i < typed.size();) {
    char digit = 0;
    std::size_t length = 1;
    if (typed[i] >= '0' && typed[i] <= '9') {
      digit = typed[i];
    } else if (typed.substr(i, 2) == "\xEF\xBC" && i + 2 < typed.size() &&
               static_cast<unsigned char>(typed[i + 2]) >= 0x90 &&
               static_cast<unsigned char>(typed[i + 2]) <= 0x99) {  // ０ to ９
      digit = static_cast<char>('0' + (static_cast<unsigned char>(typed[i + 2]) - 0x90));
      length = 3;
    }
    if (digit != 0 && !in_number) ++numbers;
    if (digit != 0 && numbers == 1) digits.push_back(digit);
    in_number = digit != 0;
    i += length;
  }
  std::string quoted = "\"" + std::string(typed) + "\"";
  if (numbers == 0) {
    why = quoted + " holds no number in digits: give the gathering number, from 1 to 999";
    return 0;
  }
  if (numbers > 1) {
    why = quoted + " holds more than one number: give the gathering number alone, from 1 to 999";
    return 0;
  }
  // Leading zeros go first, so "007" counts as one digit, while "1000" keeps four and is refused.
  digits.erase(0, digits.find_first_not_of('0'));
  // HVNR300 would take the last three digits of a longer number: refused here instead.
  unsigned value = digits.size() > 3 ? 0 : hvnr300::gathering_number(digits);
  if (value == 0) why = quoted + " is no gathering number from 1 to 999";
  return value;
}

ConsoleFilter::ConsoleFilter(std::vector<Answer> answers) : answers_(std::move(answers)) {}

// held_ keeps what iconv could not finish: a chunk ending in lead byte 82 waits, and the next
// chunk's A0 completes あ.
std::string ConsoleFilter::feed(std::string_view bytes) {
  held_.append(bytes);
  std::string utf8;
  std::size_t used = Iconv("UTF-8", "CP932").convert(held_, utf8, [&](std::size_t, bool incomplete) {
    if (incomplete) return std::size_t{0};  // the rest of the character is still to come
    utf8.append(kReplacement);
    return std::size_t{1};
  });
  held_.erase(0, used);
  std::string out;
  show(utf8, out);
  return out;
}

std::string ConsoleFilter::finish() {
  std::string out;
  // A cut character left at the end shows as one U+FFFD; trailing spaces are dropped, and an open
  // line is closed so the output ends at a line start.
  if (!held_.empty()) show(kReplacement, out);
  held_.clear();
  spaces_.clear();
  if (line_open_) out.push_back('\n');
  line_open_ = false;
  return out;
}

// Spaces and CRs wait in spaces_ and are dropped at a line end, so trailing blanks vanish; control
// bytes become Control Pictures, e.g. 1B becomes U+241B, written E2 90 9B.
void ConsoleFilter::show(std::string_view utf8, std::string& out) {
  // Bytes below 80 are ASCII characters in UTF-8: none is part of another character.
  for (char c : utf8) {
    auto byte = static_cast<unsigned char>(c);
    if (c == ' ' || c == '\r') {
      spaces_.push_back(c);
    } else if (c == '\n') {
      spaces_.clear();
      out.push_back('\n');
      line_open_ = false;
    } else {
      show_held_spaces(out);
      if (byte < 0x20 || byte == 0x7F) {
        char32_t mark = byte == 0x7F ? U'\u2421' : U'\u2400' + byte;  // ␀ to ␟, ␡
        out.push_back(static_cast<char>(0xE0 | mark >> 12));
        out.push_back(static_cast<char>(0x80 | (mark >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (mark & 0x3F)));
      } else {
        out.push_back(c);
      }
      line_open_ = true;
    }

    // recent_ keeps the last prompt-length bytes as received, spaces included; when they equal the
    // next prompt, that answer's keys and a newline are appended to the shown output, and answers
    // are taken in order, once each.
    if (next_answer_ == answers_.size()) continue;
    const Answer& next = answers_[next_answer_];
    recent_.push_back(c);
    if (recent_.size() > next.prompt.size()) recent_.erase(0, recent_.size() - next.prompt.size());
    if (next.prompt.empty() || recent_ != next.prompt) continue;
    show_held_spaces(out);
    out.append(next.keys);
    out.push_back('\n');
    line_open_ = false;
    recent_.clear();
    ++next_answer_;
  }
}

void ConsoleFilter::show_held_spaces(std::string& out) {
  for (char c : spaces_) out.append(c == ' ' ? " " : "\u240D");  // ␍: a CR within a line
  spaces_.clear();
}

namespace {

// Partial writes are resumed and EINTR retried; a write of 0 bytes or any other error gives false.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

// Returns true only after end of input and a successful flush of finish; a read or write failure
// returns false at once, without calling finish.
bool run_console(int in, int out, std::vector<Answer> answers) {
  ConsoleFilter filter(std::move(answers));
  for (;;) {
    char buffer[4096];
    ssize_t n = read(in, buffer, sizeof buffer);  // returns what has come so far
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return write_all(out, filter.finish());
    if (!write_all(out, filter.feed(std::string_view(buffer, static_cast<std::size_t>(n)))))
      return false;
  }
}

}  // namespace hvn::text
