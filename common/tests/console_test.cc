// The console and the program ends, seen from outside as the operator sees them.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/tests/run_folder.h"

namespace hvn {
namespace {

using testing::RunFolder;

TEST(Console, ReadsLinesIntoFieldsByTheAssignRules) {
  RunFolder folder;
  testing::RunResult r = folder.run(HVN_PROBE, "ab\r\nx\n\nabcdef\nlast", {"accept"});
  EXPECT_EQ(r.console,
            "[ab ]\n[x  ]\n[   ]\n[abc]\n[las]\nEND\nEnter keyを押してください : ");
  EXPECT_EQ(r.status, 0);
}

TEST(Console, AbnormalEndShowsItsPromptAndReturnsOne) {
  RunFolder folder;
  testing::RunResult r = folder.run(HVN_PROBE, "\n", {"abend"});
  EXPECT_EQ(r.console, "ABEND\nEnter Keyを押してください : ");
  EXPECT_EQ(r.status, 1);
}

TEST(RunLogCall, MissingLibraryStopsWithOneLineAndStatusOne) {
  RunFolder folder;  // the probe is built away from HVNL01
  testing::RunResult r = folder.run(HVN_PROBE, "\n", {"log"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console.rfind("MODULE HVNL01 NOT FOUND: ", 0), 0u) << r.console;
  EXPECT_NE(r.console.find("HVNL01.so\n"), std::string::npos) << r.console;
  EXPECT_EQ(r.console.find("Enter"), std::string::npos);
  EXPECT_FALSE(folder.exists("../runlog.txt"));
}

TEST(RunLogCall, LoadsHvnl01FromTheProgramsOwnFolder) {
  RunFolder folder;
  folder.make_dir("../bin");
  std::filesystem::copy_file(HVN_PROBE, folder.path("../bin/probe"));
  std::filesystem::copy_file(testing::bin_folder() + "/HVNL01.so", folder.path("../bin/HVNL01.so"));
  testing::RunResult r = folder.run(folder.path("../bin/probe"), "\n", {"log"});
  EXPECT_EQ(r.console, "END\nEnter keyを押してください : ");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(folder.exists("../runlog.txt"));
}

}  // namespace
}  // namespace hvn
