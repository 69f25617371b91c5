/*
 * Recognises lines that resemble a post header, a dashed line, a group heading or a remark. It
 * walks Shift-JIS text one whole character at a time with the text layer's char_at and
 * for_each_char. header_shape first defers to the selection program's own header test, and
 * is_dash_like to HVNR100's dashed-line test. The heading and remark checks work on the line with
 * its spaces removed. Digit counts are in characters, so a full-width digit counts once though it
 * is two bytes.
 */
#include "check/look_alike.h"

#include <vector>

#include "selection/post_header.h"
#include "text/shift_jis.h"
#include "verselist/dashed_line.h"

namespace hvn::check {

// The Shift-JIS walk, from the text layer.
using text::char_at, text::contains, text::for_each_char, text::without_spaces;

namespace {

constexpr std::size_t kMostBefore = 10;  // bytes before the numbers: "Re:", "No.", "■"
constexpr std::size_t kFewestDigits = 4, kMostDigits = 6;
constexpr std::size_t kFewestDashes = 4;

constexpr std::string_view kFullWidthDigits = "０１２３４５６７８９";
constexpr std::string_view kDashSigns[] = {"ー", "―", "－", "─", "━",  "＝", "=", "＿", "_",
                                           "・", "…", "‐",  "-", "～", "~",  "･", "ｰ"};
constexpr std::string_view kRemarkWords[] = {"よろしく", "お願い", "締切", "以上"};
constexpr std::string_view kHeadingBrackets[][2] = {{"【", "】"}, {"［", "］"}, {"＜", "＞"}};
constexpr std::string_view kHeadingMarks[] = {"■", "◆", "●"};
constexpr std::string_view kHeadingEnd = "の部";

// An empty view, which stands for a cut lead byte, is no digit.
bool is_digit(std::string_view c) {
  if (c.size() == 1) return c[0] >= '0' && c[0] <= '9';
  return c.size() == 2 && contains(kFullWidthDigits, c);
}

std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  for_each_char(text, [&](std::string_view) { ++count; });
  return count;
}

// The digits from `at`, whole characters.
std::string digits_at(std::string_view text, std::size_t& at) {
  std::string digits;
  // This stops at a cut lead byte too, whose empty view would never advance `at`, and leaves `at`
  // just past the last digit.
  for (std::string_view c; at < text.size() && is_digit(c = char_at(text, at)); at += c.size())
    digits.append(c);
  return digits;
}

}  // namespace

bool HeaderShape::full_width_digits() const {
  // Byte length differs from character count only when some digit is two bytes: ０１２３ is 8 bytes
  // but 4 characters.
  return first.size() != first_digits() || second.size() != second_digits();
}
std::size_t HeaderShape::first_digits() const { return characters(first); }
std::size_t HeaderShape::second_digits() const { return characters(second); }

std::optional<HeaderShape> header_shape(std::string_view line) {
  HeaderShape shape;
  std::size_t at = 0;
  while (at < line.size()) {
    std::string_view c = char_at(line, at);
    if (c.empty() || is_digit(c)) break;
    at += c.size();
  }
  // The lead-in is counted in bytes. A line with more than kMostBefore of them, or with no digit
  // before it ends, has no header shape.
  if (at > kMostBefore || at >= line.size()) return std::nullopt;
  shape.before = line.substr(0, at);
  shape.first = digits_at(line, at);
  std::string_view slash = at < line.size() ? char_at(line, at) : std::string_view();
  if (slash != "/" && slash != "／") return std::nullopt;
  shape.slash = slash;
  at += slash.size();
  shape.second = digits_at(line, at);
  for (std::size_t digits : {shape.first_digits(), shape.second_digits()})
    if (digits < kFewestDigits || digits > kMostDigits) return std::nullopt;
  // This is checked last, so only a line with the shape that the selection program does not take
  // as a header is reported.
  if (hvnr200::is_post_header(line)) return std::nullopt;
  return shape;
}

std::string_view without_leading_spaces(std::string_view line) {
  std::size_t at = 0;
  for (std::string_view c; at < line.size() && ((c = char_at(line, at)) == " " || c == "　");)
    at += c.size();
  return line.substr(at);
}

bool is_dash_like(std::string_view line) {
  if (hvnr100::is_dashed_line(line)) return false;
  std::size_t dashes = 0;
  bool other = false;
  for_each_char(without_spaces(line), [&](std::string_view c) {
    bool dash = false;
    for (std::string_view sign : kDashSigns) dash = dash || c == sign;
    if (dash) ++dashes;
    // A single sign that is no dash rules the whole line out. An empty line has no dashes and
    // fails the count: ーーーー passes, --- does not.
    other = other || !dash;
  });
  return !other && dashes >= kFewestDashes;
}

bool is_group_heading(std::string_view line) {
  std::vector<std::string_view> characters;
  std::string text = without_spaces(line);
  for_each_char(text, [&](std::string_view c) { characters.push_back(c); });
  if (characters.empty()) return false;
  // Needing more than two characters keeps a bare 【】 from counting, while 【冬】 does.
  for (const auto& [open, close] : kHeadingBrackets)
    if (characters.size() > 2 && characters.front() == open && characters.back() == close)
      return true;
  for (std::string_view mark : kHeadingMarks)
    if (characters.front() == mark) return true;
  // の部 as two whole characters: 春の部, 当季の部.
  std::size_t n = characters.size();
  return n > 2 && std::string(characters[n - 2]) + std::string(characters[n - 1]) == kHeadingEnd;
}

bool is_remark(std::string_view line) {
  std::string text = without_spaces(line);
  std::string_view last;
  for_each_char(text, [&](std::string_view c) { last = c; });
  if (last == "。") return true;
  for (std::string_view word : kRemarkWords)
    if (contains(text, word)) return true;
  return false;
}

}  // namespace hvn::check
