/*
 * Checks the field types against fixed cases, each named in a SCOPED_TRACE so a failure shows
 * which case broke. Text fields pad with spaces and cut at their width, compare as unsigned bytes
 * padded with spaces, and measure their length without trailing ASCII spaces. Numeric fields keep
 * their low-order digits and wrap, records are packed bytes, and tables index from 1 and stop
 * outside their bounds.
 */
#include <gtest/gtest.h>

#include "common/field.h"
#include "common/tests/run_folder.h"

namespace hvn {
namespace {

using test::hex;

TEST(TextField, AssignPadsAndCuts) {
  struct Case {
    const char* name;
    std::string_view source, expected;
  };
  const Case kCases[] = {
      {"shorter source padded", "END", "END  "},
      {"exact width", "START", "START"},
      {"longer source cut", "ENDED!", "ENDED"},
      {"empty gives spaces", "", "     "},
      {"cut may split a full-width character", "AB\x91\x49\x8B\xE5", "AB\x91\x49\x8B"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Text<5> field;
    // Assigning "ENDED!" to five bytes keeps "ENDED"; the split case shows that the cut counts
    // bytes, not characters.
    field = c.source;
    EXPECT_EQ(hex(field.view()), hex(c.expected));
  }
}

TEST(TextField, ComparesAsSpacePaddedUnsignedBytes) {
  Text<5> flag;
  flag = "END";
  EXPECT_TRUE(flag == "END");
  // Padding is ignored: "END" and "END  " both match the field's "END  ".
  EXPECT_TRUE(flag == "END  ");
  EXPECT_FALSE(flag == "ENDED");

  Text<78> line;
  Text<56> verse;
  line = "AB";
  verse = "AB";
  // Fields of different widths compare equal when the shorter one's missing bytes would be spaces.
  EXPECT_TRUE(line == verse);
  EXPECT_TRUE(verse == line);
  line = "AB\t";
  EXPECT_FALSE(line == verse);

  // Lead bytes of Shift-JIS sort after ASCII: the comparison is unsigned.
  EXPECT_GT(compare_text("\x81\x40", "A"), 0);
  // The shorter side is padded with spaces, so 0x20 against 0x81 makes "AB" the lesser.
  EXPECT_LT(compare_text("AB", "AB\x81"), 0);
  EXPECT_GT(compare_text("AB\x81", "AB"), 0);
  EXPECT_LT(compare_text("AB", "ABC"), 0);
  EXPECT_TRUE(Text<3>().is_spaces());
}

TEST(TextField, TrimmedLengthDropsTrailingAsciiSpacesOnly) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t length;
  };
  const Case kCases[] = {
      {"empty", "", 0},
      {"a record of spaces", std::string(78, ' '), 0},
      {"one byte, then padding", "A" + std::string(77, ' '), 1},
      {"padding of exactly eight", "A" + std::string(8, ' '), 1},
      {"eight bytes, no padding", "ABCDEFGH", 8},
      {"leading and inner spaces stay", "         A  B" + std::string(7, ' '), 13},
      {"a tab is no space", "A\t ", 2},
      {"a full-width space is no ASCII space", "A\x81\x40" + std::string(9, ' '), 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trimmed_length(c.text), c.length);
    EXPECT_EQ(is_spaces(c.text), c.length == 0);
  }
}

TEST(TextField, HasByteTestsEachOfEightBytes) {
  // The space moves through each of the eight positions, so every byte of the word is tested.
  for (std::size_t k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    std::string word(8, 'x');
    word[k] = ' ';
    EXPECT_TRUE(has_byte(eight_bytes(word.data()), ' '));
    word[k] = '\x81';
    EXPECT_TRUE(has_byte(eight_bytes(word.data()), '\x81'));
    // Once 0x81 overwrites the space, the word holds no space at all.
    EXPECT_FALSE(has_byte(eight_bytes(word.data()), ' '));
  }
  // Neighbours of the byte sought, with and without the high bit, are no match.
  EXPECT_FALSE(has_byte(eight_bytes("\x1F\x21\xA0\x80\x00\xFF\x40\x41"), ' '));
}

TEST(TextField, ReplacePairsScansEveryByteOffset) {
  struct Case {
    const char* name;
    std::string_view text, expected;
  };
  const Case kCases[] = {
      {"full-width spaces", "A\x81\x40\x81\x40" "B", "A    B"},
      {"trail byte 81 before 40 pairs too", "\x81\x81\x40", "\x81  "},
      {"after a replaced pair the scan goes on", "\x81\x40\x40", "  \x40"},
      {"pair at the last offset", "AB\x81\x40", "AB  "},
      {"lone lead byte at the end", "AB\x81", "AB\x81"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string text(c.text);
    replace_pairs(text, "　", "  ");
    EXPECT_EQ(hex(text), hex(c.expected));
  }
}

TEST(NumericFields, AssignKeepsLowOrderDigits) {
  Digits<3> seq;
  EXPECT_EQ(std::string_view(seq), "000");
  seq = 1234;
  EXPECT_EQ(std::string_view(seq), "234");
  Digits<2> lng;
  lng = 7;
  EXPECT_EQ(std::string_view(lng), "07");
  EXPECT_EQ(lng.value(), 7u);
  EXPECT_TRUE(lng.is_numeric());
  lng.bytes[0] = ' ';
  EXPECT_FALSE(lng.is_numeric());

  Counter<3> counter = 1234;
  EXPECT_EQ(counter, 234u);
  counter = 999;
  // A three-digit counter wraps: 999 plus one gives 0, and 0 minus one gives 999 again.
  ++counter;
  EXPECT_EQ(counter, 0u);
  --counter;
  EXPECT_EQ(counter, 999u);
  Counter<2> small = 3;
  Text<2> text;
  text = std::string_view(Digits<2>(small));  // a counter as text: its digits with zeros
  EXPECT_EQ(text.view(), "03");
}

TEST(NumericFields, ZeroSuppressed) {
  struct Case {
    std::uint64_t value;
    std::string_view shown;
  };
  const Case kCases[] = {{0, "  0"}, {7, "  7"}, {45, " 45"}, {123, "123"}, {1234, "234"},
                         {1000, "  0"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    ZeroSuppressed<3> field;
    field = c.value;
    EXPECT_EQ(std::string_view(field), c.shown);
  }
  ZeroSuppressed<2> two;
  two = 100;
  EXPECT_EQ(std::string_view(two), " 0");
}

TEST(Records, HaveNoPaddingAndBehaveAsText) {
  struct Rec {
    Digits<3> SEQ;
    Text<4> NAME;
  } rec;
  // Seven bytes: three digits and four text bytes with no padding between them, so text_of sees
  // the record as one string.
  static_assert(sizeof(Rec) == 7);
  rec.SEQ = 5;
  rec.NAME = "AB";
  EXPECT_EQ(text_of(rec), "005AB  ");
  fill_spaces(rec);
  EXPECT_EQ(text_of(rec), "       ");
}

TEST(TableDeathTest, IndexOutsideBoundsStops) {
  Table<Digits<1>, 3> table;
  // The table counts from 1, so index 3 is the last of its three entries.
  table[3] = 9;
  EXPECT_EQ(table[3].value(), 9u);
  // Indices 0 and 4 each end the process, which EXPECT_DEATH observes in a child process.
  EXPECT_DEATH(table[0] = 1, "");
  EXPECT_DEATH(table[4] = 1, "");
}

}  // namespace
}  // namespace hvn
