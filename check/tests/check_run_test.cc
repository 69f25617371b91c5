// hvn_check run end to end in gathering folders: the sample's whole report, and the runs
// that write nothing: a wrong argument, a file missing, the scan's own abnormal end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "check/hvn_check.h"
#include "common/tests/run_folder.h"
#include "selection/tests/gathering.h"
#include "text/conversion.h"

namespace hvn::check {
namespace {

using namespace test;  // RunFolder, hex, padded ...: the helpers every test uses
using hvnr200::verse_file;
using hvnr200::verse_list_post;
using hvnr200::numbered_verses;

using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kWritten = "チェック報告を ../check.txt に書きました\n";
const std::string kUsage =
    "使い方：hvn_check 1|2 [--page 回]（ログ昇順は 1、降順は 2。"
    "--page で句会の回のページ check.html も書きます）\n";
const std::string kAbnormal = "check.txt は書きません。選句解析処理が異常終了します：";

std::string utf8(const std::string& shift_jis) {
  std::string out;
  text::to_utf8(shift_jis, out);
  return out;
}

// The sample with order 1, the report shown in the organiser's guide, byte for byte. The
// tally files and the run log stay as they were.
TEST(HvnCheckRun, ReportsTheSampleGathering) {
  RunFolder folder;
  folder.put("../kaiku.log", read_file(HVN_SOURCE_DIR "/examples/sample/kaiku.log"));
  folder.put("../senku.log", read_file(HVN_SOURCE_DIR "/examples/sample/senku.log"));
  ASSERT_EQ(folder.program("HVNR100", "\n").status, 0);
  for (const char* file : {"../data/senku.dat", "../data/sensya.dat", "../runlog.txt"})
    folder.put(file, "a previous run");

  RunResult run = folder.program("hvn_check", "", "", {"1"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, kWritten);

  std::string expected;
  std::string expected_utf8 = read_file(HVN_SOURCE_DIR "/examples/sample/expected/check.utf-8.txt");
  ASSERT_TRUE(text::to_shift_jis(expected_utf8, expected).empty());
  std::string report = folder.get("../check.txt");
  EXPECT_EQ(report, expected) << "hvn_check wrote, in UTF-8:\n" << utf8(report);
  for (const char* file : {"../data/senku.dat", "../data/sensya.dat", "../runlog.txt"})
    EXPECT_EQ(folder.get(file), "a previous run") << file;
}

TEST(HvnCheckRun, WritesNothingItCannotStandBy) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string kaiku_dat;  // "-" for none
    std::string senku_log;  // "-" for none
    int status;
    std::string console;    // its beginning, where a file status follows
    std::string kaiku_log = verse_list_post({"古池や蛙飛び込む水の音"});  // "-" for none
  };
  std::string hundred_and_one;
  for (int n = 1; n <= 101; ++n) hundred_and_one += "00001/00000\n選者" + std::to_string(n) + "選\n以上\n";
  const std::string kVerses = verse_file({"古池や蛙飛び込む水の音"});
  const Case kCases[] = {
      {"no argument", {}, kVerses, "", 2, kUsage},
      {"no log order", {"3"}, kVerses, "", 2, kUsage},
      {"two arguments", {"1", "1"}, kVerses, "", 2, kUsage},
      {"a page without its number", {"1", "--page"}, kVerses, "", 2, kUsage},
      {"a page of gathering 0", {"1", "--page", "0"}, kVerses, "", 2, kUsage},
      {"a page of gathering 1000", {"1", "--page", "1000"}, kVerses, "", 2, kUsage},
      {"a page of gathering -5", {"1", "--page", "-5"}, kVerses, "", 2, kUsage},
      {"no senku.log", {"1"}, kVerses, "-", 2, "../senku.log を開けません（状態 "},
      {"no kaiku.log", {"1"}, kVerses, "", 2, "../kaiku.log を開けません（状態 ", "-"},
      {"1000 verses in kaiku.log", {"2"}, kVerses, "", 1,
       "check.txt は書きません。開句解析処理が異常終了します：開句数が９９９を超えました\n",
       verse_list_post(numbered_verses(1000))},
      {"no verse file", {"2"}, "-", "", 2, "../data/kaiku.dat を開けません（状態 "},
      {"a damaged verse file", {"1"}, kVerses + "123", "", 1, kAbnormal + "KAI-FILE READ ERROR "},
      {"301 verses", {"1"}, verse_file(numbered_verses(301)), "", 1,
       kAbnormal + "開句テーブル OVER FLOW\n"},
      {"101 selectors", {"2"}, kVerses, hundred_and_one, 1,
       kAbnormal + "選句者テーブル OVER FLOW\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    if (c.kaiku_dat != "-") folder.put("../data/kaiku.dat", c.kaiku_dat);
    if (c.senku_log != "-") folder.put("../senku.log", c.senku_log);
    if (c.kaiku_log != "-") folder.put("../kaiku.log", c.kaiku_log);
    folder.put("../check.txt", "a previous report");
    folder.put("../check.html", "a previous page");
    RunResult run = folder.program("hvn_check", "", "", c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_THAT(run.console, StartsWith(c.console)) << utf8(run.console);
    EXPECT_EQ(std::count(run.console.begin(), run.console.end(), '\n'), 1) << utf8(run.console);
    EXPECT_EQ(folder.get("../check.txt"), "a previous report");
    EXPECT_EQ(folder.get("../check.html"), "a previous page");
  }
}

// A report or a page that cannot be written whole is not left half written; a folder in
// its place is left alone. The page goes out in pieces as it is made: a limit on the file
// size fails it after its first pieces were written.
TEST(HvnCheckRun, LeavesNoHalfReport) {
  enum Fault { kFullDisk, kFolder, kSizeLimit };
  const struct {
    const char* name;
    const char* path;
    Fault fault;
  } kCases[] = {
      {"check.txt on a full disk", "../check.txt", kFullDisk},
      {"a folder for check.txt", "../check.txt", kFolder},
      {"check.html on a full disk", "../check.html", kFullDisk},
      {"a folder for check.html", "../check.html", kFolder},
      {"check.html beyond the file size limit", "../check.html", kSizeLimit},
  };
  // Chatter enough for a page of some 300 KiB, with no word for check.txt.
  std::string chatter;
  for (int n = 1; n <= 3000; ++n)
    chatter += "今日は晴れ、明日は雨の予報です " + std::to_string(n) + "\n";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.fault == kSizeLimit && !program_prefix().empty()) {
      std::printf("%s: skipped under %s: a limit on its process is not its own\n", c.name,
                  program_prefix().c_str());
      continue;
    }
    RunFolder folder;
    folder.put("../kaiku.log", verse_list_post({"古池や蛙飛び込む水の音"}));
    folder.put("../data/kaiku.dat", verse_file({"古池や蛙飛び込む水の音"}));
    folder.put("../senku.log", chatter);
    if (c.fault == kFullDisk) folder.link(c.path, "/dev/full");
    if (c.fault == kFolder) folder.make_dir(c.path);
    std::vector<std::string> args = {"1", "--page", "1"};
    RunResult run;
    if (c.fault == kSizeLimit) {
      // 128 KiB, in blocks of 512 bytes; past it a write fails rather than ends the process.
      std::string command = "trap '' XFSZ; ulimit -f 256; exec \"$0\" 1 --page 1";
      run = folder.run("/bin/sh", "",
                       {"-c", command, bin_folder() + "/" + program_file("hvn_check")});
    } else {
      run = folder.program("hvn_check", "", "", args);
    }
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.console, HasSubstr(std::string(c.path) + " を書けません（状態 "))
        << utf8(run.console);
    // Wine removes no link to a device: there the link to /dev/full stays.
    if (c.fault != kFullDisk || program_prefix().empty()) {
      EXPECT_EQ(folder.exists(c.path), c.fault == kFolder);
    }
    // The report was whole before the page was begun.
    if (std::string_view(c.path) == "../check.html") {
      EXPECT_THAT(folder.get("../check.txt"), HasSubstr("選句チェック"));
    }
  }
}

// HVNR200 ends abnormally in the middle of its scan, deep in its steps: the jump back to
// hvn_check skips them. Windows takes that jump otherwise (an unwind through each frame
// between, doc/developing.md), and the pass under wine runs hvn_check.exe here: it must
// come back and say what the same check says on Linux, run in this process.
TEST(HvnCheckRun, ComesBackFromAnAbnormalEndInTheScanAsOnLinux) {
  const std::string verse = "古池や蛙飛び込む水の音";
  std::string posts;
  for (int n = 1; n <= 120; ++n)
    posts += "00001/00000\n選者" + std::to_string(n) + "選\n" + verse + "\n以上\n";
  RunFolder folder;
  folder.put("../kaiku.log", verse_list_post({verse}));
  folder.put("../data/kaiku.dat", verse_file({verse}));
  folder.put("../senku.log", posts);
  for (char order : {'1', '2'}) {
    SCOPED_TRACE(order);
    Report linux_report;
    check_posts(folder.path(""), order, linux_report);
    ASSERT_EQ(linux_report.stopped.size(), 1u);
    EXPECT_EQ(linux_report.stopped[0].line, "選句者テーブル OVER FLOW");

    RunResult run = folder.program("hvn_check", "", "", {std::string(1, order)});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, kAbnormal + linux_report.stopped[0].line + "\n") << utf8(run.console);
    EXPECT_FALSE(folder.exists("../check.txt"));
    EXPECT_FALSE(folder.exists("../data/senku.dat"));
  }
}

}  // namespace
}  // namespace hvn::check
