// The I/O-free parts of the scanner, driven through the program struct: normalising,
// post headers, the end marker and the selection-start decision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "common/tests/run_folder.h"
#include "selection/hvnr200.h"
#include "selection/post_header.h"

namespace hvn::hvnr200 {
namespace {

using test::hex;

TEST(Hvnr200Scanner, MarkerBytesAreShiftJis) {
  EXPECT_EQ(hex("＞〉≫》｜"), "81 84 81 72 81 E2 81 74 81 62");
  EXPECT_EQ(hex("選句以上"), "91 49 8B E5 88 C8 8F E3");
}

TEST(Hvnr200Scanner, NormalisesAndRecognisesLines) {
  struct Case {
    const char* name;
    std::string line;  // as read
    std::string wi_rec;
    bool header;
    bool end_marker;
  };
  const Case kCases[] = {
      {"ASCII and full-width spaces go", " 甲 選　", "甲選", false, false},
      {"end marker with spaces inside", "以　上", "以上", false, true},
      {"end marker spaced out", " 以 上 ", "以上", false, true},
      {"end marker after a full-width space", "　以上", "以上", false, true},
      {"more than the end marker", "以上です", "以上です", false, false},
      {"81 40 across two characters goes too", "\x82\x81\x40", "\x82", false, false},
      {"a tab stays", "甲\t選", "甲\t選", false, false},
      {"only full-width spaces", "　　　", "", false, false},
      {"post header", "12345/67890", "12345/67890", true, false},
      {"post header, anything after offset 10", "00012/00011 甲 02/14", "00012/00011甲02/14",
       true, false},
      {"header tested as read: leading space", " 12345/67890", "12345/67890", false, false},
      {"four digits before the slash", "1234/567890", "1234/567890", false, false},
      {"a dash for the slash", "12345-67890", "12345-67890", false, false},
      {"full-width digits", "１２３４５/67890", "１２３４５/67890", false, false},
      {"78 bytes, no space", std::string(78, 'x'), std::string(78, 'x'), false, false},
      {"full-width space in the last two bytes", std::string(76, 'x') + "　",
       std::string(76, 'x'), false, false},
      {"runs of one to four spaces", "A B  C   D    EFGHIJKLMN O", "ABCDEFGHIJKLMNO", false,
       false},
      {"text only in the last eight bytes", std::string(70, ' ') + "ABCDEFGH", "ABCDEFGH",
       false, false},
  };
  auto p = std::make_unique<Hvnr200>();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    p->TXT_REC = c.line;
    p->normalise_selection_line();
    EXPECT_EQ(hex(p->WI_REC), hex(Text<78>(c.wi_rec)));
    EXPECT_EQ(is_post_header(p->TXT_REC), c.header);
    EXPECT_EQ(p->is_end_marker(), c.end_marker);
  }
}

// Lines of spaces, full-width spaces and their two bytes apart, at every offset and
// across every 16 bytes the scan takes at once: normalised as the rule says, every
// 81 40 pair made two spaces, then every space left out.
TEST(Hvnr200Scanner, NormalisesAnyLineAsTheRuleSays) {
  const char kBytes[] = {' ', '\x81', '\x40', 'A', '\x82'};
  std::uint32_t seed = 12345;
  auto p = std::make_unique<Hvnr200>();
  for (int round = 0; round < 20000; ++round) {
    std::string line;
    seed = seed * 1103515245 + 12345;
    std::size_t length = seed >> 16 & 127;  // past 78 too: the record is cut
    for (std::size_t i = 0; i < length; ++i) {
      seed = seed * 1103515245 + 12345;
      line.push_back(kBytes[(seed >> 16) % sizeof kBytes]);
    }
    p->TXT_REC = line;
    Text<78> paired = p->TXT_REC;
    replace_pairs(paired.bytes, "　", "  ");
    std::string expected;
    for (char c : paired.bytes)
      if (c != ' ') expected.push_back(c);
    p->normalise_selection_line();
    ASSERT_EQ(hex(p->WI_REC), hex(Text<78>(expected))) << hex(line);
  }
}

// A glance at a line as read tells what normalising it would: whether it is blank, and
// whether its normalised end may make a selection start; a line it passes over is none.
// The bytes are those of 選, 句 and the full-width space, apart and together, at every
// offset and across every sixteen bytes: the glance's two last bytes, its walk back and
// normalise's walk forward are held to one another here.
TEST(Hvnr200Scanner, GlancesAsNormalisingWouldTell) {
  const char kBytes[] = {' ', '\x81', '\x40', '\x91', '\x49', '\x8B', '\xE5', 'A'};
  std::uint32_t seed = 54321;
  auto p = std::make_unique<Hvnr200>();
  int starts = 0;
  for (int round = 0; round < 50000; ++round) {
    std::string line;
    seed = seed * 1103515245 + 12345;
    std::size_t length = seed >> 16 & 127;
    for (std::size_t i = 0; i < length; ++i) {
      seed = seed * 1103515245 + 12345;
      line.push_back(kBytes[(seed >> 16) % sizeof kBytes]);
    }
    p->TXT_REC = line;
    Glance glance = p->glance(p->TXT_REC.view());
    p->normalise_selection_line();
    ASSERT_EQ(glance.blank, p->WI_REC.is_spaces()) << hex(line);
    std::string_view normalised(p->WI_REC.bytes.data(), trimmed_length(p->WI_REC));
    const std::size_t end = std::min<std::size_t>(normalised.size(), 6);
    ASSERT_EQ(glance.may_start, p->may_end_as_start(normalised.substr(normalised.size() - end)))
        << hex(line);
    Text<78> examined = p->WI_REC;
    if (p->examine_start(examined).outcome != SelectionStart::kNone) {
      ++starts;
      ASSERT_TRUE(glance.may_start) << hex(line);
    }
  }
  EXPECT_GT(starts, 100);  // the bytes above make starts often enough to test
}

TEST(Hvnr200Scanner, ExaminesSelectionStarts) {
  using enum SelectionStart::Outcome;
  struct Case {
    const char* name;
    std::string wi_rec;  // normalised
    SelectionStart::Outcome outcome;
    std::size_t length;     // of the name
    std::string after_cut;  // the line afterwards
  };
  const std::string at_end = std::string(76, 'A') + "選";
  const Case kCases[] = {
      {"kanji name", "甲選", kTaken, 2, "甲選"},
      {"two ASCII bytes", "AB選", kTaken, 2, "AB選"},
      {"one byte before", "A選", kNameTooShort, 1, "A選"},
      {"nothing before", "選", kNameTooShort, 0, "選"},
      {"選句 at offset 0 stays", "選句", kNone, 0, "選句"},
      {"選句 at offset 1 stays", "A選句", kNone, 0, "A選句"},
      {"句 after 選 is cut", "甲選句", kTaken, 2, "甲選"},
      {"only the last 選句 is cut", "甲選句選句", kTaken, 6, "甲選句選"},
      {"選句 at offset 2 is cut", "AB選句", kTaken, 2, "AB選"},
      {"選句 in the last four bytes", std::string(74, 'A') + "選句", kNameTooLong, 74,
       std::string(74, 'A') + "選"},
      {"text after 選", "甲選です", kNone, 0, "甲選です"},
      {"16-byte name", "ABCDEFGHIJKLMNOP選", kTaken, 16, "ABCDEFGHIJKLMNOP選"},
      {"17-byte name", "ABCDEFGHIJKLMNOPQ選", kNameTooLong, 17, "ABCDEFGHIJKLMNOPQ選"},
      {"選 in the last two bytes", at_end, kNameTooLong, 76, at_end},
      {"quote mark inside the name", "甲＞選", kTaken, 4, "甲＞選"},
      {"full-width >", "＞甲選", kQuoted, 4, "＞甲選"},
      {"ASCII >", ">甲選", kQuoted, 3, ">甲選"},
      {"ASCII |", "|甲選", kQuoted, 3, "|甲選"},
      {"〉", "〉甲選", kQuoted, 4, "〉甲選"},
      {"≫", "≫甲選", kQuoted, 4, "≫甲選"},
      {"》", "》甲選", kQuoted, 4, "》甲選"},
      {"｜ with 選句", "｜甲選句", kQuoted, 4, "｜甲選"},
      {"a quote before a long name", "＞ABCDEFGHIJKLMNOPQ選", kQuoted, 19, "＞ABCDEFGHIJKLMNOPQ選"},
      {"＜ is no quote mark", "＜甲選", kTaken, 4, "＜甲選"},
      {"a trail byte before I makes 選", "ｑI", kNameTooShort, 1, "ｑI"},
      {"選 across two characters", "甲ｑI", kTaken, 3, "甲ｑI"},
  };
  auto p = std::make_unique<Hvnr200>();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Text<78> line(c.wi_rec);
    SelectionStart start = p->examine_start(line);
    EXPECT_EQ(start.outcome, c.outcome);
    if (c.outcome != kNone) {
      EXPECT_EQ(start.name_length, c.length);
    }
    EXPECT_EQ(hex(line), hex(Text<78>(c.after_cut)));
  }
}

}  // namespace
}  // namespace hvn::hvnr200
