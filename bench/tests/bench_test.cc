// The benchmark's gathering must be the largest the programs accept and still a sound
// one: every table full, none overflowing, and all three programs ending normally. The
// floor beside them must do all the work it stands for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/tests/run_folder.h"

namespace hvn::bench {
namespace {

using namespace test;  // RunFolder, hex, padded ...: the helpers every test uses

using ::testing::HasSubstr;
using ::testing::Not;

RunResult make_gathering(const RunFolder& folder) {
  return folder.run(HVN_MAKE_GATHERING, "", {".."});
}

TEST(BenchGathering, RunsThroughAllThreeProgramsWithinTheTables) {
  RunFolder folder;
  RunResult made = make_gathering(folder);
  ASSERT_EQ(made.status, 0) << made.console;
  std::string posts = folder.get("../senku.log");
  EXPECT_EQ(std::count(posts.begin(), posts.end(), '\n'), 9999);  // all that ICNT numbers

  RunResult verse_list = folder.program("HVNR100", "\n");
  EXPECT_EQ(verse_list.status, 0) << verse_list.console;
  EXPECT_THAT(verse_list.console, HasSubstr("　※　開句数300句　出句者数100名　※\n"));
  EXPECT_THAT(verse_list.console, Not(HasSubstr("★開句数が")));

  RunResult selection = folder.program("HVNR200", "1\n\n");
  EXPECT_EQ(selection.status, 0) << selection.console;
  EXPECT_THAT(selection.console, Not(HasSubstr("OVER FLOW")));
  EXPECT_THAT(selection.console,
              HasSubstr("◆出句者100名　　開句数300句　　選句者100名　　選句数500句◆\n"));
  EXPECT_THAT(selection.console, Not(HasSubstr("出句者数と選句者数が異なります")));
  // Every irregularity of a real board, each reported and got over.
  const char* const kReports[] = {
      "選句開始と見なしません",    // quoted selection starts, names too long
      "以前の選句を無効とします",  // repeated posts
      "この句はすでに選句しています",
      "開句にこの句はありません",
      "有効選句数が５句でありません",
      "「以上」の記載がありません",
  };
  for (const char* report : kReports) EXPECT_THAT(selection.console, HasSubstr(report));

  RunResult result = folder.program("HVNR300", "42\n\n");
  EXPECT_EQ(result.status, 0) << result.console;
  EXPECT_THAT(result.console, HasSubstr(" 出句者数 100 名\n"));
  EXPECT_THAT(result.console, HasSubstr(" 選句者数 100 名\n"));
  EXPECT_THAT(result.console, HasSubstr(" 選句数   500 句\n"));
  EXPECT_NE(folder.get("../kekka.txt"), "");
}

TEST(BenchGathering, SameBytesEveryRun) {
  RunFolder first, second;
  ASSERT_EQ(make_gathering(first).status, 0);
  ASSERT_EQ(make_gathering(second).status, 0);
  for (const char* file : {"../kaiku.log", "../senku.log"})
    EXPECT_TRUE(first.get(file) == second.get(file)) << file;
}

// The floor must pay what the programs pay: each output emptied of a longer last run, the
// run log written in as many writes as it has lines.
TEST(FilesFloor, EmptiesEachOutputAndWritesWhatItIsTold) {
  RunFolder folder;
  folder.put("../in.log", std::string(200000, 'x'));
  folder.put("../out.dat", std::string(50000, 'y'));
  RunResult run = folder.run(HVN_FILES_FLOOR, "",
                             {"-r", "../in.log", "-w", "../out.dat", "300", "-l", "../log.txt", "7", "100"});
  ASSERT_EQ(run.status, 0) << run.console;
  EXPECT_EQ(folder.get("../out.dat"), std::string(300, ' '));
  EXPECT_EQ(folder.get("../log.txt"), std::string(100, ' '));
  EXPECT_EQ(folder.get("../in.log").size(), 200000u);

  RunResult missing = folder.run(HVN_FILES_FLOOR, "", {"-r", "../none.log"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_THAT(missing.console, HasSubstr("../none.log"));
  EXPECT_EQ(folder.run(HVN_FILES_FLOOR, "", {"-w", "../out.dat"}).status, 2);
}

}  // namespace
}  // namespace hvn::bench
