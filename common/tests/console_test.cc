// The console and the program ends, seen from outside as the operator sees them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/tests/run_folder.h"

namespace hvn {
namespace {

using test::library_file;
using test::RunFolder;

// A copy of the probe in a folder of its own, ../bin, to load whatever lies beside it.
std::string probe_in_bin(const RunFolder& folder) {
  folder.make_dir("../bin");
  std::filesystem::copy_file(HVN_PROBE, folder.path("../bin/probe"));
  return std::filesystem::canonical(folder.path("../bin")).string();
}

TEST(Console, ReadsLinesIntoFieldsByTheAssignRules) {
  RunFolder folder;
  test::RunResult r = folder.run(HVN_PROBE, "ab\r\nx\n\nabcdef\nlast", {"accept"});
  EXPECT_EQ(r.console,
            "[ab ]\n[x  ]\n[   ]\n[abc]\n[las]\nEND\nEnter keyを押してください : ");
  EXPECT_EQ(r.status, 0);
}

TEST(Console, AbnormalEndShowsItsPromptAndReturnsOne) {
  RunFolder folder;
  test::RunResult r = folder.run(HVN_PROBE, "\n", {"abend"});
  EXPECT_EQ(r.console, "ABEND\nEnter Keyを押してください : ");
  EXPECT_EQ(r.status, 1);
}

// What is shown is held, across calls into HVNL01 too, and written out before the
// program waits for a line and at the end. (Where HVNL01's own reports fall among the
// program's lines: Hvnr100LogCalls.)
TEST(Console, HeldUntilAReadOrTheEnd) {
  RunFolder folder;
  std::string bin = probe_in_bin(folder);
  std::filesystem::copy_file(test::bin_folder() + "/" + library_file(),
                             bin + "/" + library_file());
  test::RunResult r = folder.run(bin + "/probe", "\n", {"held"});
  EXPECT_EQ(r.console, "ab 011\nEND\nEnter keyを押してください : ");
  EXPECT_EQ(r.status, 0);
}

TEST(RunLogCall, MissingLibraryStopsWithOneLineAndStatusOne) {
  RunFolder folder;  // the probe is built away from HVNL01
  test::RunResult r = folder.run(HVN_PROBE, "\n", {"log"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console.rfind("MODULE HVNL01 NOT FOUND: ", 0), 0u) << r.console;
  EXPECT_NE(r.console.find(library_file() + "\n"), std::string::npos) << r.console;
  EXPECT_EQ(r.console.find("Enter"), std::string::npos);
  EXPECT_FALSE(folder.exists("../runlog.txt"));
}

TEST(RunLogCall, LoadsHvnl01FromTheProgramsOwnFolder) {
  RunFolder folder;
  std::string bin = probe_in_bin(folder);
  std::filesystem::copy_file(test::bin_folder() + "/" + library_file(),
                             bin + "/" + library_file());
  test::RunResult r = folder.run(bin + "/probe", "\n", {"log"});
  EXPECT_EQ(r.console, "END\nEnter keyを押してください : ");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(folder.exists("../runlog.txt"));
}

TEST(RunLogCall, AnHvnl01ThatWillNotLoadIsNotCalledMissing) {
  const struct {
    const char* name;
    void (*arrange)(const RunFolder&);
  } kCases[] = {
      {"empty", [](const RunFolder& f) { f.put("../bin/" + library_file(), ""); }},
      {"garbage",
       [](const RunFolder& f) { f.put("../bin/" + library_file(), std::string(4096, 'x')); }},
      {"a folder", [](const RunFolder& f) { f.make_dir("../bin/" + library_file()); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    std::string bin = probe_in_bin(folder);
    c.arrange(folder);
    test::RunResult r = folder.run(bin + "/probe", "\n", {"log"});
    EXPECT_EQ(r.status, 1);
    // The loader's own reason follows the path.
    const std::string lead = "MODULE HVNL01 CANNOT BE LOADED: " + bin + "/" + library_file() + ": ";
    EXPECT_EQ(r.console.rfind(lead, 0), 0u) << r.console;
    EXPECT_GT(r.console.size(), lead.size() + 1) << r.console;
    EXPECT_EQ(r.console.find('\n'), r.console.size() - 1) << r.console;
    EXPECT_FALSE(folder.exists("../runlog.txt"));
  }
}

TEST(RunLogCall, WithoutItsOwnFolderAProgramFindsNoHvnl01) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer cannot start without /proc";
#endif
  // /proc hidden in a mount namespace of its own: the program cannot tell its folder.
  const std::string hide_proc = "unshare -rm sh -c 'mount -t tmpfs none /proc && exec \"$0\" \"$@\"'";
  if (std::system((hide_proc + " true >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "no mount namespace to hide /proc in";
  RunFolder folder;  // a working HVNL01 planted where the program is started from
  std::filesystem::copy_file(test::bin_folder() + "/" + library_file(),
                             folder.path(library_file()));
  test::RunResult r = folder.run("/bin/sh", "\n", {"-c", hide_proc + " " + HVN_PROBE + " log"});
  EXPECT_EQ(r.console, "MODULE HVNL01 NOT FOUND: PROGRAM FOLDER UNKNOWN\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(folder.exists("../runlog.txt"));
}

}  // namespace
}  // namespace hvn
