// The I/O-free parts of HVNR300, driven in-process: the verse line with its points text,
// and the gathering number read from a typed line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/environment.h"
#include "result/hvnr300.h"
#include "result/tests/tally.h"

namespace hvn::hvnr300 {
namespace {

using test::hex;
using test::padded;

// Pins the bytes these literals have in the test sources, since every byte-exact expectation in
// these tests depends on them.
TEST(Hvnr300ShiftJis, FullWidthSymbolsAreCp932) {
  EXPECT_EQ(hex("（・）　０９■！＝"), hex("\x81\x69\x81\x45\x81\x6A\x81\x40\x82\x4F\x82\x58"
                                         "\x81\xA1\x81\x49\x81\x81"));
}

TEST(Hvnr300VerseLine, PlacesSpaceAndPointsAfterTheVerseLength) {
  struct Case {
    const char* name;
    std::string_view points;
    std::string text;
    std::string_view lng;
    std::string line;  // all of it, as the record gets it
  };
  // ASCII text shows the points overwriting the middle of a line, byte for byte.
  const std::string fifty_six(56, 'a');
  // The result is 56 bytes of two-byte characters, so the cut at byte 64 lands on known offsets.
  const std::string kana28 = [] {
    std::string s;
    for (int i = 0; i < 28; ++i) s += "あ";
    return s;
  }();
  // The line is 64 bytes. A full-width space, the bracketed points and padding take ten bytes,
  // starting at byte lng, and anything past byte 64 is cut. Length 54 is therefore the largest
  // that keeps everything (54 + 10 = 64). With "春の風のあとがき" (16 bytes) and lng 04, bytes 4 to 13 are
  // overwritten and "き" at bytes 14 and 15 stays.
  const Case kCases[] = {
      {"one digit: two spaces after the bracket", "003", "春の風", "06",
       padded("春の風　（３）", 64)},
      {"two digits", "012", "春の風", "06", padded("春の風　（１２）", 64)},
      {"100 points keep their last two digits", "100", "春の風", "06",
       padded("春の風　（００）", 64)},
      {"no points", "000", "春の風", "06", padded("春の風　（０）", 64)},
      {"points that are no number count as 0", "1a2", "春の風", "06",
       padded("春の風　（０）", 64)},
      {"text after the points stays", "003", "春の風のあとがき", "04",
       padded("春の　（３）  き", 64)},
      {"the points overwrite the text they meet", "012", fifty_six, "10",
       padded(std::string(10, 'a') + "　（１２）" + std::string(36, 'a'), 64)},
      {"length 54 fills the line exactly", "003", kana28.substr(0, 54), "54",
       kana28.substr(0, 54) + "　（３）  "},
      {"length 56, two digits: the closing bracket is lost", "012", kana28, "56",
       kana28 + "　（１２"},
      {"length 62: the full-width space only", "012", kana28, "62",
       kana28 + "      　"},
      {"length 63: the first byte of the space only", "012", kana28, "63",
       kana28 + "       \x81"},
      {"length 64: nothing placed", "012", kana28, "64", padded(kana28, 64)},
      {"length 99: nothing placed", "012", kana28, "99", padded(kana28, 64)},
      {"one leading ASCII space dropped", "002", " 春の風", "07", padded("春の風　（２）", 63)},
      {"only one of two leading spaces dropped", "002", "  春", "04", padded(" 春　（２）", 63)},
      {"a length that is no number: the text's own", "002", "春の風", "x6",
       padded("春の風　（２）", 64)},
      {"a length of spaces: the text's own", "002", "春の風", "  ", padded("春の風　（２）", 64)},
  };
  auto program = std::make_unique<Hvnr300>();
  Hvnr300& p = *program;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string record = senku_dat({{c.points, "1", "1", c.text, c.lng}});
    // Each case overwrites table entry 2, and SS1 set to 2 makes build_verse_line read that entry.
    assign_text(bytes_of(p.SENKU_TABLE[2]), record);
    p.WORK_AREA.SS1 = 2;
    // The values are compared as hex so that a single stray byte inside two-byte text shows.
    EXPECT_EQ(hex(p.build_verse_line()), hex(c.line));
  }
}

TEST(Hvnr300GatheringNumber, LastThreeDigitsOfADigitLine) {
  struct Case {
    std::string line;
    std::uint32_t number;
  };
  // Only a line of ASCII digits with spaces around it counts, and it yields its last three digits.
  // A sign, a tab, an inner space, a decimal point or any full-width digit gives 0. A line
  // kConsoleLineMax bytes long also gives 0, because it may have been cut; one byte shorter, it is
  // read whole.
  const Case kCases[] = {
      {"7", 7},      {"07", 7},      {"007", 7},       {"123", 123},     {"1234", 234},
      {" 12  ", 12}, {"0", 0},       {"000", 0},       {"1000", 0},      {"", 0},
      {"   ", 0},    {"abc", 0},     {"1 2", 0},       {"+3", 0},        {"-3", 0},
      {"3.0", 0},    {"12\t", 0},    {"５", 0},        {"1２", 0},
      {std::string(kConsoleLineMax - 1, '1'), 111},  // the longest line read whole
      {std::string(kConsoleLineMax, '1'), 0},        // may have been cut: asked again
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(hex(c.line));
    EXPECT_EQ(gathering_number(c.line), c.number);
  }
}

}  // namespace
}  // namespace hvn::hvnr300
