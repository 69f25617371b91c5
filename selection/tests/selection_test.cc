// HVNR200 runs on selection posts: the scanner's ways through a post, the validation of
// selection lines, repeated posts in both log orders and the selector capacity.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "selection/tests/gathering.h"

namespace hvn::hvnr200 {
namespace {

using namespace test;  // RunFolder, hex, padded ...: the helpers every test uses

using ::testing::EndsWith;

// Verses 8 and 9 are identical, and verse 1 holds full-width spaces. The tallies below always list
// these nine verses in this order.
const std::vector<std::string> kVerses = {
    "夏草や　風の行方の　白き雲",   // 1
    "古池や蛙飛び込む水の音",       // 2
    "柿食えば鐘が鳴るなり法隆寺",   // 3
    "閑さや岩にしみ入る蝉の声",     // 4
    "五月雨をあつめて早し最上川",   // 5
    "菜の花や月は東に日は西に",     // 6
    "ＡＢＣ１２３",                 // 7
    "同じ句",                       // 8
    "同じ句",                       // 9
};
// The selection lines of verses 1 to 6, as normalised.
const std::string kV1 = "夏草や風の行方の白き雲", kV2 = "古池や蛙飛び込む水の音",
                  kV3 = "柿食えば鐘が鳴るなり法隆寺", kV4 = "閑さや岩にしみ入る蝉の声",
                  kV5 = "五月雨をあつめて早し最上川", kV6 = "菜の花や月は東に日は西に";

// Puts a line end after every text, the last included. An empty list gives an empty string.
std::string lines(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += t + "\n";
  return out;
}
// The same joining as lines, but each text in the form the log is expected to hold it.
std::string logged_lines(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += logged_line(t);
  return out;
}
// The console text expected when a line is taken as a selection start. Every console expectation
// below is built from it and from shown.
std::string started(const std::string& line) { return shown(line, 78); }

// The first five verses, as posted and as the log records them. Five is the most a selection
// counts.
const std::string kFive = lines({kV1, kV2, kV3, kV4, kV5});
const std::string kFiveLogged = logged_lines({kV1, kV2, kV3, kV4, kV5});

// One scan of a log and what it must leave in the console, the log, senku.dat and sensya.dat.
// tally is compared over `selectors` flag columns.
struct ScanCase {
  const char* name;
  const char* order;
  std::string senku_log;
  std::string console;  // between the log-order prompt and the summary
  std::string log;      // between the start message and the summary
  std::string tally;    // tally_lines of senku.dat for `selectors`
  int selectors;
  std::string names;    // selector_names of sensya.dat
};

TEST(Hvnr200Selection, ScansAndTalliesPosts) {
  const ScanCase kCases[] = {
      {"five selections closed by the end marker; blank lines are skipped", "1",
       "00012/00011 甲 02/14\n甲です。\n甲 選\n\n" + kV1 + "\n　 \n" +
           lines({kV2, kV3, kV4, kV5}) + "以上\nよろしく。\n",
       started("甲選"),
       logged("甲選") + kFiveLogged,
       "001 1 1\n001 1 1\n001 1 1\n001 1 1\n001 1 1\n000 0 0\n000 0 0\n000 0 0\n000 0 0\n", 1,
       "001:甲"},

      {"selection start with 句 shows without it", "1",
       "甲選句\n" + lines({kV6}) + "以上\n",
       started("甲選") + shown(kMsg23),
       logged("甲選") + logged_line(kV6) + logged(kMsg23),
       "000 0 0\n000 0 0\n000 0 0\n000 0 0\n000 0 0\n001 1 1\n000 0 0\n000 0 0\n000 0 0\n", 1,
       "001:甲"},

      {"lines after the end marker up to the next post header are not examined", "1",
       "乙選\n" + kFive + "以上\n乙選\n＞丙選\n12345/67890\n丙選\n" + kV6 + "\n以上\n",
       started("乙選") + started("丙選") + shown(kMsg23),
       logged("乙選") + kFiveLogged + logged("丙選") + logged_line(kV6) + logged(kMsg23),
       "001 1 10\n001 1 10\n001 1 10\n001 1 10\n001 1 10\n001 1 01\n000 0 00\n000 0 00\n"
       "000 0 00\n",
       2, "002:乙,丙"},

      {"end marker forms; text after 以上 is a selection line", "1",
       "乙選\n" + kV1 + "\n以上です\n以上。\n" + kV2 + "\n　以上\n",
       started("乙選") + shown_refused("以上です", kMsg22) + shown_refused("以上。", kMsg22) +
           shown(kMsg23),
       logged("乙選") + logged_line(kV1) + logged_line("以上です") + logged(kMsg22) +
           logged_line("以上。") + logged(kMsg22) + logged_line(kV2) + logged(kMsg23),
       "001 1 1\n001 1 1\n000 0 0\n000 0 0\n000 0 0\n000 0 0\n000 0 0\n000 0 0\n000 0 0\n", 1,
       "001:乙"},

      {"a sixth line ends the selection and the post; the post header is examined", "1",
       "甲選\n" + kFive + "おまけの句\n乙選\n12345/67890 丙選\n" + kV6 + "\n以上\n",
       started("甲選") + shown(kMsg24) + started("12345/67890丙選") + shown(kMsg23),
       logged("甲選") + kFiveLogged + logged(kMsg24) + logged("12345/67890丙選") +
           logged_line(kV6) + logged(kMsg23),
       "001 1 10\n001 1 10\n001 1 10\n001 1 10\n001 1 10\n001 1 01\n000 0 00\n000 0 00\n"
       "000 0 00\n",
       2, "002:甲,12345/67890丙"},

      {"a post header after two valid selections", "1",
       "甲選\n" + kV1 + "\n" + kV2 + "\n12345/67890 乙選\n乙選\n" + kV3 + "\n以上\n",
       started("甲選") + shown(kMsg24) + shown(kMsg23) + started("乙選") + shown(kMsg23),
       logged("甲選") + logged_lines({kV1, kV2}) + logged(kMsg24) + logged(kMsg23) +
           logged("乙選") + logged_line(kV3) + logged(kMsg23),
       "001 1 10\n001 1 10\n001 1 01\n000 0 00\n000 0 00\n000 0 00\n000 0 00\n000 0 00\n"
       "000 0 00\n",
       2, "002:甲,乙"},

      {"a post header before any valid selection is a selection line", "1",
       "甲選\n12345/67890 甲\n乙選\n" + kV1 + "\n以上\n",
       started("甲選") + shown_refused("12345/67890甲", kMsg22) + shown_refused("乙選", kMsg22) +
           shown(kMsg23),
       logged("甲選") + logged_line("12345/67890甲") + logged(kMsg22) + logged_line("乙選") +
           logged(kMsg22) + logged_line(kV1) + logged(kMsg23),
       "001 1 1\n000 0 0\n000 0 0\n000 0 0\n000 0 0\n000 0 0\n000 0 0\n000 0 0\n000 0 0\n", 1,
       "001:甲"},

      {"a selection open at the end of the input is not checked", "1",
       "甲選\n" + kV1 + "\n" + kV2,
       started("甲選"),
       logged("甲選") + logged_lines({kV1, kV2}),
       "001 1 1\n001 1 1\n000 0 0\n000 0 0\n000 0 0\n000 0 0\n000 0 0\n000 0 0\n000 0 0\n", 1,
       "001:甲"},

      {"the input ends in the skip: the last line read is examined", "1",
       "甲選\n" + kFive + "おまけ\n乙選\n",
       started("甲選") + shown(kMsg24) + started("乙選"),
       logged("甲選") + kFiveLogged + logged(kMsg24) + logged("乙選"),
       "001 1 10\n001 1 10\n001 1 10\n001 1 10\n001 1 10\n000 0 00\n000 0 00\n000 0 00\n"
       "000 0 00\n",
       2, "002:甲,乙"},

      {"quote marks and name lengths; blank lines count", "1",
       "＞甲選\n> 甲選\n｜甲選句\n\n　\nAあいうえおかきくけこさしすせそ選\n"
       "ABCDEFGHIJKLMNOPQ選\n甲選です\nA選\nABCDEFGHIJKLMNOP選\n" + kV4 + "\n以上\n",
       shown(not_a_start(1, "＞甲選")) + shown(not_a_start(2, ">甲選")) +
           shown(not_a_start(3, "｜甲選")) +
           shown(not_a_start(6, "Aあいうえおかきくけこさしすせそ選")) +
           shown(not_a_start(7, "ABCDEFGHIJKLMNOPQ選")) + started("ABCDEFGHIJKLMNOP選") +
           shown(kMsg23),
       logged(not_a_start(1, "＞甲選")) + logged(not_a_start(2, ">甲選")) +
           logged(not_a_start(3, "｜甲選")) +
           logged(not_a_start(6, "Aあいうえおかきくけこさしすせそ選")) +
           logged(not_a_start(7, "ABCDEFGHIJKLMNOPQ選")) + logged("ABCDEFGHIJKLMNOP選") +
           logged_line(kV4) + logged(kMsg23),
       "000 0 0\n000 0 0\n000 0 0\n001 1 1\n000 0 0\n000 0 0\n000 0 0\n000 0 0\n000 0 0\n", 1,
       "001:ABCDEFGHIJKLMNOP"},

      {"matching is exact but for spacing", "1",
       "甲選\n夏草や　風の 行方の白き 雲\n夏草や風の行方の白き雲。\n1 夏草や風の行方の白き雲\n"
       "ABC123\nＡＢＣ １２３\n同じ句\n同じ 句\n" + kV2 + kV2 + kV2 + "\n" + kV2 + "\n以上\n",
       started("甲選") + shown_refused("夏草や風の行方の白き雲。", kMsg22) +
           shown_refused("1夏草や風の行方の白き雲", kMsg22) + shown_refused("ABC123", kMsg22) +
           shown_refused("同じ句", kMsg21) + shown_refused(kV2 + kV2 + kV2, kMsg22) +
           shown(kMsg23),
       logged("甲選") + logged_line(kV1) + logged_line("夏草や風の行方の白き雲。") +
           logged(kMsg22) + logged_line("1夏草や風の行方の白き雲") + logged(kMsg22) +
           logged_line("ABC123") + logged(kMsg22) + logged_line("ＡＢＣ１２３") +
           logged_line("同じ句") + logged_line("同じ句") + logged(kMsg21) +
           logged_line(kV2 + kV2 + kV2) + logged(kMsg22) + logged_line(kV2) + logged(kMsg23),
       "001 1 1\n001 1 1\n000 0 0\n000 0 0\n000 0 0\n000 0 0\n001 1 1\n001 1 1\n000 0 0\n", 1,
       "001:甲"},

      {"a selection start followed by the end marker records the selector", "1",
       "甲選\n以上\n",
       started("甲選") + shown(kMsg23),
       logged("甲選") + logged(kMsg23),
       "000 1 0\n000 1 0\n000 1 0\n000 1 0\n000 1 0\n000 1 0\n000 1 0\n000 1 0\n000 1 0\n", 1,
       "001:甲"},

      {"descending: a refused re-post is examined for selection starts only", "2",
       "甲選\n" + kV1 + "\n以上\n12345/67890\n甲選\n" + kV2 + "\n＞乙選\n乙選\n" + kV3 +
           "\n以上\n",
       started("甲選") + shown(kMsg23) + started("甲選") + shown(kMsg13) +
           shown(not_a_start(7, "＞乙選")) + started("乙選") + shown(kMsg23),
       logged("甲選") + logged_line(kV1) + logged(kMsg23) + logged("甲選") + logged(kMsg13) +
           logged(not_a_start(7, "＞乙選")) + logged("乙選") + logged_line(kV3) +
           logged(kMsg23),
       "001 1 01\n000 0 00\n001 1 10\n000 0 00\n000 0 00\n000 0 00\n000 0 00\n000 0 00\n"
       "000 0 00\n",
       2, "002:乙,甲"},
  };
  // Every case must end with status 0. The console and log are compared only between the prompts
  // and the summary, so the surrounding text may change without touching these cases.
  for (const ScanCase& c : kCases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    Tally t = run_hvnr200(folder, kVerses, c.senku_log, std::string(c.order) + "\n\n");
    EXPECT_EQ(t.run.status, 0);
    EXPECT_EQ(console_body(t.run.console), c.console);
    EXPECT_EQ(log_body(t.log), c.log);
    EXPECT_EQ(tally_lines(t.senku, c.selectors), c.tally);
    EXPECT_EQ(selector_names(t.sensya), c.names);
  }
}

// The 56-byte verse equals the first 56 bytes of the line "full" + "へ", which is 58 bytes. That
// line must still be refused with kMsg22, and only the exact line counts.
TEST(Hvnr200Selection, LinesLongerThanAVerseNeverMatch) {
  // A verse that fills its 56 bytes, and a selection line that goes on after them.
  const std::string full = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふ";
  // If the encoding made the verse any size other than exactly 56 bytes, the test would no longer
  // probe the verse's width, so it stops here.
  ASSERT_EQ(full.size(), 56u);
  RunFolder folder;
  Tally t = run_hvnr200(folder, {full}, "甲選\n" + full + "へ\n" + full + "\n以上\n", "1\n\n");
  EXPECT_EQ(console_body(t.run.console),
            started("甲選") + shown_refused(full + "へ", kMsg22) + shown(kMsg23));
  EXPECT_EQ(log_body(t.log), logged("甲選") + logged_line(full) + logged(kMsg22) +
                                 logged_line(full) + logged(kMsg23));
  EXPECT_EQ(tally_lines(t.senku, 1), "001 1 1\n");
}

// Posts of one gathering, each opened by a post header.
std::string posts(const std::vector<std::pair<std::string, std::vector<std::string>>>& list) {
  std::string out;
  int number = 1;
  for (const auto& [name, selected] : list) {
    out += "0000" + std::to_string(number++ % 10) + "/00000 " + name + "\n" + name + "選\n";
    out += lines(selected) + "以上\n";
  }
  return out;
}

// errors holds the error-count line the console must show. When it is empty, the console must hold
// no "エラー・警告が" text at all.
struct RepeatCase {
  const char* name;
  const char* order;
  std::string senku_log;
  std::string console;
  std::string tally;
  int selectors;
  std::string names;
  std::string errors;  // MSG_32 line, or "" for none
};

// Each set is five of verses 1 to 6 with one left out, so a selector's posts differ by one verse.
TEST(Hvnr200Selection, RepeatedPostsFollowTheLogOrder) {
  const std::vector<std::string> k12345 = {kV1, kV2, kV3, kV4, kV5},
                                 k23456 = {kV2, kV3, kV4, kV5, kV6},
                                 k13456 = {kV1, kV3, kV4, kV5, kV6},
                                 k12456 = {kV1, kV2, kV4, kV5, kV6};
  // In the first case, 甲's two re-posts each show kMsg12, and only 甲's last set, k13456, is
  // counted, so verse 2's first column is 0.
  const RepeatCase kCases[] = {
      {"ascending: the same name three times, only the last post stands", "1",
       posts({{"甲", k12345}, {"乙", k23456}, {"甲", k12456}, {"甲", k13456}}),
       started("甲選") + started("乙選") + started("甲選") + shown(kMsg12) + started("甲選") +
           shown(kMsg12),
       "001 0 01\n001 0 10\n002 1 11\n002 1 11\n002 1 11\n002 1 11\n000 0 00\n000 0 00\n"
       "000 0 00\n",
       2, "002:乙,甲", error_count(3)},

      {"ascending: 甲 乙 丙, then 甲 again moves 乙 and 丙 down", "1",
       posts({{"甲", k12345}, {"乙", k23456}, {"丙", k13456}, {"甲", k12456}}),
       started("甲選") + started("乙選") + started("丙選") + started("甲選") + shown(kMsg12),
       "002 0 011\n002 0 101\n002 0 110\n003 1 111\n003 1 111\n003 1 111\n000 0 000\n"
       "000 0 000\n000 0 000\n",
       3, "003:乙,丙,甲", error_count(1)},

      {"ascending: X Y Z stand in their order", "1",
       posts({{"Ｘ", k12345}, {"Ｙ", k23456}, {"Ｚ", k13456}}),
       started("Ｘ選") + started("Ｙ選") + started("Ｚ選"),
       "002 0 101\n002 0 110\n003 1 111\n003 1 111\n003 1 111\n002 0 011\n000 0 000\n"
       "000 0 000\n000 0 000\n",
       3, "003:Ｘ,Ｙ,Ｚ", ""},

      {"descending: X Y Z met in that order are written Z Y X", "2",
       posts({{"Ｘ", k12345}, {"Ｙ", k23456}, {"Ｚ", k13456}}),
       started("Ｘ選") + started("Ｙ選") + started("Ｚ選"),
       "002 0 101\n002 0 011\n003 1 111\n003 1 111\n003 1 111\n002 0 110\n000 0 000\n"
       "000 0 000\n000 0 000\n",
       3, "003:Ｚ,Ｙ,Ｘ", ""},

      {"descending: the last post of the file is refused", "2",
       posts({{"Ｘ", k12345}, {"Ｙ", k23456}, {"Ｘ", k13456}}),
       started("Ｘ選") + started("Ｙ選") + started("Ｘ選") + shown(kMsg13),
       "001 0 01\n002 1 11\n002 1 11\n002 1 11\n002 1 11\n001 0 10\n000 0 00\n000 0 00\n"
       "000 0 00\n",
       2, "002:Ｙ,Ｘ", error_count(2)},
  };
  for (const RepeatCase& c : kCases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    Tally t = run_hvnr200(folder, kVerses, c.senku_log, std::string(c.order) + "\n\n");
    EXPECT_EQ(t.run.status, 0);
    EXPECT_EQ(console_body(t.run.console), c.console);
    EXPECT_EQ(tally_lines(t.senku, c.selectors), c.tally);
    EXPECT_EQ(selector_names(t.sensya), c.names);
    // Nine verses make three submitters; every count of selectors here differs.
    bool warned = t.run.console.find(shown(kMsg31)) != std::string::npos;
    // Only the three-selector cases may go without kMsg31. Each two-selector case must show it.
    EXPECT_EQ(warned, c.selectors != 3);
    if (c.errors.empty())
      EXPECT_EQ(t.run.console.find("エラー・警告が"), std::string::npos);
    else
      EXPECT_NE(t.run.console.find(shown(c.errors)), std::string::npos);
  }
}

// `count` posts by the selectors S001, S002 ... each with an empty selection.
std::string selectors_posting(int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "S%03d", i);
    out += "00000/00000\n" + std::string(name) + "選\n以上\n";
  }
  return out;
}

// In both orders S101's start is still shown and logged before the overflow stops the run with
// status 1. The earlier "old" senku.dat content does not survive: both files read back empty.
TEST(Hvnr200Selection, AHundredAndFirstSelectorEndsTheRun) {
  for (const char* order : {"1", "2"}) {
    SCOPED_TRACE(order);
    RunFolder folder;
    folder.put("../data/senku.dat", "old");
    Tally t = run_hvnr200(folder, kVerses, selectors_posting(101), std::string(order) + "\n\n");
    EXPECT_EQ(t.run.status, 1);
    EXPECT_THAT(t.run.console, EndsWith(started("S101選") + "選句者テーブル OVER FLOW\n" +
                                        kAbnormalEnd));
    EXPECT_THAT(t.log, EndsWith(logged("S100選") + logged(kMsg23) + logged("S101選")));
    EXPECT_EQ(t.senku, "");
    EXPECT_EQ(t.sensya, "");
  }
}

// With all 100 slots in use, S001 posting again must not overflow. Ascending, S001 is withdrawn
// and takes the last position while S002 moves to the first. Descending, the repost is refused
// with kMsg13, and S100 stands first because the met order is reversed.
TEST(Hvnr200Selection, ARepostWithAllSlotsInUseNeedsNoNewSlot) {
  const struct {
    const char* order;
    std::string message;
    std::string first, last;  // positions 1 and 100 of sensya.dat
  } kCases[] = {{"1", kMsg12, "S002", "S001"}, {"2", kMsg13, "S100", "S001"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.order);
    RunFolder folder;
    Tally t = run_hvnr200(folder, kVerses, selectors_posting(100) + "00000/00000\nS001選\n以上\n",
                          std::string(c.order) + "\n\n");
    EXPECT_EQ(t.run.status, 0);
    EXPECT_NE(t.run.console.find(started("S001選") + shown(c.message)), std::string::npos);
    // sensya.dat holds exactly one NamRec. Table indexes 1 and kSelectorCapacity are positions 1
    // and 100.
    ASSERT_EQ(t.sensya.size(), sizeof(NamRec));
    NamRec rec = record_at<NamRec>(t.sensya, 0);
    EXPECT_EQ(std::string_view(rec.NAM_CNT), "100");
    EXPECT_EQ(rec.NAM_TABLE[1].NAM_NAME, c.first);
    EXPECT_EQ(rec.NAM_TABLE[kSelectorCapacity].NAM_NAME, c.last);
  }
}

// Each post takes 83 lines: a header, 75 comment lines, the start, five verses and 以上. 120 posts
// make 9,960 lines, and blank lines pad the log to 9,999.
TEST(Hvnr200Selection, FullGatheringStaysWithinTheTables) {
  // 300 verses, 100 selectors with 5 valid selections each, 20 re-posts, and comment lines
  // up to 9,999 lines of posts.
  const std::vector<std::string> verses = numbered_verses(300);
  std::string log;
  int line_count = 0;
  auto add = [&](const std::string& line) {
    log += line + "\n";
    ++line_count;
  };
  for (int post = 0; post < 120; ++post) {
    // Posts 0 to 99 are selectors 0 to 99. Posts 100 to 119 repeat selectors 0, 5, …, 95, which
    // gives the 20 re-posts the error count expects.
    int selector = post < 100 ? post : (post - 100) * 5;
    add("00000/00000 投稿");
    for (int i = 0; i < 75; ++i) add("コメントの行です。今回もよろしくお願いします。");
    add("選者" + std::to_string(selector) + "選");
    // The steps k * 61 are 0, 61, 122, 183 and 244, all under 300, so the five picks always
    // differ. post / 100 is 1 for re-posts, which shifts each pick by one verse.
    for (int k = 0; k < 5; ++k) add(verses[(selector * 7 + k * 61 + post / 100) % 300]);
    add("以上");
  }
  while (line_count < 9999) add("");
  for (const char* order : {"1", "2"}) {
    SCOPED_TRACE(order);
    RunFolder folder;
    Tally t = run_hvnr200(folder, verses, log, std::string(order) + "\n\n");
    EXPECT_EQ(t.run.status, 0);
    // Re-posts are replaced in ascending order and refused in descending order. Either way every
    // selector keeps five counted verses, so both orders give the same totals.
    EXPECT_NE(t.run.console.find(shown(summary(100, 300, 100, 500))), std::string::npos);
    EXPECT_NE(t.run.console.find(shown(error_count(20))), std::string::npos);
    ASSERT_EQ(t.senku.size(), 300 * sizeof(OutRec));
    EXPECT_EQ(std::string_view(record_at<NamRec>(t.sensya, 0).NAM_CNT), "100");
    std::uint64_t points = 0;
    for (std::size_t verse = 0; verse < 300; ++verse) {
      OutRec rec = record_at<OutRec>(t.senku, verse);
      std::uint64_t flags = 0;
      // Each verse's O_SUU must equal its count of '1' flags. Summed over 300 records, the flags
      // must come to 500: 100 selectors × 5.
      for (const Digits<1>& flag : rec.O_SENFLG.entries) flags += flag.bytes[0] == '1';
      EXPECT_EQ(rec.O_SUU.value(), flags);
      points += rec.O_SUU.value();
    }
    EXPECT_EQ(points, 500u);
  }
}

}  // namespace
}  // namespace hvn::hvnr200
