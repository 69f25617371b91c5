// The scripts of the README on Linux, with the programs of this build (HVN_BUILD_DIR):
// ./run-sample, ./run-gathering handing over to hvn_gather (also on a pseudo-terminal,
// where it asks), their options, and the Debian package set-up they share. Literals are
// UTF-8, as the console is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/tests/run_folder.h"
#include "text/tests/sample.h"
#include "text/conversion.h"
#include "scripts/tests/terminal.h"

namespace hvn::scripts {
namespace {

using namespace test;  // RunFolder, hex, padded ...: the helpers every test uses
using text::as_shift_jis, text::as_utf8, text::sample;  // the sample, and either encoding

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

RunResult script(const RunFolder& folder, const std::string& name,
                 const std::vector<std::string>& args, std::string_view input = "") {
  setenv("HVN_BUILD_DIR", HVN_BUILD_DIR, 1);
  std::vector<std::string> argv{HVN_SOURCE_DIR "/" + name};
  argv.insert(argv.end(), args.begin(), args.end());
  return folder.run("bash", input, argv);
}

TEST(ScriptSample, RunsTheSampleToTheExpectedListing) {
  RunFolder folder;
  RunResult r = script(folder, "run-sample", {folder.path("sample")});
  ASSERT_EQ(r.status, 0) << r.console;
  std::string expected = sample("expected/kekka.txt");
  EXPECT_EQ(folder.get("sample/kekka.txt"), expected);
  EXPECT_EQ(folder.get("sample/kekka.utf-8.txt"), as_utf8(expected));
  EXPECT_EQ(folder.get("sample/check.utf-8.txt"), sample("expected/check.utf-8.txt"));
  EXPECT_THAT(r.console, HasSubstr("run-gathering: senku.log: 投稿番号 13 個が"));
  EXPECT_THAT(r.console, HasSubstr("ログ昇順：1  降順：2  Key-in  1\n"));
  EXPECT_THAT(r.console, HasSubstr("\n=== 結果の一覧（kekka.txt）\n\n" + as_utf8(expected)));
  EXPECT_THAT(r.console, HasSubstr("=== 句会フォルダ：" + folder.path("sample")));

  RunResult again = script(folder, "run-sample", {folder.path("sample")});
  EXPECT_EQ(again.status, 2) << again.console;
  EXPECT_EQ(again.console, "run-sample: 「" + folder.path("sample") + "」は、まだないフォルダにしてください\n");

  // Without FOLDER, the folder it makes under TMPDIR is gone at the end.
  folder.make_dir("tmp");
  setenv("TMPDIR", folder.path("tmp").c_str(), 1);
  RunResult in_tmp = script(folder, "run-sample", {});
  unsetenv("TMPDIR");
  EXPECT_EQ(in_tmp.status, 0) << in_tmp.console;
  EXPECT_THAT(in_tmp.console, HasSubstr(as_utf8(expected)));
  EXPECT_THAT(in_tmp.console, HasSubstr("=== 句会フォルダは消しました。"));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path("tmp")));
}

// run-gathering is hvn_gather under its own name: every option, message and exit status.
TEST(ScriptGathering, HandsOverToHvnGather) {
  RunFolder folder;
  folder.make_dir("g");
  folder.put("g/kaiku.log", sample("kaiku.log"));
  folder.put("g/senku.log", sample("senku.log"));
  RunResult r = script(folder, "run-gathering", {folder.path("g"), "--number=12"});
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(folder.get("g/kekka.txt"), sample("expected/kekka.txt"));
  EXPECT_THAT(r.console, HasSubstr("run-gathering: 公開しました：" + folder.path("g/kekka.txt")));
  RunResult refused = script(folder, "run-gathering", {"nothere", "--number", "1"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.console, "run-gathering: 「nothere」というフォルダはありません\n");

  setenv("HVN_BUILD_DIR", folder.path("").c_str(), 1);
  std::vector<std::string> argv{HVN_SOURCE_DIR "/run-gathering", folder.path("g")};
  RunResult no_build = folder.run("bash", "", argv);
  EXPECT_EQ(no_build.status, 2);
  EXPECT_THAT(no_build.console, HasSubstr("/bin はフォルダではありません\n"));
}

TEST(ScriptOptions, HelpAndUnknownOptions) {
  RunFolder folder;
  const struct {
    const char* name;
    std::string usage, unknown;
  } scripts[] = {
      {"run-sample", "使い方：./run-sample", "run-sample: 「--bogus」というオプションはありません\n"},
      {"run-gathering", "使い方：run-gathering", "run-gathering: 「--bogus」というオプションはありません\n"},
      {"run-tests", "usage: ./run-tests", "run-tests: --bogus is no option\n"},
  };
  for (const auto& s : scripts) {
    SCOPED_TRACE(s.name);
    for (const char* help : {"--help", "-h"}) {
      RunResult r = script(folder, s.name, {help});
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.console.rfind(s.usage, 0), 0u) << r.console;
    }
    RunResult r = script(folder, s.name, {"--bogus"});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.console, HasSubstr(s.unknown + s.usage));
  }
}

TEST(ScriptPackages, InstallOrNameTheMissingDebianPackages) {
  RunFolder folder;
  // Stand-ins: dpkg-query knows cmake only; id and apt-get say what the test wants.
  folder.make_dir("stubs");
  folder.put("stubs/dpkg-query", "#!/bin/sh\n[ \"$3\" = cmake ] && echo 'install ok installed'\n:\n");
  folder.put("stubs/id", "#!/bin/sh\necho \"$TEST_UID\"\n");
  // apt-get says much, as on a fresh machine, and fails when FAIL_APT is set.
  folder.put("stubs/apt-get", "#!/bin/sh\necho \"$DEBIAN_FRONTEND apt-get $*\" >>apt.log\n"
                              "echo \"Selecting previously unselected package for $*\"\n"
                              "[ -z \"$FAIL_APT\" ] || { echo 'E: Unable to locate package'; exit 100; }\n");
  for (const char* stub : {"dpkg-query", "id", "apt-get"})
    std::filesystem::permissions(folder.path("stubs/") + stub, std::filesystem::perms::owner_all);
  auto check = [](const char* name, const char* lang) {
    return std::string("hvn_root=" HVN_SOURCE_DIR " hvn_name=") + name + " hvn_lang=" + lang +
           "; . " HVN_SOURCE_DIR "/scripts/workflow.sh; hvn_need_packages cmake g++ make";
  };
  const std::string path = "PATH=" + folder.path("stubs") + ":/usr/bin:/bin";

  RunResult user = folder.run("env", "", {path, "TEST_UID=1000", "bash", "-c", check("run-tests", "en")});
  EXPECT_EQ(user.status, 2);
  EXPECT_EQ(user.console, "run-tests: this machine lacks Debian packages; install them with:\n"
                          "  sudo apt-get install g++ make\n");
  RunResult organiser = folder.run("env", "", {path, "TEST_UID=1000", "bash", "-c", check("run-gathering", "ja")});
  EXPECT_EQ(organiser.status, 2);
  EXPECT_EQ(organiser.console, "run-gathering: この機械には Debian のパッケージが足りません。"
                               "次のコマンドで入れてください：\n  sudo apt-get install g++ make\n");
  EXPECT_FALSE(folder.exists("apt.log"));

  // As root: one line, naming the log that holds apt-get's report.
  folder.make_dir("tmp");
  const std::string tmp = "TMPDIR=" + folder.path("tmp");
  const std::string report = "Selecting previously unselected package for update -qq\n"
                             "Selecting previously unselected package for install -y -qq g++ make\n";
  auto log_named = [&](const std::string& console, const std::string& before) {
    std::size_t end = console.find(".log", before.size());
    std::string log = console.substr(before.size(), end + 4 - before.size());
    EXPECT_THAT(log, StartsWith(folder.path("tmp/hvn-packages."))) << console;
    return log;
  };
  RunResult root = folder.run("env", "", {path, tmp, "TEST_UID=0", "bash", "-c", check("run-tests", "en")});
  EXPECT_EQ(root.status, 0) << root.console;
  const std::string installing = "run-tests: installing the Debian packages g++ make (apt-get's report: ";
  ASSERT_THAT(root.console, StartsWith(installing));
  std::string log = log_named(root.console, installing);
  EXPECT_EQ(root.console, installing + log + ")\n");
  EXPECT_EQ(read_file(log), report);
  EXPECT_EQ(folder.get("apt.log"), "noninteractive apt-get update -qq\n"
                                   "noninteractive apt-get install -y -qq g++ make\n");

  // A failure shows the report in full, and says where it is kept.
  RunResult failed = folder.run("env", "", {path, tmp, "TEST_UID=0", "FAIL_APT=1", "bash", "-c",
                                            check("run-sample", "ja")});
  EXPECT_EQ(failed.status, 2);
  const std::string installing_ja = "run-sample: Debian のパッケージ g++ make を入れます（apt-get の記録：";
  ASSERT_THAT(failed.console, StartsWith(installing_ja));
  log = log_named(failed.console, installing_ja);
  const std::string apt_report = "Selecting previously unselected package for update -qq\n"
                                 "E: Unable to locate package\n";
  EXPECT_EQ(failed.console, installing_ja + log + "）\n" + apt_report +
                                "run-sample: apt-get で g++ make を入れられませんでした（上がその記録です。" +
                                log + " に残してあります）\n");
  EXPECT_EQ(read_file(log), apt_report);
}

// A prompt as the terminal shows it, and the keys typed once it has shown.
struct Answer {
  std::string prompt, keys;
};

// Types each answer once its prompt has shown; false, with the screen, if one never does.
::testing::AssertionResult answer(Terminal& terminal, const std::vector<Answer>& answers) {
  for (const Answer& a : answers) {
    if (!terminal.wait_for(a.prompt))
      return ::testing::AssertionFailure() << "no prompt " << hex(a.prompt) << " on\n" << terminal.shown();
    terminal.type(a.keys);
  }
  return ::testing::AssertionSuccess();
}

TEST(ScriptGathering, AsksTheOrderAndTheNumberOnATerminalAndTouchesNothingBefore) {
  RunFolder folder;
  folder.make_dir("g");
  // The sample, with the number of its second post out of line: the order must be asked.
  std::string senku = as_utf8(sample("senku.log"));
  senku.replace(senku.find("00452/00450"), 11, "00449/00450");
  folder.put("g/kaiku.log", as_utf8(sample("kaiku.log")));
  folder.put("g/senku.log", senku);
  const std::vector<std::string> argv{"bash", HVN_SOURCE_DIR "/run-gathering", folder.path("g")};
  const std::vector<std::string> environment{"HVN_BUILD_DIR=" HVN_BUILD_DIR, "LC_ALL=C.UTF-8"};
  const std::string order_prompt = "senku.log の投稿の順（古い投稿が先なら 1、新しい投稿が先なら 2）：";
  const std::string number_prompt = "句会の回数（1〜999）：";
  {
    Terminal terminal(argv, folder.path(""), environment);
    ASSERT_TRUE(answer(terminal, {{"run-gathering: senku.log: 投稿 00449（5 行目）が順から外れています。"
                                   "ほかの投稿番号は増えています\n", ""},
                                  {order_prompt, "3\n"},
                                  {order_prompt, "１\n"},
                                  {number_prompt, "第十二回\n"},
                                  {"には数字の回数がありません", ""},
                                  {number_prompt, "１２\n"}}));
    EXPECT_EQ(terminal.wait_exit(), 0) << terminal.shown();
    EXPECT_THAT(terminal.shown(), HasSubstr("句会回数３桁を入力してください：12\n"));
  }
  EXPECT_EQ(folder.get("g/kekka.txt"), sample("expected/kekka.txt"));

  // The input ended at a question (Ctrl-D): nothing runs, and nothing of the last run,
  // hvn-run/ included, has changed.
  folder.put("g/hvn-run/mark", "the last run");
  for (const std::vector<Answer>& answers :
       {std::vector<Answer>{{order_prompt, "\x04"}},
        std::vector<Answer>{{order_prompt, "2\n"}, {number_prompt, "\x04"}}}) {
    Terminal terminal(argv, folder.path(""), environment);
    ASSERT_TRUE(answer(terminal, answers));
    EXPECT_EQ(terminal.wait_exit(), 2) << terminal.shown();
    EXPECT_THAT(terminal.shown(), HasSubstr("run-gathering: 答えがないので、何も実行していません\n"));
    EXPECT_THAT(terminal.shown(), Not(HasSubstr("HVNR100")));
    EXPECT_EQ(folder.get("g/hvn-run/mark"), "the last run");
    EXPECT_EQ(folder.get("g/kekka.txt"), sample("expected/kekka.txt"));
  }
}

// Each post is read once, at the start: a post saved anew (in Shift-JIS now) or emptied
// while a question waits changes nothing of the run.
TEST(ScriptGathering, ReadsEachPostOnceBeforeItAsks) {
  RunFolder folder;
  folder.make_dir("g");
  folder.put("g/kaiku.log", as_utf8(sample("kaiku.log")));
  folder.put("g/senku.log", as_utf8(sample("senku.log")));
  const std::vector<std::string> argv{"bash", HVN_SOURCE_DIR "/run-gathering", folder.path("g")};
  const std::vector<std::string> environment{"HVN_BUILD_DIR=" HVN_BUILD_DIR, "LC_ALL=C.UTF-8"};
  Terminal terminal(argv, folder.path(""), environment);
  ASSERT_TRUE(terminal.wait_for("句会の回数（1〜999）："));
  folder.put("g/senku.log", sample("senku.log").substr(0, 200));
  folder.put("g/kaiku.log", "");
  terminal.type("12\n");
  EXPECT_EQ(terminal.wait_exit(), 0) << terminal.shown();
  EXPECT_EQ(folder.get("g/kekka.txt"), sample("expected/kekka.txt"));
  EXPECT_EQ(folder.get("g/hvn-run/senku.log"), sample("senku.log"));
}

}  // namespace
}  // namespace hvn::scripts
