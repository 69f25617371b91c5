// Shift-JIS (code page 932) text a character at a time, by its bytes alone: which byte
// leads a two-byte character, and the walks built on it. The programs never decode; the
// organiser's side does, here: the check report's quotes and tests on lines as the
// organiser reads them, and the conversions of text/conversion.h.
#pragma once

#include <string>
#include <string_view>

namespace hvn::text {

// True for the first byte of a two-byte character: 81 to 9F and E0 to FC. A char passed
// in converts to its byte value.
constexpr bool is_lead_byte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The half-width katakana and their marks (｡ to ﾟ, the voiced mark ﾞ DE and the
// semi-voiced ﾟ DF among them): one byte each, which leads nothing.
inline constexpr unsigned char kHalfWidthKanaFirst = 0xA1, kHalfWidthKanaLast = 0xDF;
constexpr bool is_half_width_kana(unsigned char b) {
  return b >= kHalfWidthKanaFirst && b <= kHalfWidthKanaLast;
}

// The character at `at`: two bytes after a lead byte, else one; a lead byte without its
// second byte (a line cut inside a character) is no character: empty.
std::string_view char_at(std::string_view text, std::size_t at);

// Calls visit(character) for each whole character from the start, up to a cut one.
template <class Visit>
void for_each_char(std::string_view text, Visit visit) {
  for (std::size_t at = 0; at < text.size();) {
    std::string_view c = char_at(text, at);
    if (c.empty()) return;
    visit(c);
    at += c.size();
  }
}

// A line as the report quotes it: whole characters, without trailing ASCII spaces.
std::string quoted_text(std::string_view record);
// The text without its ASCII and full-width spaces, character by character.
std::string without_spaces(std::string_view text);
// True when `needle` stands in `text` from a character boundary: a trail byte is never
// taken for the first byte of a character.
bool contains(std::string_view text, std::string_view needle);
// A field without its trailing ASCII spaces.
std::string trimmed(std::string_view field);

}  // namespace hvn::text
