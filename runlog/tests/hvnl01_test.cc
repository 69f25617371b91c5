// HVNL01 loaded by path as any process loads it, driven one 77-byte block per call in a
// fresh gathering folder (the log is ../runlog.txt of the working folder).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "common/tests/run_folder.h"

namespace hvn {
namespace {

using ::testing::HasSubstr;
using test::RunFolder;
using test::RunResult;

const std::string kSpaces62(62, ' ');
// The report ends with a line end after the shown block, followed by the Enter prompt that
// error_routine shows.
const std::string kReport = "\n" "Enter Keyを押してください:";

// One block: mode, program id and message padded to 75 bytes, then the status bytes.
std::string block(std::string mode, std::string id, std::string msg, std::string status = "  ") {
  // The 5 + 8 + 62 bytes give the 75 bytes up to LOG_STATUS, and the status makes 77.
  mode.resize(5, ' ');
  id.resize(8, ' ');
  msg.resize(62, ' ');
  return mode + id + msg + status;
}

struct Driven {
  RunResult run;
  std::vector<std::string> statuses;  // LOG_STATUS after each call
  std::string log;
};

Driven drive(const RunFolder& folder, const std::vector<std::string>& blocks,
             std::string_view input = "") {
  // The driver gets the library path first, then one argument per block.
  Driven d{folder.run(HVN_DRIVER, input, [&] {
             std::vector<std::string> args{HVN_LIBRARY};
             args.insert(args.end(), blocks.begin(), blocks.end());
             return args;
           }()),
           {}, ""};
  std::string returned = folder.get("../blocks.txt");
  // Each returned block takes 78 bytes in ../blocks.txt, 77 for the block plus a line end, and its
  // status sits at offsets 75 and 76. A trailing partial block is not counted.
  for (std::size_t i = 0; i + 78 <= returned.size(); i += 78) d.statuses.push_back(returned.substr(i + 75, 2));
  d.log = folder.get("../runlog.txt");
  return d;
}

TEST(Hvnl01, OpenWriteCloseKeepsOneStampedLinePerMessage) {
  RunFolder folder;
  // OPENO replaces this content, which is why the expected log does not contain it.
  folder.put("../runlog.txt", "a previous run\n");
  std::string msg62(62, 'x');
  // "開句" is four bytes, so the message stays 62 bytes and fills all 70 bytes of LOG_MSG together
  // with the id.
  msg62.replace(0, 4, "開句");
  Driven d = drive(folder, {block("OPENO", "HVNR100", ""),
                            block("WRITE", "HVNR100", "開句解析処理を開始します"),
                            block("WRITE", "HVN200", ""), block("WRITE", "HVN300", msg62),
                            block("CLOSE", "HVNR100", "")});
  EXPECT_EQ(d.run.console, "");
  EXPECT_EQ(d.run.status, 0);
  EXPECT_EQ(d.statuses, std::vector<std::string>(5, "OK"));
  EXPECT_EQ(test::log_without_stamps(d.log),
            "HVNR100 開句解析処理を開始します\n"
            "HVN200\n"
            "HVN300  " + msg62 + "\n"
            "\n");

  // Month/day and hour:minute of the write, no year, no seconds; the line never goes
  // beyond 82 bytes.
  std::string first = d.log.substr(0, d.log.find('\n'));
  EXPECT_TRUE(test::stamped(first)) << first;
  std::time_t now = std::time(nullptr);
  char today[6];
  std::strftime(today, sizeof today, "%m/%d", std::localtime(&now));
  EXPECT_EQ(first.substr(0, 5), today);
  // The third line is the msg62 line: 5 + 1 + 5 + 1 + 70 = 82 bytes, the full LogRec.
  std::size_t third_start = d.log.find('\n', d.log.find('\n') + 1) + 1;
  EXPECT_EQ(d.log.find('\n', third_start) - third_start, 82u);
}

// The OPEN mode keeps the existing content and writes after it.
TEST(Hvnl01, OpenAppendAddsAtTheEnd) {
  RunFolder folder;
  folder.put("../runlog.txt", "kept\n");
  Driven d = drive(folder, {block("OPEN ", "HVNR100", ""), block("WRITE", "HVNR100", "added"),
                            block("CLOSE", "HVNR100", "")});
  EXPECT_EQ(d.statuses, std::vector<std::string>(3, "OK"));
  EXPECT_EQ(d.log.substr(0, 5), "kept\n");
  EXPECT_EQ(test::log_without_stamps(d.log.substr(5)), "HVNR100 added\n\n");
}

TEST(Hvnl01, WrongModeReportsAndLeavesTheLogUsable) {
  RunFolder folder;
  std::string wrong = block("open ", "HVNR100", "msg");
  Driven d = drive(folder,
                   {block("OPENO", "HVNR100", ""), block("WRITE", "HVNR100", "one"), wrong,
                    block("WRITE", "HVNR100", "two"), block("CLOSE", "HVNR100", "")},
                   "typed and ignored\n");
  // Only the wrong mode is reported. The Enter prompt consumes the typed line, and the calls
  // around it keep working.
  EXPECT_EQ(d.run.console, "***** HVNL01 MODE ERR *****\n" + wrong + kReport);
  // Only the call with the wrong mode answers NG.
  EXPECT_EQ(d.statuses, (std::vector<std::string>{"OK", "OK", "NG", "OK", "OK"}));
  EXPECT_EQ(test::log_without_stamps(d.log), "HVNR100 one\nHVNR100 two\n\n");
}

// Each sequence makes one file operation fail. The report shows the status, then the whole caller
// block, then the Enter prompt. The driver still ends with status 0.
TEST(Hvnl01, FailedFileOperationsReportTheirStatus) {
  struct Case {
    const char* name;
    std::vector<std::string> blocks;
    std::size_t failing;  // index of the call answered "NG"
  };
  const Case kCases[] = {
      {"write after close",
       {block("OPENO", "HVN200", ""), block("CLOSE", "HVN200", ""), block("WRITE", "HVN200", "late")},
       2},
      {"open while open", {block("OPENO", "HVN200", ""), block("OPENO", "HVN200", "")}, 1},
      {"write before open", {block("WRITE", "HVN200", "early")}, 0},
      {"close before open", {block("CLOSE", "HVN200", "")}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    Driven d = drive(folder, c.blocks);  // the Enter prompt meets the end of the input
    const std::string prefix = "***** HVNL01 LOG-FILE ACCESS ERR ";
    ASSERT_EQ(d.run.console.substr(0, prefix.size()), prefix);
    EXPECT_NE(d.run.console.substr(prefix.size(), 2), "00");
    EXPECT_EQ(d.run.console.substr(prefix.size() + 2),
              "\n" + c.blocks[c.failing] + kReport);
    ASSERT_EQ(d.statuses.size(), c.blocks.size());
    EXPECT_EQ(d.statuses[c.failing], "NG");
    EXPECT_EQ(d.run.status, 0);
  }
}

TEST(Hvnl01, LogThatCannotBeOpenedOrWritten) {
  RunFolder folder;
  // A folder at the log's path makes the open fail.
  folder.make_dir("../runlog.txt");
  Driven d = drive(folder, {block("OPENO", "HVNR100", "")});
  EXPECT_THAT(d.run.console, HasSubstr("***** HVNL01 LOG-FILE ACCESS ERR "));
  EXPECT_EQ(d.statuses, std::vector<std::string>{"NG"});

  RunFolder full;
  // Writes to /dev/full fail while the open succeeds. The second OPENO fails because the log is
  // already open. CLOSE also answers NG, because close_step keeps the failed status of its closing
  // line even when the close itself succeeds.
  full.link("../runlog.txt", "/dev/full");
  d = drive(full, {block("OPENO", "HVNR100", ""), block("WRITE", "HVNR100", "lost"),
                   block("OPENO", "HVNR100", ""), block("CLOSE", "HVNR100", "")});
  EXPECT_EQ(d.statuses, (std::vector<std::string>{"OK", "NG", "NG", "NG"}));
}

// An NG already in the block stays and nothing is shown. The operations are still carried out, as
// the two logged lines and the closing empty line show.
TEST(Hvnl01, NgOnArrivalStaysAndNothingIsShown) {
  RunFolder folder;
  Driven d = drive(folder, {block("OPENO", "HVNR100", "", "NG"),
                            block("WRITE", "HVNR100", "carried out", "NG"),
                            block("WRITE", "HVNR100", "", "NG"),
                            block("CLOSE", "HVNR100", "", "NG"),
                            block("CLOSE", "HVNR100", "", "NG")});  // fails: already closed
  EXPECT_EQ(d.run.console, "");
  EXPECT_EQ(d.statuses, std::vector<std::string>(5, "NG"));
  EXPECT_EQ(test::log_without_stamps(d.log), "HVNR100 carried out\nHVNR100\n\n");
}

}  // namespace
}  // namespace hvn
