// ./run-sample and ./run-gathering end to end, with the programs of this build: the
// sample's listing, UTF-8 posts converted and matched like Shift-JIS ones, the saved
// originals, the faults that run nothing, and the stop after an abnormal end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/tests/run_folder.h"
#include "tools/hvn_text.h"
#include "tools/tests/terminal.h"

namespace hvn::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

std::string sample(const std::string& name) {
  return read_file(HVN_SOURCE_DIR "/examples/sample/" + name);
}

std::string as_utf8(const std::string& shift_jis) {
  std::string out;
  EXPECT_TRUE(text::to_utf8(shift_jis, out).empty());
  return out;
}

std::vector<std::string> environment(const char* locale) {
  return {"HVN_BUILD_DIR=" HVN_BUILD_DIR, std::string("LC_ALL=") + locale};
}

std::size_t files_in(const std::string& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// A prompt as the terminal shows it, and the keys typed once it has shown.
struct Answer {
  std::string prompt, keys;
};
// The sample's answers: Enter; log order 1 and Enter; gathering 12 and Enter.
std::vector<Answer> sample_answers(bool utf8_console) {
  auto shown = [&](std::string shift_jis) { return utf8_console ? as_utf8(shift_jis) : shift_jis; };
  std::string enter = shown("Enter keyを押してください : ");
  return {{enter, "\n"},
          {shown("ログ昇順：1  降順：2  Key-in  "), "1\n"},
          {enter, "\n"},
          {shown("句会回数３桁を入力してください："), "12\n"},
          {enter, "\n"}};
}

// Types each answer once its prompt has shown; false, with the screen, if one never does.
::testing::AssertionResult answer(Terminal& terminal, const std::vector<Answer>& answers) {
  for (const Answer& a : answers) {
    if (!terminal.wait_for(a.prompt))
      return ::testing::AssertionFailure() << "no prompt " << hex(a.prompt) << " on\n" << terminal.shown();
    terminal.type(a.keys);
  }
  return ::testing::AssertionSuccess();
}

std::vector<std::string> run_gathering(const std::string& folder) {
  return {"bash", HVN_SOURCE_DIR "/run-gathering", folder};
}

TEST(WorkflowSample, RunsTheSampleToTheExpectedListing) {
  setenv("HVN_BUILD_DIR", HVN_BUILD_DIR, 1);
  RunFolder folder;
  RunResult r = folder.run("bash", "", {HVN_SOURCE_DIR "/run-sample", folder.path("sample")});
  ASSERT_EQ(r.status, 0) << r.console;

  std::string expected = sample("expected/kekka.txt");
  EXPECT_EQ(folder.get("sample/kekka.txt"), expected) << hex(folder.get("sample/kekka.txt"));
  EXPECT_EQ(folder.get("sample/kekka.utf-8.txt"), as_utf8(expected));
  EXPECT_EQ(text::classify(r.console).encoding, text::Encoding::kUtf8);
  // The reports of the sample's irregularities, the answers where they were typed, and
  // the listing whole.
  for (const char* shown : {"ログ昇順：1  降順：2  Key-in  1\n",
                            "夕立や軒に並んだ自転車や",
                            "　　★開句にこの句はありません\n",
                            "　　★この句はすでに選句しています\n",
                            "★行番号 48 選句開始と見なしません：＞月子選",
                            "　　★「以上」の記載がありませんが、選は終了と見なします\n",
                            "　　★選句発言が重複しているので以前の選句を無効とします\n",
                            "◆◆　エラー・警告が 3ヶ所あります。確認・訂正を願います　◆◆\n",
                            "句会回数３桁を入力してください：12\n"})
    EXPECT_THAT(r.console, HasSubstr(as_utf8(shown)));
  EXPECT_THAT(r.console, HasSubstr(as_utf8(expected)));
  EXPECT_THAT(r.console, HasSubstr(folder.path("sample")));

  RunResult again = folder.run("bash", "", {HVN_SOURCE_DIR "/run-sample", folder.path("sample")});
  EXPECT_EQ(again.status, 2) << again.console;
  EXPECT_THAT(again.console, HasSubstr("must be a new folder"));
}

TEST(WorkflowGathering, Utf8PostsGiveTheSameListingAndKeepTheirOriginals) {
  RunFolder folder;
  folder.make_dir("g");
  std::string kaiku = sample("kaiku.log"), senku = sample("senku.log");
  std::string expected = sample("expected/kekka.txt");
  folder.put("g/kaiku.log", as_utf8(kaiku));
  folder.put("g/senku.log", as_utf8(senku));
  {
    Terminal terminal(run_gathering(folder.path("g")), folder.path(""), environment("C.UTF-8"));
    ASSERT_TRUE(answer(terminal, sample_answers(true)));
    EXPECT_EQ(terminal.wait_exit(), 0) << terminal.shown();
    EXPECT_EQ(text::classify(terminal.shown()).encoding, text::Encoding::kUtf8);
  }
  EXPECT_EQ(folder.get("g/kekka.txt"), expected) << hex(folder.get("g/kekka.txt"));
  EXPECT_EQ(folder.get("g/kekka.utf-8.txt"), as_utf8(expected));
  EXPECT_EQ(folder.get("g/kaiku.log"), kaiku);
  EXPECT_EQ(folder.get("g/senku.log"), senku);
  EXPECT_EQ(folder.get("g/kaiku.utf-8.log"), as_utf8(kaiku));
  EXPECT_EQ(folder.get("g/senku.utf-8.log"), as_utf8(senku));
  // HVNR300 started runlog.txt anew; HVNR200's run log, with its reports, is kept.
  EXPECT_THAT(log_without_stamps(folder.get("g/runlog.HVNR200.utf-8.txt")),
              HasSubstr(as_utf8("HVN200  　夕立や軒に並んだ自転車や\nHVN200  　　★開句にこの句はありません\n")));
  EXPECT_EQ(log_without_stamps(folder.get("g/runlog.HVNR300.utf-8.txt")),
            as_utf8(log_without_stamps(folder.get("g/runlog.txt"))));

  // A corrected verse list in UTF-8 again (CR LF this time): its original goes beside the
  // first one, never over it; senku.log is Shift-JIS now and stays as it is. Outside a
  // UTF-8 locale the console is shown as the programs write it.
  std::string crlf_kaiku;
  for (char c : as_utf8(kaiku)) crlf_kaiku += c == '\n' ? std::string("\r\n") : std::string(1, c);
  folder.put("g/kaiku.log", crlf_kaiku);
  {
    Terminal terminal(run_gathering(folder.path("g")), folder.path(""), environment("C"));
    ASSERT_TRUE(answer(terminal, sample_answers(false)));
    EXPECT_EQ(terminal.wait_exit(), 0) << terminal.shown();
  }
  EXPECT_EQ(folder.get("g/kekka.txt"), expected);
  EXPECT_EQ(folder.get("g/kaiku.utf-8.log"), as_utf8(kaiku));
  EXPECT_EQ(folder.get("g/kaiku.utf-8.2.log"), crlf_kaiku);
  EXPECT_FALSE(folder.exists("g/senku.utf-8.2.log"));
  EXPECT_EQ(folder.get("g/senku.log"), senku);
}

struct NothingRunsCase {
  const char* name;
  std::string kaiku, senku;  // an empty text: the file is missing
  std::string message;
};

TEST(WorkflowGathering, FaultyInputRunsNothingAndChangesNothing) {
  std::string senku = as_utf8(sample("senku.log"));
  const NothingRunsCase cases[] = {
      {"a character without a Shift-JIS form",
       utf8(u8"第１回\n-----\n春の風 ゆるりと😀\n-----\n"), senku,
       utf8(u8"kaiku.log:3: the character \"😀\" (U+1F600) has no Shift-JIS form\n")},
      {"neither UTF-8 nor Shift-JIS", sample("kaiku.log"), "00001/00001\n\xFF\xFE",
       "senku.log: neither UTF-8 (line 2 is not) nor Shift-JIS (line 2 is not)\n"},
      {"no verse list", "", senku, "kaiku.log is missing"},
  };
  for (const NothingRunsCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    folder.make_dir("g");
    if (!c.kaiku.empty()) folder.put("g/kaiku.log", c.kaiku);
    folder.put("g/senku.log", c.senku);
    Terminal terminal(run_gathering(folder.path("g")), folder.path(""), environment("C.UTF-8"));
    EXPECT_EQ(terminal.wait_exit(), 2);
    EXPECT_THAT(terminal.shown(), HasSubstr(c.message));
    EXPECT_THAT(terminal.shown(), Not(HasSubstr("HVNR100")));
    EXPECT_EQ(folder.get("g/kaiku.log"), c.kaiku);
    EXPECT_EQ(folder.get("g/senku.log"), c.senku);
    EXPECT_EQ(files_in(folder.path("g")), c.kaiku.empty() ? 1u : 2u);  // no copy, no data/
  }
}

TEST(WorkflowGathering, StopsAfterAnAbnormalEnd) {
  RunFolder folder;
  folder.put("../kaiku.log", sample("kaiku.log"));
  folder.put("../senku.log", sample("senku.log"));
  folder.make_dir("../data/senku.dat");  // HVNR200 cannot write its tally
  Terminal terminal(run_gathering(folder.path("..")), folder.path(""), environment("C.UTF-8"));
  ASSERT_TRUE(answer(terminal, {{as_utf8("Enter keyを押してください : "), "\n"},
                                {as_utf8("Key-in  "), "1\n"},
                                {"OUT-FILE OPEN ERROR ", ""},
                                {as_utf8("Enter Keyを押してください : "), "\n"}}));
  EXPECT_EQ(terminal.wait_exit(), 1);
  EXPECT_THAT(terminal.shown(), HasSubstr("HVNR200 ended abnormally"));
  EXPECT_THAT(terminal.shown(), Not(HasSubstr("HVNR300")));
  EXPECT_FALSE(folder.exists("../kekka.txt"));
  EXPECT_EQ(log_without_stamps(folder.get("../runlog.HVNR200.utf-8.txt")),
            as_utf8("HVN200  選句解析処理を開始します\n"));
}

TEST(WorkflowGathering, WantsATerminalForTheAnswers) {
  setenv("HVN_BUILD_DIR", HVN_BUILD_DIR, 1);
  RunFolder folder;
  folder.put("../kaiku.log", sample("kaiku.log"));
  folder.put("../senku.log", sample("senku.log"));
  RunResult r = folder.run("bash", "\n1\n\n12\n\n", {HVN_SOURCE_DIR "/run-gathering", folder.path("..")});
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.console, HasSubstr("run it from a terminal"));
  EXPECT_FALSE(folder.exists("../runlog.txt"));
}

}  // namespace
}  // namespace hvn::testing
