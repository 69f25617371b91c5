#include "text/shift_jis.h"

namespace hvn::text {

namespace {
// The full-width space as its bytes, the same whichever character set the file is built
// for (the organiser's side builds for UTF-8).
constexpr std::string_view kFullWidthSpace = "\x81\x40";
}  // namespace

std::string_view char_at(std::string_view text, std::size_t at) {
  if (!is_lead_byte(text[at])) return text.substr(at, 1);
  return at + 1 < text.size() ? text.substr(at, 2) : std::string_view();
}

std::string quoted_text(std::string_view record) {
  // The spaces go first: a lead byte before them would take one for its second byte,
  // and dropping that space would leave the lead byte cut.
  std::string text;
  for_each_char(record.substr(0, record.find_last_not_of(' ') + 1),
                [&](std::string_view c) { text.append(c); });
  return text;
}

std::string without_spaces(std::string_view text) {
  std::string out;
  for_each_char(text, [&](std::string_view c) {
    if (c != " " && c != kFullWidthSpace) out.append(c);
  });
  return out;
}

bool contains(std::string_view text, std::string_view needle) {
  for (std::size_t at = 0; at < text.size();) {
    std::string_view c = char_at(text, at);
    if (c.empty()) break;
    if (text.substr(at).starts_with(needle)) return true;
    at += c.size();
  }
  return false;
}

std::string trimmed(std::string_view field) {
  return std::string(field.substr(0, field.find_last_not_of(' ') + 1));
}

}  // namespace hvn::text
