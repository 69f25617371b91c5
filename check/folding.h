// Variant forms of the same character folded to one, for the check report's guesses: the
// verse a line probably means, and selector names that are probably one person's. The
// programs compare bytes and never fold; only the report does, and only to suggest.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace hvn::check {

// A character of Shift-JIS text as a number: a one-byte character is its byte, a
// two-byte one lead * 256 + trail; a lead byte cut from its trail stands alone.
using Code = std::uint16_t;

enum class Folding {
  // Verses: width (alphanumerics, kana, signs), voiced half-width kana, ヶ ケ ヵ カ as
  // one, 新字 and 旧字, the dashes ー － ‐ ― -, the waves ～ ~, case.
  kVerse,
  // Names: the same, but ケ and カ stay apart (ヶ is ケ, ヵ is カ), and hiragana is katakana.
  kName,
};

// One character of a text as compared: its folded code and the bytes it came from. A
// half-width kana with its voicing mark (ｶﾞ) is one character, as it shows.
struct Unit {
  Code folded;
  std::string_view original;
};

// The characters of `text`, folded. The views point into `text`.
std::vector<Unit> folded_units(std::string_view text, Folding how);

// The folded codes alone: two texts are the same after folding when these are equal.
std::vector<Code> folded_codes(std::string_view text, Folding how);

// True for a character folded from a half-width one (ｺ, ﾞ, ｡), which shows narrower.
bool is_half_width_kana(std::string_view original);

}  // namespace hvn::check
