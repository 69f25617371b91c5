// HVNR300 run end to end in a gathering folder: the console, ../kekka.txt and the run
// log, byte for byte, on the normal path, at the prompt and on every fatal condition.
#include <gtest/gtest.h>

#include <string>

#include "common/tests/run_folder.h"
#include "result/tests/tally.h"

namespace hvn::hvnr300 {
namespace {

using namespace test;  // RunFolder, hex, padded ...: the helpers every test uses

// The totals line of a listing drawn from no verses and a selector count of 000, with every count
// zero in the widths the listing gives them.
const std::string kNoTotals = "出句＝ 0名(  0句)　選句＝ 0名(  0句)";

TEST(Hvnr300Run, ListsGathering12) {
  RunFolder folder;
  folder.put("../data/senku.dat", senku_dat({{"002", "101", "1", "春の風", "06"},
                                             {"000", "", "0", "夏の雨", "06"},
                                             {"002", "011", "1", "秋の月", "06"}}));
  folder.put("../data/sensya.dat", sensya_dat("003", {"ＡＡ", "ＢＢＢ", "ＣＣ"}));
  // The earlier line must be gone afterwards, because the expected log holds only this run's
  // opening and closing lines; the run starts the log afresh rather than adding to it.
  folder.put("../runlog.txt", "an earlier run\n");
  // The 12 answers the number prompt, and the empty line answers the Enter prompt shown at the
  // close.
  Hvnr300Run r = run_hvnr300(folder, "12\n\n");

  EXPECT_EQ(r.run.status, 0);
  // The selector count 3 comes from the count field 003, and the 4 selections are the points
  // summed (2 + 0 + 2). The submitter counts expected here and in the other tests equal the verse
  // count divided by three with the remainder dropped: 3 gives 1, 300 gives 100 and 2 gives 0.
  EXPECT_EQ(r.run.console,
            kStart + kPrompt + totals("  1", "  3", "  3", "  4") + kNormalEnd);
  EXPECT_EQ(r.log, kLogStart + kLogEnd);
  // The verse with points 000 gets no block. Flags 101 name positions 1 and 3 (ＡＡ and ＣＣ), and
  // flags 011 name positions 2 and 3. The verses marked 1 (the first and the third) make the
  // top-scoring lines.
  EXPECT_EQ(r.listing,
            "■■第 12回ＺＯＨボード句会「選句一覧」■■\n"
            "\n"
            "第 12回ＺＯＨボード句会の選句一覧を発表致します。\n"
            "\n"
            "春の風　（２）\n"
            "（ＡＡ・ＣＣ）\n"
            "\n"
            "秋の月　（２）\n"
            "（ＢＢＢ・ＣＣ）\n"
            "\n"
            "以上\n"
            "\n"
            "今句会の最高得点句は、\n"
            "\n"
            "春の風　（２）\n"
            "秋の月　（２）\n"
            "\n"
            "でした。おめでとうございます！\n"
            "\n"
            "出句＝ 1名(  3句)　選句＝ 3名(  4句)\n");
}

// Each case runs on empty tally files with a selector count of 000, so only the gathering number
// in the header changes from case to case.
TEST(Hvnr300Run, AsksUntilALineGivesANumberFrom1To999) {
  struct Case {
    const char* name;
    std::string input;  // the answers, then the line for the closing prompt
    // This counts one prompt per line read, including the line that is finally accepted.
    int prompts;
    // The number has three positions, with leading zeros shown as spaces.
    std::string_view number;  // as the header shows it
  };
  // Any line that yields 0 is asked again, and so is an empty line. That covers 1000, whose last
  // three digits are 000, and a line of 256 bytes, which may have been cut. A line of 255 ones is
  // taken whole and gives its last three digits, 111.
  const Case kCases[] = {
      {"5", "5\n\n", 1, "  5"},
      {"123 fills the field", "123\n\n", 1, "123"},
      {"leading zeros", "007\n\n", 1, "  7"},
      {"the last three digits", "1234\n\n", 1, "234"},
      {"spaces around", "  42  \n\n", 1, " 42"},
      {"CR LF", "9\r\n\r\n", 1, "  9"},
      {"0, 000 and lines without digits", "0\n000\nabc\n\n5\n\n", 5, "  5"},
      {"1000 gives 0", "1000\n8\n\n", 2, "  8"},
      {"signs, inner spaces and full-width digits", "+3\n1 2\n５\n3.0\n12\n\n", 5, " 12"},
      {"a line that may have been cut", std::string(256, '1') + "\n9\n\n", 2, "  9"},
      {"the longest line read whole", std::string(255, '1') + "\n\n", 1, "111"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // An empty senku.dat and the count 000 leave every total at zero.
    Hvnr300Run r = run_on_tally("", sensya_dat("000", {}), c.input);
    std::string prompts;
    for (int i = 0; i < c.prompts; ++i) prompts += kPrompt;
    EXPECT_EQ(r.run.status, 0);
    EXPECT_EQ(r.run.console, kStart + prompts + totals("  0", "  0", "  0", "  0") + kNormalEnd);
    EXPECT_EQ(r.listing, listing(c.number, "", "", kNoTotals));
  }
}

TEST(Hvnr300Run, InputEndedAtThePromptEndsAbnormally) {
  const struct {
    const char* name;
    std::string input;
    // This counts the prompts shown, including the one that meets the end of the input.
    int prompts;
  } kCases[] = {{"no line at all", "", 1},
                {"after a 0", "0\n", 2},
                {"a last answer without line end", "abc", 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Valid tally files show that the abnormal end comes from the input alone.
    Hvnr300Run r = run_on_tally(senku_dat({{"001", "1", "1", "春", "02"}}),
                                sensya_dat("001", {"Ａ"}), c.input);
    std::string prompts;
    for (int i = 0; i < c.prompts; ++i) prompts += kPrompt;
    EXPECT_EQ(r.run.status, 1);
    // A line end follows the last prompt before the abnormal-end text appears.
    EXPECT_EQ(r.run.console, kStart + prompts + "\n" + kAbnormalEnd);
    EXPECT_EQ(r.log, kLogStart);  // no closing line: the log was never closed
    EXPECT_EQ(r.listing, "");  // nothing is written before the loading
  }
}

// Each case breaks one file of an otherwise valid folder before an ordinary run. The console must
// show the matching error, the run status must be 1 and the log must have no closing line.
TEST(Hvnr300Run, FatalConditionsEndAbnormally) {
  struct Case {
    const char* name;
    void (*arrange)(const RunFolder&);
    std::string console;  // "??" stands for a status other than "00"
    std::string listing;  // what ../kekka.txt holds afterwards
  };
  // Both tally files are valid for every case, so the arrange step is the only cause of failure.
  const std::string senku = senku_dat({{"001", "1", "1", "春", "02"}});
  const std::string sensya = sensya_dat("001", {"Ａ"});
  // Failures at opening senku.dat or sensya.dat leave the old listing as it was. The later cases
  // find ../kekka.txt emptied, so it is opened before sensya.dat is read. sensya.dat read errors
  // show no prompt, while the senku.dat read error and the write error come after it, so senku.dat
  // is read and the listing written only once the number is taken.
  const Case kCases[] = {
      {"senku.dat missing", [](const RunFolder& f) { f.remove("../data/senku.dat"); },
       kStart + kSenFileOpenError + "??\n" + kAbnormalEnd, "an old listing"},
      {"senku.dat a folder", [](const RunFolder& f) {
         f.remove("../data/senku.dat");
         // A folder of the same name makes the open itself fail, where a missing file would simply
         // not be found.
         f.make_dir("../data/senku.dat");
       },
       kStart + kSenFileOpenError + "??\n" + kAbnormalEnd, "an old listing"},
      {"no data folder", [](const RunFolder& f) { f.remove("../data"); },
       kStart + kSenFileOpenError + "??\n" + kAbnormalEnd, "an old listing"},
      {"sensya.dat missing", [](const RunFolder& f) { f.remove("../data/sensya.dat"); },
       kStart + kNamFileOpenError + "??\n" + kAbnormalEnd, "an old listing"},
      {"kekka.txt a folder", [](const RunFolder& f) {
         f.remove("../kekka.txt");
         // The same folder trick is used here for the listing, which the run opens for output.
         f.make_dir("../kekka.txt");
       },
       kStart + kOutFileOpenError + "??\n" + kAbnormalEnd, ""},
      {"sensya.dat empty", [](const RunFolder& f) { f.put("../data/sensya.dat", ""); },
       kStart + "NAM-FILE NO-RECORD ERROR\n" + kAbnormalEnd, ""},
      {"sensya.dat one byte short",
       [](const RunFolder& f) { f.put("../data/sensya.dat", std::string(1602, '0')); },
       kStart + "../data\\sensya.dat READ ERROR ??\n" + kAbnormalEnd, ""},
      {"senku.dat ends in part of a record",
       [](const RunFolder& f) {
         // One full record followed by three stray bytes leaves a partial second record.
         f.put("../data/senku.dat", senku_dat({{"001", "1", "1", "春", "02"}}) + "001");
       },
       kStart + kPrompt + "../data\\senku.dat READ ERROR ??\n" + kAbnormalEnd, ""},
      {"kekka.txt cannot be written",
       [](const RunFolder& f) { f.link("../kekka.txt", "/dev/full"); },
       kStart + kPrompt + kOutFileWriteError + "??\n" + kAbnormalEnd, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case keeps one case's damage out of the next.
    RunFolder folder;
    folder.put("../data/senku.dat", senku);
    folder.put("../data/sensya.dat", sensya);
    folder.put("../kekka.txt", "an old listing");
    // Arranging after the defaults are in place means each case changes exactly one thing.
    c.arrange(folder);
    Hvnr300Run r = run_hvnr300(folder, "12\n\n");
    EXPECT_EQ(r.run.status, 1);
    std::string console = r.run.console;
    // File statuses vary by platform, so each one is checked not to be 00 and then masked.
    for (std::string_view text : {"OPEN ERROR ", "READ ERROR ", "WRITE ERROR "})
      console = mask_statuses(console, text);
    EXPECT_EQ(console, c.console);
    EXPECT_EQ(r.listing, c.listing);
    EXPECT_EQ(r.log, kLogStart);
  }
}

TEST(Hvnr300Run, RunLogAnsweringNgEndsAbnormally) {
  RunFolder folder;
  folder.put("../data/senku.dat", "");
  folder.put("../data/sensya.dat", sensya_dat("000", {}));
  folder.put("../kekka.txt", "an old listing");
  // Because the run log cannot be opened, the library reports the failure and waits for Enter
  // before the program gives up.
  folder.make_dir("../runlog.txt");  // the library cannot open its log
  // The first line end answers the library's Enter prompt and the second answers the closing
  // prompt. The console shows no number prompt.
  Hvnr300Run r = run_hvnr300(folder, "\n\n");
  EXPECT_EQ(r.run.status, 1);
  EXPECT_EQ(r.run.console.substr(0, kStart.size()), kStart);
  EXPECT_NE(r.run.console.find("HVNL01 LOG-FILE ACCESS ERR"), std::string::npos);
  // The library's own prompt, with no space before its colon, comes just before the program's
  // abnormal end.
  EXPECT_TRUE(r.run.console.ends_with("Enter Keyを押してください:" + kAbnormalEnd))
      << hex(r.run.console);
  // The listing is untouched, so the log is opened before ../kekka.txt.
  EXPECT_EQ(r.listing, "an old listing");
}

TEST(Hvnr300Run, Loads300RecordsAndStopsAtA301st) {
  RunFolder folder;
  // Every verse has points 000 and no flags, so only the number of records decides the outcome.
  std::vector<Verse> verses(300, Verse{"000", "", "0", "句", "02"});
  folder.put("../data/sensya.dat", sensya_dat("000", {}));

  folder.put("../data/senku.dat", senku_dat(verses));
  Hvnr300Run full = run_hvnr300(folder, "12\n\n");
  EXPECT_EQ(full.run.status, 0);
  EXPECT_EQ(full.run.console, kStart + kPrompt + totals("100", "300", "  0", "  0") + kNormalEnd);
  // The listing's submitter field has two positions, so 100 appears as " 0". The verse count has
  // three positions and shows 300 whole.
  EXPECT_EQ(full.listing, listing(" 12", "", "", "出句＝ 0名(300句)　選句＝ 0名(  0句)"));

  // This adds a 301st record, identical to the last one.
  verses.push_back(verses.back());
  folder.put("../data/senku.dat", senku_dat(verses));
  Hvnr300Run over = run_hvnr300(folder, "12\n\n");
  const std::string msg_04 = "選句結果データ格納でオーバーフロー・・異常終了します";
  EXPECT_EQ(over.run.status, 1);
  EXPECT_EQ(over.run.console, kStart + kPrompt + msg_04 + "\n" + kAbnormalEnd);
  // The overflow message also goes to the log with the program id in front. No closing line
  // follows because the log is not closed.
  EXPECT_EQ(over.log, kLogStart + "HVN300  " + msg_04 + "\n");
  // The listing is empty because it was opened before the loading failed.
  EXPECT_EQ(over.listing, "");
}

}  // namespace
}  // namespace hvn::hvnr300
