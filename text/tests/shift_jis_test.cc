// Shift-JIS a character at a time, by the bytes alone. Shift-JIS is written in hex: 81 40
// is the full-width space, 95 5C is 表 (whose trail byte is ASCII "\"), 82 A0 is あ.
#include "text/shift_jis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hvn::text {
namespace {

TEST(TextShiftJis, LeadBytesAreThoseOfCodePage932) {
  std::string leads;
  for (char b : std::string_view("\x80\x81\x9F\xA0\xDF\xE0\xFC\xFD")) leads += is_lead_byte(b) ? '1' : '0';
  EXPECT_EQ(leads, "01100110");
  std::string kana;  // ｡ to ﾟ, one byte each
  for (char b : std::string_view("\x7F\x80\xA0\xA1\xDF\xE0"))
    kana += is_half_width_kana(b) ? '1' : '0';
  EXPECT_EQ(kana, "000110");
}

TEST(TextShiftJis, WalksWholeCharactersAndStopsAtACutOne) {
  std::vector<std::string> seen;
  for_each_char("a\x95\x5C\x81\x40" "b\x82", [&](std::string_view c) { seen.emplace_back(c); });
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "\x95\x5C", "\x81\x40", "b"}));
  EXPECT_EQ(char_at("\x82\xA0", 0), "\x82\xA0");
  EXPECT_EQ(char_at("\x82", 0), "");
}

TEST(TextShiftJis, QuotesTrimsAndSearchesByCharacter) {
  // The spaces go before the cut character is dropped: a lead byte never takes a space.
  EXPECT_EQ(quoted_text("\x82\xA0\x82  "), "\x82\xA0");
  EXPECT_EQ(without_spaces(" \x82\xA0\x81\x40" "b "), "\x82\xA0" "b");
  EXPECT_EQ(trimmed("ab  "), "ab");
  EXPECT_TRUE(contains("x\x95\x5Cy", "\x95\x5C"));
  EXPECT_FALSE(contains("\x95\x5Cy", "\x5Cy"));  // a trail byte is no character's start
}

}  // namespace
}  // namespace hvn::text
