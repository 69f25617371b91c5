// ../kekka.txt as HVNR300 writes it from tally files, byte for byte: the verse blocks
// with their name lines, the top-scoring lines and the totals line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/tests/run_folder.h"
#include "result/tests/tally.h"

namespace hvn::hvnr300 {
namespace {

using namespace test;  // RunFolder, hex, padded ...: the helpers every test uses

// The names of positions 1 to 100: "Ｘ", with `first` at 1 and `last` at 100.
std::vector<std::string_view> hundred_names(std::string_view first, std::string_view last) {
  // Every name other than the first and the last is "Ｘ", so any name the listing picks can be
  // traced to its position.
  std::vector<std::string_view> names(100, "Ｘ");
  names.front() = first;
  names.back() = last;
  return names;
}

TEST(Hvnr300Listing, VerseBlocksNameLinesAndTotals) {
  struct Case {
    const char* name;
    std::string senku, sensya;
    std::string blocks, top_lines, totals_line;
  };
  // Only positions 1 and 100 are flagged, with 98 zeros between them.
  const std::string first_and_last = "1" + std::string(98, '0') + "1";
  // A name line breaks after a separator that ends past byte 60. With eight-byte names this
  // happens after the sixth name, at 2 + 6 × 10 = 62. In the second case "abc・" ends at 61 and
  // breaks, while "ab・" ends at 60 and does not. Continuation lines begin with two spaces. In the
  // cut case the fourth name would end at byte 71, so the line stops after its 70th byte,
  // splitting the last character. Names end at their first ASCII space, so " ＡＡ" gives an empty
  // name.
  const Case kCases[] = {
      {"eight selectors: the line wraps after the sixth name",
       senku_dat({{"008", "11111111", "1", "古池や蛙飛び込む水の音", "22"}}),
       sensya_dat("008", {"ＡＡＡＡ", "ＢＢＢＢ", "ＣＣＣＣ", "ＤＤＤＤ", "ＥＥＥＥ", "ＦＦＦＦ",
                          "ＧＧＧＧ", "ＨＨＨＨ"}),
       "古池や蛙飛び込む水の音　（８）\n"
       "（ＡＡＡＡ・ＢＢＢＢ・ＣＣＣＣ・ＤＤＤＤ・ＥＥＥＥ・ＦＦＦＦ・\n"
       "  ＧＧＧＧ・ＨＨＨＨ）\n"
       "\n",
       "古池や蛙飛び込む水の音　（８）\n", "出句＝ 0名(  1句)　選句＝ 8名(  8句)"},
      {"the line wraps after a separator ending at byte 61, not at byte 60",
       senku_dat({{"005", "111101", "1", "春の風", "06"}, {"005", "111011", "0", "夏の雨", "06"}}),
       sensya_dat("006", {"ＡＡＡＡＡＡＡＡ", "ＢＢＢＢＢＢＢＢ", "ＣＣＣＣＣＣＣＣ", "abc", "ab",
                          "ＤＤ"}),
       "春の風　（５）\n"
       "（ＡＡＡＡＡＡＡＡ・ＢＢＢＢＢＢＢＢ・ＣＣＣＣＣＣＣＣ・abc・\n"
       "  ＤＤ）\n"
       "\n"
       "夏の雨　（５）\n"
       "（ＡＡＡＡＡＡＡＡ・ＢＢＢＢＢＢＢＢ・ＣＣＣＣＣＣＣＣ・ab・ＤＤ）\n"
       "\n",
       "春の風　（５）\n", "出句＝ 0名(  2句)　選句＝ 6名( 10句)"},
      {"points 3, 12 and 100",
       senku_dat({{"003", "1", "0", "一句目", "06"},
                  {"012", "1", "0", "二句目", "06"},
                  {"100", "1", "1", "三句目", "06"}}),
       sensya_dat("001", {"Ａ"}),
       "一句目　（３）\n（Ａ）\n\n二句目　（１２）\n（Ａ）\n\n三句目　（００）\n（Ａ）\n\n",
       "三句目　（００）\n", "出句＝ 1名(  3句)　選句＝ 1名(115句)"},
      {"a verse beginning with an ASCII space", senku_dat({{"001", "1", "1", " 春の風", "07"}}),
       sensya_dat("001", {"Ａ"}), "春の風　（１）\n（Ａ）\n\n", "春の風　（１）\n",
       "出句＝ 0名(  1句)　選句＝ 1名(  1句)"},
      {"points but no flag, and no marked verse", senku_dat({{"002", "", "0", "夏の雨", "06"}}),
       sensya_dat("002", {"Ａ", "Ｂ"}), "夏の雨　（２）\n）\n\n", "",
       "出句＝ 0名(  1句)　選句＝ 2名(  2句)"},
      {"no verse with points: every verse marked",
       senku_dat({{"000", "", "1", "春の風", "06"}, {"000", "", "1", "夏の雨", "06"}}),
       sensya_dat("000", {}), "", "春の風　（０）\n夏の雨　（０）\n",
       "出句＝ 0名(  2句)　選句＝ 0名(  0句)"},
      {"100 selectors: position 100 named, the count shown in two positions",
       senku_dat({{"002", first_and_last, "1", "春の風", "06"}}),
       sensya_dat("100", hundred_names("Ａ", "Ｚ")), "春の風　（２）\n（Ａ・Ｚ）\n\n",
       "春の風　（２）\n", "出句＝ 0名(  1句)　選句＝ 0名(  2句)"},
      {"names end at their first ASCII space, not at a full-width one",
       senku_dat({{"004", "1111", "0", "春の風", "06"}}),
       sensya_dat("004", {" ＡＡ", "ＢＢ　ＣＣ", "DD EE", "ＥＥＥＥＥＥＥＥ"}),
       "春の風　（４）\n（・ＢＢ　ＣＣ・DD・ＥＥＥＥＥＥＥＥ）\n\n", "",
       "出句＝ 0名(  1句)　選句＝ 4名(  4句)"},
      {"a name cut at position 70, its bracket lost",
       senku_dat({{"004", "1111", "0", "春の風", "06"}}),
       sensya_dat("004", {"ａｂｃｄｅｆｇｈ", "ｉｊｋｌｍｎｏｐ", "xａｂｃｄｅｆｇ", "ＡＢＣＤＥＦＧＨ"}),
       "春の風　（４）\n"
       "（ａｂｃｄｅｆｇｈ・ｉｊｋｌｍｎｏｐ・xａｂｃｄｅｆｇ・ＡＢＣＤＥＦＧ\x82\n"
       "\n",
       "", "出句＝ 0名(  1句)　選句＝ 4名(  4句)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Every case answers 12, which gives the header number " 12".
    Hvnr300Run r = run_on_tally(c.senku, c.sensya, "12\n\n");
    EXPECT_EQ(r.run.status, 0) << r.run.console;
    // The listing is shown as hex on failure so that byte differences in the two-byte text are
    // visible.
    EXPECT_EQ(r.listing, listing(" 12", c.blocks, c.top_lines, c.totals_line))
        << hex(r.listing);
  }
}

// Tally files are outside input: counts that are no numbers count as 0, only positions
// 1 to 100 are looked at, only a digit 1 to 9 sets a flag and only "1" marks a verse.
TEST(Hvnr300Listing, TallyFieldsOutOfRangeStayInsideTheTables) {
  struct Case {
    const char* name;
    std::string senku, sensya;
    std::string blocks, top_lines, totals_line, console_totals;
  };
  // In the first flag field, position 1 is X and position 2 a space, so neither counts. Position 3
  // holds 9 and position 100 holds 1, which names "Ｘ" and "Ｚ". The second verse has points 0a2,
  // which count as 0, so it gets no block and adds nothing to the 3 selections; its mark 2 does
  // not mark it. The count 150 shows as 150 on the console and as 50 in the two-position listing
  // field. The bytes after the sensya.dat record change nothing.
  const Case kCases[] = {
      {"a selector count above 100, odd flags and lengths",
       senku_dat({{"003", "X 9" + std::string(96, '0') + "1", "1", "春の風", "ab"},
                  {"0a2", "111", "2", "夏の雨", "06"}}),
       sensya_dat("150", hundred_names("Ａ", "Ｚ")) + "what follows the record",
       "春の風　（３）\n（Ｘ・Ｚ）\n\n", "春の風　（３）\n", "出句＝ 0名(  2句)　選句＝50名(  3句)",
       totals("  0", "  2", "150", "  3")},
      {"a selector count that is no number", senku_dat({{"001", "1", "1", "春", "02"}}),
       sensya_dat("1x0", {"Ａ"}), "春　（１）\n）\n\n", "春　（１）\n",
       "出句＝ 0名(  1句)　選句＝ 0名(  1句)", totals("  0", "  1", "  0", "  1")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Hvnr300Run r = run_on_tally(c.senku, c.sensya, "12\n\n");
    EXPECT_EQ(r.run.status, 0);
    // The console totals are checked here as well, because they show counts in full where the
    // listing truncates them.
    EXPECT_EQ(r.run.console, kStart + kPrompt + c.console_totals + kNormalEnd);
    EXPECT_EQ(r.listing, listing(" 12", c.blocks, c.top_lines, c.totals_line))
        << hex(r.listing);
  }
}

}  // namespace
}  // namespace hvn::hvnr300
