#include "text/conversion.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/cp932.h"
#include "text/shift_jis.h"

namespace hvn::text {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr std::string_view kGeta = "\x81\xAC";             // 〓 in Shift-JIS
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Passed for a byte that starts no character.
constexpr char32_t kInvalid = 0xFFFFFFFE;
// Passed as the place of a character that began in an earlier piece of the input.
constexpr std::size_t kEarlier = static_cast<std::size_t>(-1);
// The place of a failure not found.
constexpr std::size_t kNowhere = kEarlier - 1;

// Characters that show nothing, or turn what follows them (direction marks): a message
// names them by their code alone, and no copy keeps them.
bool displays_nothing(char32_t c) {
  static constexpr struct {
    char32_t first, last;
  } kRanges[] = {{0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C}, {0x115F, 0x1160},
                 {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x200B, 0x200F}, {0x2028, 0x202E},
                 {0x2060, 0x206F}, {0x3164, 0x3164}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF},
                 {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFB}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
                 {0xE0000, 0xE0FFF}};  // the tag characters and the variation selectors
  // The kana and the kanji, most of a post, lie between the ranges.
  if (c < 0x00AD || (c > 0x3164 && c < 0xFE00)) return false;
  for (const auto& r : kRanges)
    if (c >= r.first && c <= r.last) return true;
  return false;
}

// The forms a browser writes for one Shift-JIS character that code page 932 gives
// another code (〜 for ～): each taken as the code page's own. ¥ and ‾ are the Shift-JIS
// characters 5C and 7E, which code page 932 reads as \ and ~.
char32_t board_form(char32_t c) {
  static constexpr struct {
    char32_t from, to;
  } kForms[] = {{0x00A2, 0xFFE0}, {0x00A3, 0xFFE1}, {0x00A5, 0x005C}, {0x00AC, 0xFFE2},
                {0x2014, 0x2015}, {0x2016, 0x2225}, {0x203E, 0x007E}, {0x2212, 0xFF0D},
                {0x301C, 0xFF5E}};
  for (const auto& f : kForms)
    if (c == f.from) return f.to;
  return c;
}

// Whether the form code page 932 gives is one character as the programs read Shift-JIS:
// ASCII, a half-width katakana, or a lead byte and its trail. Windows writes U+F8F0 to
// U+F8F3 as the single bytes A0, FD, FE and FF, which are none: on both systems alike,
// such a character has no form.
bool whole_character(const char* bytes, std::size_t n) {
  auto first = static_cast<unsigned char>(bytes[0]);
  if (n == 2) return is_lead_byte(first);
  return first < 0x80 || is_half_width_kana(first);
}

// Writes the UTF-8 of `c` at `to`; returns where it ends.
char* put_utf8(char* to, char32_t c) {
  if (c < 0x80) {
    *to++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *to++ = static_cast<char>(0xC0 | c >> 6);
    *to++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *to++ = static_cast<char>(0xE0 | c >> 12);
    *to++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *to++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *to++ = static_cast<char>(0xF0 | c >> 18);
    *to++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    *to++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *to++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return to;
}

void append_utf8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, static_cast<std::size_t>(put_utf8(bytes, c) - bytes));
}

// A control character's mark (control_picture); U+FFFD for C1, which has none.
void append_picture(std::string& out, char32_t c) {
  if (char32_t picture = control_picture(c))
    append_utf8(out, picture);
  else
    out.append(kReplacement);
}

std::string code_name(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

std::string byte_name(std::string_view raw) {
  char name[4];
  std::snprintf(name, sizeof name, "%02X", static_cast<unsigned char>(raw[0]));
  return name;
}

// Code page 932's answer for the bytes of one character (a lead byte and its trail, or a
// half-width katakana), asked of the system once and kept: the conversions ask it of
// nearly every character, and the system's conversion costs hundreds of instructions a
// call. kNoCharacter where the bytes form none.
char32_t shift_jis_code(unsigned char lead, unsigned char trail) {
  static char32_t pairs[60 * 256];  // by lead byte (81 to 9F, E0 to FC) and trail; 0 until asked
  std::size_t row = lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + 0x1Fu;
  char32_t& code = pairs[row << 8 | trail];
  if (code == 0) {
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    code = cp932::decode(std::string_view(bytes, 2));
  }
  return code;
}

char32_t shift_jis_code(unsigned char half_width_kana) {
  static char32_t singles[kHalfWidthKanaLast - kHalfWidthKanaFirst + 1];  // 0 until asked
  char32_t& code = singles[half_width_kana - kHalfWidthKanaFirst];
  if (code == 0) {
    const char byte = static_cast<char>(half_width_kana);
    code = cp932::decode(std::string_view(&byte, 1));
  }
  return code;
}

// What a UTF-8 post's copy holds for a character that the conversion tells nothing of:
// its form's bytes as they lie in the copy, the first in the low eight bits (a trail byte
// is never 0). kNoted for any other character (a space of any kind, a control, one that
// shows nothing or has no form), which take() tells or counts where it comes. No form is
// 0: a NUL is a control.
constexpr std::uint16_t kNoted = 0;

std::uint16_t form_of(char32_t code) {
  if (code < 0x80) return code >= 0x20 && code != 0x7F ? static_cast<std::uint16_t>(code) : kNoted;
  if (unseen_kind(code) != nullptr || is_control(code) || displays_nothing(code)) return kNoted;
  char bytes[2];
  std::size_t n = cp932::encode(board_form(code), bytes);
  if (n == 0 || !whole_character(bytes, n)) return kNoted;
  auto byte = [&](std::size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[i]));
  };
  return static_cast<std::uint16_t>(n == 1 ? byte(0) : byte(0) | byte(1) << 8);
}

// The forms of the Basic Multilingual Plane (where every character of code page 932
// lies), each asked of the code page when take() first meets its character and kept:
// a table built from the system's own conversion as the posts need it, never a table of
// our own. kNoted until then, and for good where there is no form.
std::uint16_t* form_table() {
  static std::uint16_t table[0x10000];
  return table;
}

std::uint16_t kept_form(char32_t code) {
  if (code > 0xFFFF) return form_of(code);
  std::uint16_t& form = form_table()[code];
  if (form == kNoted) form = form_of(code);
  return form;
}

std::size_t form_size(std::uint16_t form) { return form > 0xFF ? 2 : 1; }

// Writes both bytes whatever the form's size: the copy has room for two.
char* put_form(char* to, std::uint16_t form) {
  to[0] = static_cast<char>(form & 0xFF);
  to[1] = static_cast<char>(form >> 8);
  return to + 1 + (form > 0xFF);
}

// The UTF-8 character at the start of `bytes` (not empty): its length and code; length 1
// and kInvalid for a byte that starts none (overlong forms, surrogates, above U+10FFFF);
// length 0 when `bytes` ends before the character does.
struct Utf8Step {
  std::size_t length;
  char32_t code;
};

Utf8Step utf8_step(std::string_view bytes) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  unsigned char lead = at(0);
  std::size_t length;
  char32_t code;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead < 0x80) return {1, lead};
  if (lead >= 0xC2 && lead <= 0xDF) {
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
    return {1, kInvalid};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return {0, 0};
    bool in_range = i == 1 ? at(i) >= low && at(i) <= high : at(i) >= 0x80 && at(i) <= 0xBF;
    if (!in_range) return {1, kInvalid};
    code = code << 6 | (at(i) & 0x3F);
  }
  return {length, code};
}

// The bytes at `p` (four are read) as one word, the first byte lowest.
inline std::uint32_t four_bytes(const unsigned char* p) {
  std::uint32_t x;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&x, p, sizeof x);
    return x;
  } else {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
  }
}

// Whether the first three are a lead byte of three (E0 to EF) and two continuation bytes.
inline bool three_byte_form(std::uint32_t x) { return (x & 0x00C0C0F0u) == 0x008080E0u; }

// Whether they are besides a character: leads E1 to EC, EE and EF (the kana, the kanji and
// the full-width forms) take any continuation bytes; E0 and ED allow part of them only,
// and go the long way.
inline bool common_three_bytes(std::uint32_t x) {
  return three_byte_form(x) && ((0xDFFEu >> (x & 0x0F)) & 1) != 0;
}

inline char32_t code_of_three_bytes(std::uint32_t x) {
  return (x & 0x0F) << 12 | (x >> 2 & 0x0FC0) | (x >> 16 & 0x3F);
}

inline const unsigned char* unsigned_bytes(std::string_view bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}

// Whether none of the eight bytes at `p` is above 7F.
inline bool eight_ascii(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080u) == 0;
}

// Takes the character begun in an earlier piece (`held`, at most 3 bytes) with the first
// bytes of `bytes`, calling on_char(code, raw, kEarlier) for each character it completes,
// and returns the bytes after them; while the character is still incomplete it waits in
// `held`, and nothing is left.
template <class OnChar>
std::string_view take_held_utf8(std::string& held, std::string_view bytes, OnChar on_char) {
  while (!held.empty()) {
    if (bytes.empty()) return bytes;
    std::size_t took = std::min<std::size_t>(4 - held.size(), bytes.size());
    std::string joined = held + std::string(bytes.substr(0, took));
    Utf8Step step = utf8_step(joined);
    if (step.length == 0) {  // only when all of `bytes` was taken
      held = joined;
      return {};
    }
    on_char(step.code, std::string_view(joined).substr(0, step.length), kEarlier);
    if (step.length >= held.size()) {
      bytes.remove_prefix(step.length - held.size());
      held.clear();
    } else {
      held.erase(0, step.length);  // the held bytes after a broken lead, read again
    }
  }
  return bytes;
}

// Cuts `bytes` into UTF-8 characters and calls on_char(code, raw, at) for each: `raw` its
// bytes, `at` its place in `bytes` (kEarlier when it began in an earlier piece). An
// incomplete character at the end waits in `held` (at most 3 bytes) for the next piece.
template <class OnChar>
void each_utf8(std::string& held, std::string_view bytes, OnChar on_char) {
  bytes = take_held_utf8(held, bytes, on_char);
  std::size_t i = 0;
  while (i < bytes.size()) {
    Utf8Step step = utf8_step(bytes.substr(i));
    if (step.length == 0) {
      held.assign(bytes.substr(i));
      return;
    }
    on_char(step.code, bytes.substr(i, step.length), i);
    i += step.length;
  }
}

// The same for Shift-JIS: a lead byte and its trail form a character when code page 932
// says so, else the lead byte starts none and the trail byte is read again. A lead byte
// at the end waits in `held`.
template <class OnChar>
void each_shift_jis(std::string& held, std::string_view bytes, OnChar on_char) {
  std::size_t i = 0;
  if (!held.empty()) {
    if (bytes.empty()) return;
    std::string pair = held + bytes[0];
    char32_t code =
        shift_jis_code(static_cast<unsigned char>(pair[0]), static_cast<unsigned char>(pair[1]));
    if (code != cp932::kNoCharacter) {
      on_char(code, std::string_view(pair), kEarlier);
      i = 1;
    } else {
      on_char(kInvalid, std::string_view(held), kEarlier);
    }
    held.clear();
  }
  const unsigned char* p = unsigned_bytes(bytes);
  while (i < bytes.size()) {
    unsigned char b = p[i];
    std::size_t length = 1;
    char32_t code;
    if (b < 0x80) {
      code = b;  // ASCII: the same in code page 932
    } else if (is_lead_byte(b)) {
      if (i + 1 == bytes.size()) {
        held.assign(1, bytes[i]);
        return;
      }
      code = shift_jis_code(b, p[i + 1]);
      if (code == cp932::kNoCharacter)
        code = kInvalid;
      else
        length = 2;
    } else if (is_half_width_kana(b)) {
      code = shift_jis_code(b);
      if (code == cp932::kNoCharacter) code = kInvalid;
    } else {
      code = kInvalid;  // 80, A0, FD to FF lead nothing in code page 932
    }
    on_char(code, bytes.substr(i, length), i);
    i += length;
  }
}

// Where reading `bytes` as UTF-8 first fails: the place of the byte that starts no
// character (kEarlier for one begun in an earlier piece), or kNowhere. A character cut by
// the end waits in `held`; a byte above 7F sets `beyond_ascii`. It says what each_utf8
// would find, without a call for each character.
std::size_t first_not_utf8(std::string& held, std::string_view bytes, bool& beyond_ascii) {
  bool failed = false;
  std::string_view rest =
      take_held_utf8(held, bytes, [&](char32_t code, std::string_view, std::size_t) {
        failed = failed || code == kInvalid;
      });
  if (failed) return kEarlier;
  const unsigned char* p = unsigned_bytes(bytes);
  std::size_t i = bytes.size() - rest.size(), n = bytes.size();
  while (i < n) {
    if (p[i] < 0x80) {
      ++i;
      while (i + 8 <= n && eight_ascii(p + i)) i += 8;
      continue;
    }
    beyond_ascii = true;
    if (n - i >= 4 && common_three_bytes(four_bytes(p + i))) {
      const unsigned char* q = p + i + 3;
      for (const unsigned char* stop = p + n - 3; q < stop && common_three_bytes(four_bytes(q));)
        q += 3;
      i = static_cast<std::size_t>(q - p);
      continue;
    }
    Utf8Step step = utf8_step(bytes.substr(i));
    if (step.length == 0) {
      held.assign(bytes.substr(i));
      break;
    }
    if (step.code == kInvalid) return i;
    i += step.length;
  }
  return kNowhere;
}

// The same for Shift-JIS as each_shift_jis reads it.
std::size_t first_not_shift_jis(std::string& held, std::string_view bytes) {
  std::size_t i = 0;
  const unsigned char* p = unsigned_bytes(bytes);
  if (!held.empty()) {
    if (bytes.empty()) return kNowhere;
    bool pair = shift_jis_code(static_cast<unsigned char>(held[0]), p[0]) != cp932::kNoCharacter;
    held.clear();
    if (!pair) return kEarlier;
    i = 1;
  }
  while (i < bytes.size()) {
    unsigned char b = p[i];
    if (b < 0x80) {
      ++i;
    } else if (is_lead_byte(b)) {
      if (i + 1 == bytes.size()) {
        held.assign(1, bytes[i]);
        break;
      }
      if (shift_jis_code(b, p[i + 1]) == cp932::kNoCharacter) return i;
      i += 2;
    } else if (is_half_width_kana(b) && shift_jis_code(b) != cp932::kNoCharacter) {
      ++i;
    } else {
      return i;
    }
  }
  return kNowhere;
}

// The first CR or LF from `from`, or `end`: sixteen bytes at a time where the processor
// compares them at once (SSE2, which every x86-64 processor has).
const char* find_line_end(const char* from, const char* end) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; end - from >= 16; from += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf),
                                                                      _mm_cmpeq_epi8(bytes, cr))));
    if (found != 0) return from + std::countr_zero(found);
  }
#endif
  for (; from < end; ++from)
    if (*from == '\n' || *from == '\r') return from;
  return end;
}

}  // namespace

void Surveyor::feed(std::string_view bytes) {
  if (bytes.empty()) return;
  std::size_t utf8_bad = kNowhere, shift_jis_bad = kNowhere;
  if (!utf8_failed_) {
    utf8_bad = first_not_utf8(utf8_held_, bytes, utf8_beyond_ascii_);
    utf8_failed_ = utf8_bad != kNowhere;
  }
  if (!shift_jis_failed_) {
    shift_jis_bad = first_not_shift_jis(shift_jis_held_, bytes);
    shift_jis_failed_ = shift_jis_bad != kNowhere;
  }
  // Text holds no NUL byte: only where there are some can the file be UTF-16.
  if (std::memchr(bytes.data(), '\0', bytes.size()) != nullptr ||
      (offset_ % 2 == 1 && last_byte_ == 0))
    count_units(bytes);
  read(bytes, utf8_bad, shift_jis_bad);
}

// UTF-8 that PostBytes decoded from UTF-16 is UTF-8 throughout, whole characters in each
// piece, and beyond ASCII from its first bytes (the mark); nor is it UTF-16 without a
// mark. Checking it again would cost more than decoding it did.
void Surveyor::feed(const PostText& text) {
  if (!text.decoded) return feed(static_cast<std::string_view>(text));
  if (text.empty()) return;
  utf8_beyond_ascii_ = true;
  read(text, kNowhere, kNowhere);
}

void Surveyor::read(std::string_view bytes, std::size_t utf8_bad, std::size_t shift_jis_bad) {
  // The first bytes of the file: a byte-order mark, and UTF-32's.
  for (std::size_t i = 0; i < bytes.size() && offset_ + i < 4; ++i) {
    std::uint64_t at = offset_ + i;
    first_bytes_.push_back(bytes[i]);
    if (at == mark_matched_ && at < kByteOrderMark.size() && bytes[i] == kByteOrderMark[at])
      ++mark_matched_;
  }
  read_lines(bytes, utf8_bad, shift_jis_bad);
  offset_ += bytes.size();
  last_byte_ = static_cast<unsigned char>(bytes.back());
}

// Line by line: where each reading failed, whether the post is blank, each line's start.
void Surveyor::read_lines(std::string_view bytes, std::size_t utf8_bad, std::size_t shift_jis_bad) {
  // Held bytes are never line ends: a character begun in the piece before failed on the
  // line that piece ended in.
  if (utf8_bad == kEarlier) survey_.not_utf8_line = line_;
  if (shift_jis_bad == kEarlier) survey_.not_shift_jis_line = line_;
  bool failed_here = utf8_bad < bytes.size() || shift_jis_bad < bytes.size();
  const char* begin = bytes.data();
  const char* end = begin + bytes.size();
  // Where the line began when it began in these bytes: its start is told from them.
  const char* line_begin = line_start_.empty() ? begin : nullptr;
  for (const char* p = begin;;) {
    const char* stop = find_line_end(p, end);
    if (stop > p) {  // the bytes of a line between its line ends
      if (failed_here) {
        auto from = static_cast<std::size_t>(p - begin),
             to = static_cast<std::size_t>(stop - begin);
        if (utf8_bad >= from && utf8_bad < to) survey_.not_utf8_line = line_;
        if (shift_jis_bad >= from && shift_jis_bad < to) survey_.not_shift_jis_line = line_;
      }
      after_cr_ = false;
      for (const char* c = p; survey_.blank && c < stop; ++c)
        if (*c != ' ' && *c != '\t' &&
            offset_ + static_cast<std::uint64_t>(c - begin) >= mark_matched_)
          survey_.blank = false;
    }
    if (stop < end && *stop == '\n' && after_cr_) {  // the LF of a CR LF cut between pieces
      after_cr_ = false;
      p = line_begin = stop + 1;
      continue;
    }
    std::size_t wanted = start_size_ + (line_ == 1 ? mark_matched_ : 0);
    if (line_begin != nullptr && stop < end) {
      end_line(std::string_view(line_begin,
                                std::min(wanted, static_cast<std::size_t>(stop - line_begin))));
    } else {
      // The line began in an earlier piece, or goes on in the next: its start is kept.
      const char* from = line_begin != nullptr ? line_begin : p;
      if (line_start_.size() < wanted)
        line_start_.append(from, std::min(wanted - line_start_.size(),
                                          static_cast<std::size_t>(stop - from)));
      if (stop < end) end_line(line_start_);
    }
    if (stop == end) return;
    ++line_;
    // A CR LF is one line end; a CR at the end of the piece waits for what comes next.
    if (*stop == '\r' && stop + 1 < end && stop[1] == '\n') ++stop;
    after_cr_ = *stop == '\r';
    p = line_begin = stop + 1;
  }
}

// Each unit of two bytes with a NUL in it (a unit may begin in the piece before).
void Surveyor::count_units(std::string_view bytes) {
  const unsigned char* p = unsigned_bytes(bytes);
  std::size_t i = 0;
  if (offset_ % 2 == 1) {
    count_unit(last_byte_, p[0]);
    i = 1;
  }
  for (; i + 1 < bytes.size(); i += 2)
    if (p[i] == 0 || p[i + 1] == 0) count_unit(p[i], p[i + 1]);
  nuls_ += static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\0'));
}

void Surveyor::count_unit(unsigned char first, unsigned char second) {
  if (first != 0 && second != 0) return;
  if (first == 0 && second == 0) {
    ++nul_units_;
    return;
  }
  // U+00xx: little endian puts the xx first, big endian second.
  int order = second == 0 ? 0 : 1;
  unsigned char low = order == 0 ? first : second;
  if (low < 0x80) ++ascii_units_[order];
  if (low == '\n' || low == '\r') ++line_end_units_[order];
}

// UTF-16 without its mark in one byte order (0 little endian, 1 big): its line ends read
// as units in that order and none in the other, no unit is U+0000, and either two lines
// or more end so, a good part of the bytes read as line ends (the others are bytes of
// characters such as 上 or 」), or it is ASCII at least half (a short text of a line or
// so). Text with a few NUL bytes beside its line ends is none of these.
bool Surveyor::utf16_in(int order) const {
  int other = 1 - order;
  if (nuls_ == 0 || nul_units_ != 0 || line_end_units_[other] != 0) return false;
  std::uint64_t line_ends = line_ - 1;  // as the bytes read, CR and LF each
  return (line_end_units_[order] >= 2 && line_end_units_[order] * 4 >= line_ends) ||
         (ascii_units_[order] * 4 >= offset_ && ascii_units_[order] > ascii_units_[other]);
}

void Surveyor::end_line(std::string_view start) {
  if (line_ == 1) start.remove_prefix(std::min(mark_matched_, start.size()));
  if (line_start_told_) line_start_told_(start, line_);
  line_start_.clear();
}

Survey Surveyor::finish() {
  // A character cut by the end of the file fails its reading on the last line.
  if (!utf8_failed_ && !utf8_held_.empty()) {
    utf8_failed_ = true;
    survey_.not_utf8_line = line_;
  }
  if (!shift_jis_failed_ && !shift_jis_held_.empty()) {
    shift_jis_failed_ = true;
    survey_.not_shift_jis_line = line_;
  }
  end_line(line_start_);
  // The first bytes of a byte-order mark without the rest are text.
  if (mark_matched_ > 0 && mark_matched_ < kByteOrderMark.size()) survey_.blank = false;
  if (utf8_failed_)
    survey_.encoding = shift_jis_failed_ ? Encoding::kNeither : Encoding::kShiftJis;
  else
    survey_.encoding = utf8_beyond_ascii_ ? Encoding::kUtf8 : Encoding::kAscii;
  // UTF-16 without a mark may read as ASCII with NUL bytes: it is judged first.
  if (utf16_in(0) || utf16_in(1)) {
    survey_.encoding = Encoding::kNeither;
    survey_.looks_like = utf16_in(0) ? Survey::Unread::kUtf16Little : Survey::Unread::kUtf16Big;
  } else if (survey_.encoding == Encoding::kNeither &&
             (first_bytes_ == std::string_view("\xFF\xFE\0\0", 4) ||
              first_bytes_ == std::string_view("\0\0\xFE\xFF", 4))) {
    survey_.looks_like = Survey::Unread::kUtf32;
  }
  if (survey_.encoding != Encoding::kNeither)
    survey_.not_utf8_line = survey_.not_shift_jis_line = 0;
  return std::move(survey_);
}

Survey survey(std::string_view bytes) {
  Surveyor surveyor;
  surveyor.feed(bytes);
  return surveyor.finish();
}

char* Room::at_least(std::size_t size) {
  if (size > size_) {
    bytes_ = std::make_unique_for_overwrite<char[]>(size);
    size_ = size;
  }
  return bytes_.get();
}

ByteOrder utf16_mark(std::string_view start) {
  if (start.substr(0, 4) == std::string_view("\xFF\xFE\0\0", 4)) return ByteOrder::kNone;
  if (start.substr(0, 2) == "\xFF\xFE") return ByteOrder::kLittle;
  if (start.substr(0, 2) == "\xFE\xFF") return ByteOrder::kBig;
  return ByteOrder::kNone;
}

namespace {

// The UTF-8 of each unit of UTF-16 that is a character by itself, as a word of four
// bytes: its bytes as they lie in memory, then their count, the whole moved at once.
// Worked out when the unit first comes and kept (0 until then, and for good for the
// surrogates). One table for each byte order, each looked up by the two bytes as this
// processor reads them, so that neither order needs them turned round.
template <bool kLittle>
std::uint32_t* utf8_units() {
  static std::uint32_t units[0x10000];
  return units;
}

std::uint32_t utf8_unit(std::uint32_t unit) {
  unsigned char bytes[4] = {};
  bytes[3] = static_cast<unsigned char>(put_utf8(reinterpret_cast<char*>(bytes), unit) -
                                        reinterpret_cast<char*>(bytes));
  std::uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// The count of bytes in such a word.
inline std::size_t utf8_unit_length(std::uint32_t word) {
  return std::endian::native == std::endian::little ? word >> 24 : word & 0xFF;
}

// Writes at `to` the UTF-8 of the units from `p` that are characters by themselves, until
// a surrogate or fewer than two bytes are left; returns where it stopped.
template <bool kLittle>
const unsigned char* plain_units(const unsigned char* p, const unsigned char* end, char*& to) {
  std::uint32_t* const units = utf8_units<kLittle>();
  char* out = to;
  auto as_read = [](const unsigned char* at) {
    std::uint16_t bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
  };
  // Two units at a time while both are known, where four bytes are left.
  const unsigned char* const pairs_end = end - p >= 4 ? end - 3 : p;
  for (;;) {
    for (; p < pairs_end; p += 4) {
      std::uint32_t first = units[as_read(p)], second = units[as_read(p + 2)];
      if (first == 0 || second == 0) break;
      std::memcpy(out, &first, sizeof first);
      out += utf8_unit_length(first);
      std::memcpy(out, &second, sizeof second);
      out += utf8_unit_length(second);
    }
    if (end - p < 2) break;
    std::uint32_t& word = units[as_read(p)];
    if (word == 0) {
      std::uint32_t unit =
          kLittle ? std::uint32_t{p[1]} << 8 | p[0] : std::uint32_t{p[0]} << 8 | p[1];
      if (unit - 0xD800 < 0x800) break;
      word = utf8_unit(unit);
    }
    std::memcpy(out, &word, sizeof word);
    out += utf8_unit_length(word);
    p += 2;
  }
  to = out;
  return p;
}

}  // namespace

void Utf16Decoder::feed(std::string_view bytes, std::string& utf8) { utf8.append(decode(bytes)); }

std::string_view Utf16Decoder::decode(std::string_view bytes) {
  // At most three bytes of UTF-8 for each unit, U+FFFD for a high surrogate before, and
  // one to spare: a unit's UTF-8 is moved as a word of four.
  char* const start = room_.at_least((bytes.size() / 2 + 1) * 3 + kReplacement.size() + 1);
  char* to = start;
  const unsigned char* p = unsigned_bytes(bytes);
  const unsigned char* const end = p + bytes.size();
  if (!held_.empty() && p < end) {
    to = take(static_cast<unsigned char>(held_[0]), *p++, to);
    held_.clear();
  }
  // A high surrogate waits for its low one: each unit after one goes the long way.
  for (;;) {
    for (; high_ != 0 && end - p >= 2; p += 2) to = take(p[0], p[1], to);
    p = little_ ? plain_units<true>(p, end, to) : plain_units<false>(p, end, to);
    if (end - p < 2) break;
    to = take(p[0], p[1], to);  // a surrogate
    p += 2;
  }
  if (p < end) held_.assign(1, static_cast<char>(*p));
  return std::string_view(start, static_cast<std::size_t>(to - start));
}

void Utf16Decoder::finish(std::string& utf8) {
  if (high_ != 0 || !held_.empty()) utf8.append(kReplacement);
  high_ = 0;
  held_.clear();
}

char* Utf16Decoder::take(unsigned char first, unsigned char second, char* to) {
  char32_t unit = little_ ? char32_t{second} << 8 | first : char32_t{first} << 8 | second;
  bool low = unit >= 0xDC00 && unit <= 0xDFFF;
  if (high_ != 0 && low) {
    to = put_utf8(to, 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00));
    high_ = 0;
    return to;
  }
  if (high_ != 0) to = std::copy(kReplacement.begin(), kReplacement.end(), to);
  high_ = 0;
  if (unit >= 0xD800 && unit <= 0xDBFF)
    high_ = unit;
  else if (low)
    to = std::copy(kReplacement.begin(), kReplacement.end(), to);
  else
    to = put_utf8(to, unit);
  return to;
}

PostText PostBytes::take(std::string_view piece) {
  if (!started_) {
    started_ = true;
    order_ = utf16_mark(piece);
    decoder_ = Utf16Decoder(order_);
  }
  if (order_ == ByteOrder::kNone) return {piece, false};
  return {decoder_.decode(piece), true};
}

PostText PostBytes::finish() {
  decoded_.clear();
  if (order_ != ByteOrder::kNone) decoder_.finish(decoded_);
  return {decoded_, order_ != ByteOrder::kNone};
}

namespace {

using Copy = Unseen::Copy;

// Every other character that shows nothing (a direction mark, a tag character) stays a
// problem: it is no space, nor anything a board or an editor puts in by itself.
constexpr Unseen kUnseen[] = {
    {0x0009, 0x0009, Copy::kSpace, "タブ"},
    {0x00A0, 0x00A0, Copy::kSpace, "ノーブレークスペース"},
    {0x2000, 0x2000, Copy::kSpace, "En クワッド"},
    {0x2001, 0x2001, Copy::kSpace, "Em クワッド"},
    {0x2002, 0x2002, Copy::kSpace, "En スペース"},
    {0x2003, 0x2003, Copy::kSpace, "Em スペース"},
    {0x2004, 0x2004, Copy::kSpace, "1/3 Em スペース"},
    {0x2005, 0x2005, Copy::kSpace, "1/4 Em スペース"},
    {0x2006, 0x2006, Copy::kSpace, "1/6 Em スペース"},
    {0x2007, 0x2007, Copy::kSpace, "数字幅のスペース"},
    {0x2008, 0x2008, Copy::kSpace, "句読点幅のスペース"},
    {0x2009, 0x2009, Copy::kSpace, "細いスペース"},
    {0x200A, 0x200A, Copy::kSpace, "ごく細いスペース"},
    {0x202F, 0x202F, Copy::kSpace, "狭いノーブレークスペース"},
    {0x205F, 0x205F, Copy::kSpace, "数式用のスペース"},
    {0x00AD, 0x00AD, Copy::kNothing, "ソフトハイフン"},
    {0x200B, 0x200B, Copy::kNothing, "ゼロ幅スペース"},
    {0x200C, 0x200C, Copy::kNothing, "ゼロ幅非接合子"},
    {0x200D, 0x200D, Copy::kNothing, "ゼロ幅接合子"},
    {0x2060, 0x2060, Copy::kNothing, "ワードジョイナー"},
    {0xFEFF, 0xFEFF, Copy::kNothing, "バイト順マーク"},
    {0xFE00, 0xFE0F, Copy::kNothing, "異体字セレクタ"},
    {0xE0100, 0xE01EF, Copy::kNothing, "漢字の異体字セレクタ"},
};

constexpr char32_t kVoicedMark = 0x3099, kSemiVoicedMark = 0x309A;
constexpr Unseen kJoinedMarks[] = {
    {kVoicedMark, kVoicedMark, Copy::kJoinedToKana, "結合用の濁点"},
    {kSemiVoicedMark, kSemiVoicedMark, Copy::kJoinedToKana, "結合用の半濁点"},
};

}  // namespace

const Unseen* unseen_kind(char32_t code) {
  // Nearly every character of a post is none of them: one test passes it on.
  if (code != 0x09 && code != 0xA0 && code != 0xAD && (code < 0x2000 || code > 0xE01EF))
    return nullptr;
  for (const Unseen& kind : kUnseen)
    if (code >= kind.first && code <= kind.last) return &kind;
  return nullptr;
}

char32_t joined_kana(char32_t kana, char32_t mark) {
  if (mark != kVoicedMark && mark != kSemiVoicedMark) return 0;
  // The hiragana a mark joins, each with its voiced and semi-voiced kana (0: none). Each
  // katakana is its hiragana 60 further on (ヽ ヾ too); ワ ヰ ヱ ヲ are katakana alone.
  static constexpr struct {
    char16_t kana, voiced, semi_voiced;
  } kKana[] = {
      {u'う', u'ゔ', 0},     {u'か', u'が', 0},     {u'き', u'ぎ', 0},     {u'く', u'ぐ', 0},
      {u'け', u'げ', 0},     {u'こ', u'ご', 0},     {u'さ', u'ざ', 0},     {u'し', u'じ', 0},
      {u'す', u'ず', 0},     {u'せ', u'ぜ', 0},     {u'そ', u'ぞ', 0},     {u'た', u'だ', 0},
      {u'ち', u'ぢ', 0},     {u'つ', u'づ', 0},     {u'て', u'で', 0},     {u'と', u'ど', 0},
      {u'は', u'ば', u'ぱ'}, {u'ひ', u'び', u'ぴ'}, {u'ふ', u'ぶ', u'ぷ'}, {u'へ', u'べ', u'ぺ'},
      {u'ほ', u'ぼ', u'ぽ'}, {u'ゝ', u'ゞ', 0}};
  if (mark == kVoicedMark && kana >= u'ワ' && kana <= u'ヲ') return kana - u'ワ' + u'ヷ';
  char32_t shift = kana >= u'ァ' && kana <= u'ヾ' ? u'ァ' - u'ぁ' : 0;
  for (const auto& k : kKana)
    if (k.kana == kana - shift) {
      char32_t joined = mark == kVoicedMark ? k.voiced : k.semi_voiced;
      return joined == 0 ? 0 : joined + shift;
    }
  return 0;
}

void UnseenTally::add(const Unseen& kind, std::size_t line) {
  Count* count = nullptr;
  for (Count& c : counts_)
    if (c.kind == &kind) count = &c;
  if (count == nullptr) count = &counts_.emplace_back(Count{&kind, 0, {}, false});
  ++count->count;
  if (!count->lines.empty() && count->lines.back() == line) return;
  if (count->lines.size() < kLinesNamed)
    count->lines.push_back(line);
  else
    count->more_lines = true;
}

std::vector<std::string> UnseenTally::messages() const {
  std::vector<std::string> out;
  for (const Count& c : counts_) {
    std::string codes = code_name(c.kind->first);
    if (c.kind->last != c.kind->first) codes += "〜" + code_name(c.kind->last);
    std::string lines;
    for (std::size_t line : c.lines) lines += (lines.empty() ? "" : "、") + std::to_string(line);
    const char* done = c.kind->copy == Copy::kSpace     ? "空白にしました："
                       : c.kind->copy == Copy::kNothing ? "除きました："
                                                        : "前のかなと合わせて一文字にしました：";
    out.push_back(codes + "（" + c.kind->name + "）を" + done + std::to_string(c.count) +
                  " か所、" + lines + " 行" + (c.more_lines ? "ほか" : ""));
  }
  return out;
}

void Problems::add(std::size_t line, std::string message) {
  list_.push_back({line, std::move(message)});
  ++total_;
}

PostConverter::PostConverter(Encoding from, std::size_t kept)
    : from_utf8_(from != Encoding::kShiftJis), problems_(kept) {}

void PostConverter::feed(std::string_view bytes, std::string& out) {
  // At most two bytes for each byte taken, those held included, and the kana held back;
  // made in a buffer kept from piece to piece, which never has to be cleared first.
  char* const start = room_.at_least(2 * (held_.size() + bytes.size()) + kana_held_.size());
  char* to = std::copy(kana_held_.begin(), kana_held_.end(), start);
  kana_held_.clear();
  if (from_utf8_) {
    to = take_utf8(bytes, to);
    // A kana at the end waits for the next piece, which may begin with its mark.
    if (joined_kana(last_, kVoicedMark) != 0 || joined_kana(last_, kSemiVoicedMark) != 0) {
      to -= form_size(kept_form(last_));
      kana_held_.assign(to, form_size(kept_form(last_)));
    }
  } else {
    each_shift_jis(held_, bytes, [&](char32_t code, std::string_view raw, std::size_t) {
      to = take(code, raw, to);
    });
  }
  out.append(start, static_cast<std::size_t>(to - start));
}

// The characters of a UTF-8 post: those that take no note straight from the table of
// forms, a printable ASCII run and the line ends as they come, any other through take().
char* PostConverter::take_utf8(std::string_view bytes, char* to) {
  auto take_one = [&](char32_t code, std::string_view raw, std::size_t) {
    to = take(code, raw, to);
  };
  bytes = take_held_utf8(held_, bytes, take_one);
  if (!started_ && !bytes.empty()) {  // the byte-order mark
    Utf8Step step = utf8_step(bytes);
    if (step.length == 0) {
      held_.assign(bytes);
      return to;
    }
    to = take(step.code, bytes.substr(0, step.length), to);
    bytes.remove_prefix(step.length);
  }
  const std::uint16_t* const forms = form_table();
  const unsigned char* const first = unsigned_bytes(bytes);
  const unsigned char* const end = first + bytes.size();
  const unsigned char* p = first;
  // Kept in locals while the loop runs: a write through `to` may alias any member.
  char32_t last = last_;
  std::size_t line = line_;
  // Where a character of three bytes can be read as a word of four.
  const unsigned char* const words_end = bytes.size() >= 3 ? end - 3 : first;
  while (p < end) {
    // Most of a post: kana and kanji, one after another. A code below 800 is written
    // too long, and a surrogate has no form: both go the long way.
    for (; p < words_end; p += 3) {
      std::uint32_t x = four_bytes(p);
      if (!three_byte_form(x)) break;
      char32_t code = code_of_three_bytes(x);
      std::uint16_t form = forms[code];
      if (code < 0x800 || form == kNoted) break;
      to = put_form(to, form);
      last = code;
    }
    if (p == end) break;
    unsigned char c = *p;
    if (c >= 0x20 && c < 0x7F) {
      do *to++ = static_cast<char>(*p++);
      while (p < end && *p >= 0x20 && *p < 0x7F);
      last = 0;
      continue;
    }
    if (c == '\n' || c == '\r') {
      // A CR is a byte of its own in UTF-8: the byte before says whether it came before.
      if (c == '\r' || !(p > first ? p[-1] == '\r' : after_cr_)) {
        *to++ = '\n';
        ++line;
      }
      last = 0;
      ++p;
      continue;
    }
    std::string_view rest(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
    Utf8Step step = utf8_step(rest);
    if (step.length == 0) {
      held_.assign(rest);
      break;
    }
    std::uint16_t form = c < 0x80 || step.code > 0xFFFF ? kNoted : forms[step.code];
    if (form != kNoted) {
      to = put_form(to, form);
      last = step.code;
    } else {
      last_ = last;
      line_ = line;
      to = take(step.code, rest.substr(0, step.length), to);
      last = last_;
      line = line_;
    }
    p += step.length;
  }
  if (p > first) after_cr_ = p[-1] == '\r';
  last_ = last;
  line_ = line;
  return to;
}

void PostConverter::finish(std::string& out) {
  out.append(kana_held_);
  kana_held_.clear();
  // Bytes cut by the end of the file start no character, each of them.
  std::string held = std::move(held_);
  held_.clear();
  char* const start = room_.at_least(2 * held.size());
  char* to = start;
  for (char byte : held) to = take(kInvalid, std::string_view(&byte, 1), to);
  out.append(start, static_cast<std::size_t>(to - start));
}

template <class Message>
void PostConverter::problem(Message message) {
  if (problems_.keeps_more())
    problems_.add(line_, message());
  else
    problems_.count_one();
}

char* PostConverter::geta(char* to) { return std::copy(kGeta.begin(), kGeta.end(), to); }

char* PostConverter::take(char32_t code, std::string_view raw, char* to) {
  bool first = !started_;
  started_ = true;
  char32_t last = last_;
  last_ = 0;
  if (first && from_utf8_ && code == 0xFEFF) return to;  // the byte-order mark
  if (code == '\r' || code == '\n') {
    if (code == '\r' || !after_cr_) {
      *to++ = '\n';
      ++line_;
    }
    after_cr_ = code == '\r';
    return to;
  }
  after_cr_ = false;
  if (char32_t kana = joined_kana(last, code)) return join(last, kana, code, to);
  if (const Unseen* kind = unseen_kind(code)) {
    if (kind->copy == Copy::kSpace) *to++ = ' ';
    unseen_.add(*kind, line_);
  } else if (code == kInvalid) {
    to = geta(to);
    problem([&] {
      return std::string(from_utf8_ ? "UTF-8" : "Shift-JIS") + " の文字にならないバイト " +
             byte_name(raw) + " を 〓 にしました";
    });
  } else if (is_control(code)) {
    to = geta(to);
    problem([&] { return "制御文字 " + code_name(code) + " を 〓 にしました"; });
  } else if (displays_nothing(code)) {
    to = geta(to);
    problem([&] { return "表示されない文字 " + code_name(code) + " を 〓 にしました"; });
  } else if (!from_utf8_ || code < 0x80) {
    to = std::copy(raw.begin(), raw.end(), to);
  } else {
    to = put_character(code, raw, to);
  }
  return to;
}

// A character of a UTF-8 post that is none of the kinds above: its form, or 〓.
char* PostConverter::put_character(char32_t code, std::string_view raw, char* to) {
  std::uint16_t form = kept_form(code);
  if (form != kNoted) {
    last_ = code;
    return put_form(to, form);
  }
  problem([&] {
    return "「" + std::string(raw) + "」(" + code_name(code) +
           ") は Shift-JIS にないので 〓 にしました";
  });
  return geta(to);
}

// The copy ends in the form of `kana`, which the mark now joins: the one kana takes its
// place.
char* PostConverter::join(char32_t kana, char32_t joined, char32_t mark, char* to) {
  to -= form_size(kept_form(kana));
  unseen_.add(kJoinedMarks[mark == kVoicedMark ? 0 : 1], line_);
  return put_character(joined, utf8_of(joined), to);
}

Utf8Converter::Utf8Converter(std::size_t kept) : problems_(kept) {}

void Utf8Converter::feed(std::string_view bytes, std::string& out) {
  each_shift_jis(held_, bytes,
                 [&](char32_t code, std::string_view raw, std::size_t) { take(code, raw, out); });
}

void Utf8Converter::finish(std::string& out) {
  if (!held_.empty()) take(kInvalid, held_, out);
  held_.clear();
}

void Utf8Converter::take(char32_t code, std::string_view raw, std::string& out) {
  if (code == kInvalid) {
    out.append(kReplacement);
    if (problems_.keeps_more())
      problems_.add(line_, "Shift-JIS の文字にならないバイト " + byte_name(raw) +
                               " を U+FFFD（\uFFFD）で表しました");
    else
      problems_.count_one();
  } else if (code == '\n' || code == '\r' || code == '\t') {
    out.push_back(static_cast<char>(code));
    if (code == '\n') ++line_;
  } else if (is_control(code)) {
    append_picture(out, code);
  } else {
    append_utf8(out, code);
  }
}

std::vector<Problem> to_shift_jis(std::string_view utf8, std::string& shift_jis) {
  shift_jis.clear();
  PostConverter converter(Encoding::kUtf8, static_cast<std::size_t>(-1));
  converter.feed(utf8, shift_jis);
  converter.finish(shift_jis);
  return converter.problems().kept();
}

std::vector<Problem> to_utf8(std::string_view shift_jis, std::string& utf8) {
  utf8.clear();
  Utf8Converter converter(static_cast<std::size_t>(-1));
  converter.feed(shift_jis, utf8);
  converter.finish(utf8);
  return converter.problems().kept();
}

ConsoleFilter::ConsoleFilter(std::vector<Answer> answers) : answers_(std::move(answers)) {}

std::string ConsoleFilter::feed(std::string_view bytes) {
  std::string out;
  each_shift_jis(held_, bytes,
                 [&](char32_t code, std::string_view raw, std::size_t) { take(code, raw, out); });
  return out;
}

std::string ConsoleFilter::finish() {
  std::string out;
  if (!held_.empty()) take(kInvalid, held_, out);
  held_.clear();
  spaces_.clear();
  if (line_open_) out.push_back('\n');
  line_open_ = false;
  return out;
}

void ConsoleFilter::take(char32_t code, std::string_view raw, std::string& out) {
  if (code == ' ' || code == '\r') {
    spaces_.push_back(static_cast<char>(code));
  } else if (code == '\n') {
    spaces_.clear();
    out.push_back('\n');
    line_open_ = false;
  } else {
    show_held_spaces(out);
    if (code == kInvalid || displays_nothing(code))
      out.append(kReplacement);
    else if (is_control(code))
      append_picture(out, code);
    else
      append_utf8(out, code);
    line_open_ = true;
  }

  if (next_answer_ == answers_.size()) return;
  const Answer& next = answers_[next_answer_];
  recent_.append(raw);
  if (recent_.size() > next.prompt.size()) recent_.erase(0, recent_.size() - next.prompt.size());
  if (next.prompt.empty() || recent_ != next.prompt) return;
  show_held_spaces(out);
  out.append(next.keys);
  out.push_back('\n');
  line_open_ = false;
  recent_.clear();
  ++next_answer_;
}

void ConsoleFilter::show_held_spaces(std::string& out) {
  for (char c : spaces_) {  // a CR within a line as its picture
    if (c == ' ')
      out.push_back(' ');
    else
      append_picture(out, '\r');
  }
  spaces_.clear();
}

std::string shown(std::string_view utf8) {
  std::string out, held;
  auto show = [&](char32_t code, std::string_view raw, std::size_t) {
    if (code == kInvalid || displays_nothing(code))
      out.append(kReplacement);
    else if (is_control(code))
      append_picture(out, code);
    else
      out.append(raw);
  };
  each_utf8(held, utf8, show);
  for (std::size_t i = 0; i < held.size(); ++i) out.append(kReplacement);
  return out;
}

Utf8Char utf8_char(std::string_view bytes) {
  Utf8Step step = utf8_step(bytes);
  if (step.length == 0 || step.code == kInvalid) return {1, kNotUtf8};
  return {step.length, step.code};
}

std::string utf8_of(char32_t code) {
  std::string out;
  append_utf8(out, code);
  return out;
}

bool is_invisible(char32_t code) { return displays_nothing(code); }

}  // namespace hvn::text
