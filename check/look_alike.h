// Lines that look like what the programs look for but are not it, for the report's notes:
// a post header typed otherwise, a dashed line typed otherwise, a remark among the verses.
// The programs' own rules decide what a line is; these only say what it resembles.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hvn::check {

// The parts of a line that looks like a post header: what stands before the first number,
// the two numbers and the sign between them, as written.
struct HeaderShape {
  std::string before, first, slash, second;
  bool full_width_digits() const;
  bool full_width_slash() const { return slash != "/"; }
  std::size_t first_digits() const;  // in characters
  std::size_t second_digits() const;
};

// The shape of `line` (as written) when it looks like a post header but is none: two
// numbers of four to six digits, ASCII or full-width, with "/" or "／" between them, and
// at most a few characters before them. Nothing for a real header or any other line.
std::optional<HeaderShape> header_shape(std::string_view line);

// `line` from its first character that is no space, ASCII or full-width.
std::string_view without_leading_spaces(std::string_view line);

// True when `line`, its spaces left out, is four or more of the signs a dashed line is
// typed with by mistake (ー ― － ─ ＝ = ＿ _ ・ … ‐ - ～ ~), and it is no dashed line of
// HVNR100's (five "-" at the very start).
bool is_dash_like(std::string_view line);

// True when `line` reads as a heading of a group of verses, not a verse: bracketed whole
// (【新年】, ［冬］, ＜当季＞), beginning with ■, ◆ or ●, or ending in の部.
bool is_group_heading(std::string_view line);

// True when `line` reads as a remark of the organiser's, not a verse: it ends in 。, or
// holds よろしく, お願い, 締切 or 以上.
bool is_remark(std::string_view line);

}  // namespace hvn::check
