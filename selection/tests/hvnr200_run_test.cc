// HVNR200 run end to end in a gathering folder: a whole gathering, the log-order dialog,
// the files and their failures, the verse table's limit, the summary and the run log.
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
using ::testing::StartsWith;

// A tally record as expected: `flags` for the selectors, "0" for the other positions.
std::string out_rec(const char* points, const std::string& flags, char top,
                    const std::string& verse) {
  // O_SUU takes the points text as given, for example "003". O_LNG is the byte length of the verse
  // as written, full-width spaces included, which matches kai_rec's length for a verse without
  // trailing blanks.
  OutRec rec;
  assign_text(rec.O_SUU.bytes, points);
  for (std::size_t p = 1; p <= flags.size(); ++p) rec.O_SENFLG[p].bytes[0] = flags[p - 1];
  rec.O_MAXFLG.bytes[0] = top;
  rec.O_KAI_ORG = verse;
  rec.O_LNG = verse.size();
  return std::string(text_of(rec));
}

// The count is taken as text, so "003" is written as it stands; only the first names.size()
// positions receive a name.
std::string nam_rec(const char* count, const std::vector<std::string>& names) {
  NamRec rec;
  assign_text(rec.NAM_CNT.bytes, count);
  for (std::size_t p = 1; p <= names.size(); ++p) rec.NAM_TABLE[p].NAM_NAME = names[p - 1];
  return std::string(text_of(rec));
}

// Three posts copied from the board with CR LF line ends: one clean, one with quoted
// lines, a misspelt verse and four selections, one without the end marker.
TEST(Hvnr200Run, TalliesAGathering) {
  RunFolder folder;
  folder.put("../data/kaiku.dat", fixture("kaiku.dat"));
  folder.put("../senku.log", fixture("senku.log"));
  // A stale senku.dat and run log are put in first; the expectations below show both fully
  // replaced.
  folder.put("../data/senku.dat", "a previous run");
  folder.put("../runlog.txt", "a previous run\n");
  // Answer 1 reads the log in ascending order; the empty line answers the Enter prompt at the end
  // of the run.
  RunResult run = folder.program("HVNR200", "1\n\n");

  EXPECT_EQ(run.status, 0);
  // The console shows the headings, the refused lines, the warnings and the summary; counted
  // selection lines appear only in the run log. The selections total 14: 甲 and 丙 five each, and 乙
  // four, because one of its lines matches no verse.
  EXPECT_EQ(run.console,
            kStart + kOrderPrompt +
                "甲選                                                                          \n"
                "★行番号 16 選句開始と見なしません：＞甲選                    \n"
                "乙選                                                                          \n"
                "五月雨を集めて早し最上川                                                      \n"
                "　　★開句にこの句はありません\n"
                "　　★有効選句数が５句でありません\n"
                "丙選                                                                          \n"
                "　　★「以上」の記載がありませんが、選は終了と見なします\n"
                "◆出句者  2名　　開句数  6句　　選句者  3名　　選句数 14句◆\n"
                "　　★出句者数と選句者数が異なります。確認・訂正を願います\n"
                "◆◆　エラー・警告が 3ヶ所あります。確認・訂正を願います　◆◆\n" +
                kNormalEnd);
  EXPECT_EQ(log_without_stamps(folder.get("../runlog.txt")),
            "HVN200  選句解析処理を開始します\n"
            "HVN200  甲選\n"
            "HVN200  　夏草や風の行方の白き雲\n"
            "HVN200  　古池や蛙飛び込む水の音\n"
            "HVN200  　柿食えば鐘が鳴るなり法隆寺\n"
            "HVN200  　閑さや岩にしみ入る蝉の声\n"
            "HVN200  　五月雨をあつめて早し最上川\n"
            "HVN200  ★行番号 16 選句開始と見なしません：＞甲選\n"
            "HVN200  乙選\n"
            "HVN200  　古池や蛙飛び込む水の音\n"
            "HVN200  　菜の花や月は東に日は西に\n"
            "HVN200  　夏草や風の行方の白き雲\n"
            "HVN200  　五月雨を集めて早し最上川\n"
            "HVN200  　　★開句にこの句はありません\n"
            "HVN200  　閑さや岩にしみ入る蝉の声\n"
            "HVN200  　　★有効選句数が５句でありません\n"
            "HVN200  丙選\n"
            "HVN200  　菜の花や月は東に日は西に\n"
            "HVN200  　古池や蛙飛び込む水の音\n"
            "HVN200  　柿食えば鐘が鳴るなり法隆寺\n"
            "HVN200  　閑さや岩にしみ入る蝉の声\n"
            "HVN200  　夏草や風の行方の白き雲\n"
            "HVN200  　　★「以上」の記載がありませんが、選は終了と見なします\n"
            "HVN200  ◆出句者  2名　　開句数  6句　　選句者  3名　　選句数 14句◆\n"
            "HVN200  　　★出句者数と選句者数が異なります。確認・訂正を願います\n"
            "HVN200  ◆◆　エラー・警告が 3ヶ所あります。確認・訂正を願います　◆◆\n"
            "HVN200  選句解析処理が終了しました\n"
            "\n");
  // Flags stand in the order 甲, 乙, 丙. Three verses reach the top score of 3 and are marked '1'.
  // The fifth verse gets only 甲's point because 乙's line spells it differently. O_KAI_ORG keeps
  // the verse's full-width spaces, which the log's compared lines do not have.
  EXPECT_EQ(hex(folder.get("../data/senku.dat")),
            hex(out_rec("003", "111", '1', "夏草や　風の行方の　白き雲") +
                out_rec("003", "111", '1', "古池や蛙飛び込む水の音") +
                out_rec("002", "101", '0', "柿食えば鐘が鳴るなり法隆寺") +
                out_rec("003", "111", '1', "閑さや岩にしみ入る蝉の声") +
                out_rec("001", "100", '0', "五月雨をあつめて早し最上川") +
                out_rec("002", "011", '0', "菜の花や月は東に日は西に")));
  EXPECT_EQ(hex(folder.get("../data/sensya.dat")), hex(nam_rec("003", {"甲", "乙", "丙"})));
}

// The log order has to be chosen before anything else happens. With answer 2 the log is read
// newest post first, so 乙, the later post in the file, is the oldest and comes first in
// sensya.dat. By the case name, "12" counts as 1. The third case shows one prompt for each of its
// four answer lines.
TEST(Hvnr200Run, AsksForTheLogOrderUntilOneOrTwo) {
  const struct {
    const char* name;
    std::string answers;
    int prompts;
    std::string names;
  } kCases[] = {
      {"1 ascending", "1\n", 1, "002:甲,乙"},
      {"2 descending", "2\n", 1, "002:乙,甲"},
      {"empty line, 3 and leading space repeat; 12 is 1", "\n3\n 1\n12\n", 4, "002:甲,乙"},
      {"CR LF line end", "2\r\n", 1, "002:乙,甲"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    // The answers get an extra line end for the Enter prompt at the end of the run.
    Tally t = run_hvnr200(folder, numbered_verses(6), "甲選\n以上\n00000/00000\n乙選\n以上\n",
                          c.answers + "\n");
    EXPECT_EQ(t.run.status, 0);
    std::string prompts;
    for (int i = 0; i < c.prompts; ++i) prompts += kOrderPrompt;
    EXPECT_THAT(t.run.console, StartsWith(kStart + prompts + shown("甲選", 78)));
    EXPECT_EQ(selector_names(t.sensya), c.names);
  }
}

TEST(Hvnr200Run, InputEndingAtTheLogOrderPromptEndsTheRun) {
  for (const std::string answers : {"", "3\n"}) {
    SCOPED_TRACE(answers);
    RunFolder folder;
    folder.put("../data/kaiku.dat", verse_file(numbered_verses(3)));
    folder.put("../senku.log", "甲選\n");
    folder.put("../data/senku.dat", "old");
    RunResult run = folder.program("HVNR200", answers);
    // If input ends while the log order is still being asked, the run ends before any file is
    // written: no run log is created and senku.dat keeps its old content.
    EXPECT_EQ(run.status, 1);
    std::string prompts = answers.empty() ? kOrderPrompt : kOrderPrompt + kOrderPrompt;
    EXPECT_EQ(run.console, kStart + prompts + "\n" + kAbnormalEnd);
    EXPECT_FALSE(folder.exists("../runlog.txt"));
    EXPECT_EQ(folder.get("../data/senku.dat"), "old");
  }
}

// The console of a run that ends abnormally after the files named by `error`.
void expect_abnormal_end(const RunResult& run, const std::string& error) {
  EXPECT_EQ(run.status, 1);
  ASSERT_THAT(run.console, EndsWith(kAbnormalEnd));
  std::string before = run.console.substr(0, run.console.size() - kAbnormalEnd.size());
  // The last occurrence is used, and exactly two status characters and a line end must follow it,
  // not the success status "00".
  std::size_t at = before.rfind(error);
  ASSERT_NE(at, std::string::npos) << run.console;
  std::string status = before.substr(at + error.size());
  EXPECT_EQ(status.size(), 3u) << hex(status);  // two characters and the line end
  EXPECT_NE(status, "00\n");
  EXPECT_EQ(status.back(), '\n');
}

TEST(Hvnr200Run, FileOpenFailuresEndTheRun) {
  const struct {
    const char* name;
    const char* missing;    // removed or replaced by a folder
    bool folder_instead;
    std::string error;
    const char* senku_dat;  // afterwards
    const char* sensya_dat;
  } kCases[] = {
      {"no senku.log", "../senku.log", false, kTxtFileOpenError, "old", "old"},
      {"no kaiku.dat", "../data/kaiku.dat", false, kKaiFileOpenError, "old", "old"},
      {"senku.dat is a folder", "../data/senku.dat", true, kOutFileOpenError, "", "old"},
      {"sensya.dat is a folder", "../data/sensya.dat", true, kNamFileOpenError, "", ""},
  };
  // When either input fails to open, both tally files stay "old", so the inputs are opened first.
  // senku.dat is emptied before sensya.dat is opened, as the last two cases show.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    folder.put("../data/kaiku.dat", verse_file(numbered_verses(3)));
    folder.put("../senku.log", "甲選\n句1\n以上\n");
    folder.put("../data/senku.dat", "old");
    folder.put("../data/sensya.dat", "old");
    folder.remove(c.missing);
    if (c.folder_instead) folder.make_dir(c.missing);
    RunResult run = folder.program("HVNR200", "1\n\n");
    expect_abnormal_end(run, c.error);
    EXPECT_EQ(run.console.substr(0, kStart.size() + kOrderPrompt.size()),
              kStart + kOrderPrompt);
    // The error line must directly follow the prompt, and the run log must hold only the start
    // line.
    EXPECT_EQ(run.console.find(c.error), kStart.size() + kOrderPrompt.size());
    EXPECT_EQ(log_without_stamps(folder.get("../runlog.txt")), kLogStart);
    EXPECT_EQ(folder.get("../data/senku.dat"), c.senku_dat);
    EXPECT_EQ(folder.get("../data/sensya.dat"), c.sensya_dat);
  }
}

TEST(Hvnr200Run, VerseFileReadFailuresAndOverflowEndTheRun) {
  const std::string three = verse_file(numbered_verses(3));
  const std::string over = verse_file(numbered_verses(301));
  const struct {
    const char* name;
    std::string kaiku_dat;
    std::string console_end;  // before the abnormal end
  } kCases[] = {
      {"a trailing part of a record", three + "001" + std::string(40, ' '), ""},
      {"a 301st record", over, "開句テーブル OVER FLOW\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    folder.put("../data/kaiku.dat", c.kaiku_dat);
    folder.put("../senku.log", "甲選\n句1\n以上\n");
    folder.put("../data/senku.dat", "old");
    RunResult run = folder.program("HVNR200", "1\n\n");
    if (c.console_end.empty())
      expect_abnormal_end(run, kKaiFileReadError);
    else
      EXPECT_EQ(run.console, kStart + kOrderPrompt + c.console_end + kAbnormalEnd);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(log_without_stamps(folder.get("../runlog.txt")), kLogStart);
    // Both tally files are empty in both cases, so they were opened before the verse file was read
    // to its end.
    EXPECT_EQ(folder.get("../data/senku.dat"), "");
    EXPECT_EQ(folder.get("../data/sensya.dat"), "");
  }
}

TEST(Hvnr200Run, SelectionPostsReadFailureEndsTheRun) {
  RunFolder folder;
  folder.put("../data/kaiku.dat", verse_file(numbered_verses(3)));
  folder.link("../senku.log", "/proc/self/mem");  // opens, but its first bytes cannot be read
  RunResult run = folder.program("HVNR200", "1\n\n");
  // The error line names the file's path instead of a fixed label.
  expect_abnormal_end(run, "../senku.log READ ERROR ");
  EXPECT_EQ(log_without_stamps(folder.get("../runlog.txt")), kLogStart);
}

// 300 records fill the verse table exactly. The summary's submitter count is the verse count
// divided by three and rounded down, so 300 verses give 100 submitters, just as 6 give 2 and 31
// give 10.
TEST(Hvnr200Run, ThreeHundredVersesLoad) {
  RunFolder folder;
  const std::vector<std::string> verses = numbered_verses(300);
  Tally t = run_hvnr200(folder, verses, "甲選\n句300\n以上\n", "1\n\n");
  EXPECT_EQ(t.run.status, 0);
  EXPECT_NE(t.run.console.find(shown(summary(100, 300, 1, 1))), std::string::npos);
  ASSERT_EQ(t.senku.size(), 300 * sizeof(OutRec));
  EXPECT_EQ(t.senku.substr(299 * sizeof(OutRec)), out_rec("001", "1", '1', "句300"));
  // The first verse has no point while the top score is 1, so it is not marked.
  EXPECT_EQ(t.senku.substr(0, sizeof(OutRec)), out_rec("000", "0", '0', "句1"));
}

// With no selection at all, every verse's points equal the top score of 0, so every verse is
// marked '1'. With no selector the flags and sensya.dat's names stay at their defaults. With no
// verses there are zero submitters and zero selectors, so no mismatch warning appears.
TEST(Hvnr200Run, EmptySelectionPosts) {
  const struct {
    const char* name;
    int verses;
    std::string summary_lines;
  } kCases[] = {
      {"no verses", 0, shown(summary(0, 0, 0, 0))},
      {"three verses, no selector", 3,
       shown(summary(1, 3, 0, 0)) + shown(kMsg31) + shown(error_count(1))},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    Tally t = run_hvnr200(folder, numbered_verses(c.verses), "", "2\n\n");
    EXPECT_EQ(t.run.status, 0);
    EXPECT_EQ(t.run.console, kStart + kOrderPrompt + c.summary_lines + kNormalEnd);
    std::string expected_senku;
    for (int i = 1; i <= c.verses; ++i)
      expected_senku += out_rec("000", "", '1', "句" + std::to_string(i));
    EXPECT_EQ(t.senku, expected_senku);
    EXPECT_EQ(t.sensya, nam_rec("000", {}));
    std::string log_summary;
    for (std::size_t from = 0, to; (to = c.summary_lines.find('\n', from)) != std::string::npos;
         from = to + 1)
      log_summary += logged(c.summary_lines.substr(from, to - from));
    EXPECT_EQ(t.log, kLogStart + log_summary + kLogEnd);
  }
}

TEST(Hvnr200Run, SubmittersAndSelectorsDiffer) {
  // 31 verses are 10 submitters; 11 selectors with five verses each.
  std::string log;
  // The selections total 55, from 11 selectors with 5 each. The 31 verses give 10 submitters, so
  // the mismatch warning is the only error.
  for (int s = 1; s <= 11; ++s)
    log += "00000/00000\n選者" + std::to_string(s) + "選\n句1\n句2\n句3\n句4\n句5\n以上\n";
  RunFolder folder;
  Tally t = run_hvnr200(folder, numbered_verses(31), log, "1\n\n");
  EXPECT_EQ(t.run.status, 0);
  EXPECT_THAT(t.run.console, EndsWith(shown(summary(10, 31, 11, 55)) + shown(kMsg31) +
                                      shown(error_count(1)) + kNormalEnd));
  EXPECT_THAT(t.log, EndsWith(logged(summary(10, 31, 11, 55)) + logged(kMsg31) +
                              logged(error_count(1)) + kLogEnd));
}

TEST(Hvnr200Run, ErrorCountsAbove99ShowAs99) {
  // One selection with lines that name no verse, one error each; ERR_CNT stops at 999.
  for (int errors : {99, 100, 101, 1001}) {
    SCOPED_TRACE(errors);
    std::string log = "甲選\n";
    // Each of these lines names no verse and counts as one error; the selection also ends without
    // 以上.
    for (int i = 0; i < errors; ++i) log += "無い句\n";
    RunFolder folder;
    Tally t = run_hvnr200(folder, numbered_verses(3), log, "1\n\n");
    EXPECT_EQ(t.run.status, 0);
    const std::string count = "◆◆　エラー・警告が99ヶ所あります。確認・訂正を願います　◆◆";
    EXPECT_THAT(t.run.console, EndsWith(shown(summary(1, 3, 1, 0)) + shown(count) + kNormalEnd));
    EXPECT_THAT(t.log, EndsWith(logged(summary(1, 3, 1, 0)) + logged(count) + kLogEnd));
  }
}

TEST(Hvnr200Run, LineNumbersShowTheirLastThreeDigits) {
  RunFolder folder;
  // The empty lines show nothing. The refused line is number 1005, so only its last three digits
  // appear.
  Tally t = run_hvnr200(folder, numbered_verses(3), std::string(1004, '\n') + "＞甲選\n",
                        "1\n\n");
  EXPECT_EQ(console_body(t.run.console), shown(not_a_start(5, "＞甲選")));
  EXPECT_EQ(log_body(t.log), logged("★行番号  5 選句開始と見なしません：＞甲選"));
}

TEST(Hvnr200Run, TallyFileWriteFailuresEndTheRun) {
  const struct {
    const char* file;
    std::string error;
  } kCases[] = {{"../data/senku.dat", kOutFileWriteError},
                {"../data/sensya.dat", kNamFileWriteError}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    RunFolder folder;
    folder.put("../data/kaiku.dat", verse_file(numbered_verses(3)));
    folder.put("../senku.log", "甲選\n句1\n");
    // Opening /dev/full succeeds but every write to it fails. No summary is shown because the
    // tally files are written before the summary.
    folder.link(c.file, "/dev/full");
    RunResult run = folder.program("HVNR200", "1\n\n");
    expect_abnormal_end(run, c.error);
    EXPECT_EQ(run.console.find("◆出句者"), std::string::npos);
    // The run log holds only the lines written before the failing write.
    EXPECT_EQ(log_without_stamps(folder.get("../runlog.txt")),
              kLogStart + logged("甲選") + logged_line("句1"));
  }
}

TEST(Hvnr200Run, RunLogRefusingTheFirstLineEndsTheRun) {
  RunFolder folder;
  folder.put("../data/kaiku.dat", verse_file(numbered_verses(3)));
  folder.put("../senku.log", "甲選\n句1\n");
  folder.put("../data/senku.dat", "old");
  // With the run log on /dev/full, its first line is refused. The console shows the log error and
  // the refused line, and the extra answer line covers the additional Enter prompt.
  folder.link("../runlog.txt", "/dev/full");
  RunResult run = folder.program("HVNR200", "1\n\n\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.console, StartsWith(kStart + kOrderPrompt +
                                      "***** HVNL01 LOG-FILE ACCESS ERR "));
  EXPECT_THAT(run.console,
              EndsWith("WRITEHVN200  選句解析処理を開始します" + std::string(40, ' ') + "\n"
                       "Enter Keyを押してください:" + kAbnormalEnd));
  // senku.dat keeps its old content, so the run ends before it is opened.
  EXPECT_EQ(folder.get("../data/senku.dat"), "old");
}

}  // namespace
}  // namespace hvn::hvnr200
