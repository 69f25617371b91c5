// Shift-JIS text a character at a time, for the report's quotes and its tests on lines as
// the organiser reads them. The programs themselves never decode: only the report does.
#pragma once

#include <string>
#include <string_view>

namespace hvn::check {

// True for the first byte of a two-byte character.
bool is_lead_byte(char c);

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

}  // namespace hvn::check
