// The scripts end to end, with the programs of this build (HVN_BUILD_DIR): ./run-sample,
// ./run-gathering without a terminal and on a pseudo-terminal, their options, and the
// Debian package set-up they share.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/tests/run_folder.h"
#include "tools/hvn_text.h"
#include "tools/tests/terminal.h"

namespace hvn::text {
namespace {

using namespace test;  // RunFolder, hex, padded ...: the helpers every test uses

using ::testing::HasSubstr;
using ::testing::Not;

// Copies the bytes of a u8 literal into a std::string, since plain literals here are Shift-JIS.
std::string utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

std::string sample(const std::string& name) {
  return read_file(HVN_SOURCE_DIR "/examples/sample/" + name);
}

// Fails the calling test if the Shift-JIS holds anything without a UTF-8 form.
std::string as_utf8(const std::string& shift_jis) {
  std::string out;
  EXPECT_TRUE(text::to_utf8(shift_jis, out).empty());
  return out;
}

// CR LF for every line end, or for every other one.
std::string crlf(std::string_view lines, bool every = true) {
  // When `every` is false, `cr` flips after each LF, so only every other line end gets a CR. For
  // example, "a\nb\nc\n" gives "a\r\nb\nc\r\n".
  std::string out;
  bool cr = true;
  for (char c : lines) {
    if (c == '\n' && cr) out += '\r';
    if (c == '\n' && !every) cr = !cr;
    out += c;
  }
  return out;
}

RunResult script(const RunFolder& folder, const std::string& name,
                 const std::vector<std::string>& args, std::string_view input = "") {
  // Sets HVN_BUILD_DIR in this test process, so every later script run uses this build's programs.
  // Running through bash means the script need not be executable, and `input` becomes its standard
  // input.
  setenv("HVN_BUILD_DIR", HVN_BUILD_DIR, 1);
  std::vector<std::string> argv{HVN_SOURCE_DIR "/" + name};
  argv.insert(argv.end(), args.begin(), args.end());
  return folder.run("bash", input, argv);
}

// What the organiser sees holds no control byte but the line end, and no trailing space.
void expect_plain_lines(const std::string& console) {
  // Any byte below 20 other than LF, and 7F, counts as a control shown. A " \n" anywhere means a
  // trailing space reached the screen.
  for (unsigned char c : console)
    if ((c < 0x20 && c != '\n') || c == 0x7F) ADD_FAILURE() << "control byte " << int(c) << " shown";
  EXPECT_THAT(console, Not(HasSubstr(" \n")));
}

TEST(WorkflowSample, RunsTheSampleToTheExpectedListing) {
  RunFolder folder;
  // run-sample is run into a folder that does not exist yet.
  RunResult r = script(folder, "run-sample", {folder.path("sample")});
  ASSERT_EQ(r.status, 0) << r.console;

  std::string expected = sample("expected/kekka.txt");
  EXPECT_EQ(folder.get("sample/kekka.txt"), expected) << hex(folder.get("sample/kekka.txt"));
  EXPECT_EQ(folder.get("sample/kekka.utf-8.txt"), as_utf8(expected));
  // The whole console classifies as UTF-8, so no Shift-JIS byte from the programs reached it
  // unconverted.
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
  EXPECT_THAT(r.console, HasSubstr("the 13 post numbers rise"));
  EXPECT_THAT(r.console, HasSubstr(folder.path("sample")));

  // The same folder a second time is refused with status 2.
  RunResult again = script(folder, "run-sample", {folder.path("sample")});
  EXPECT_EQ(again.status, 2) << again.console;
  EXPECT_THAT(again.console, HasSubstr("must be a new folder"));

  // Without FOLDER, the folder it makes under TMPDIR is gone at the end.
  folder.make_dir("tmp");
  setenv("TMPDIR", folder.path("tmp").c_str(), 1);
  RunResult in_tmp = script(folder, "run-sample", {});
  // TMPDIR is unset at once, so later tests run with the environment they started with.
  unsetenv("TMPDIR");
  EXPECT_EQ(in_tmp.status, 0) << in_tmp.console;
  EXPECT_THAT(in_tmp.console, HasSubstr(as_utf8(expected)));
  // The empty tmp folder shows that the script removed the folder it made there.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path("tmp")));
}

TEST(WorkflowGathering, RunsWithoutATerminalOnUtf8WithCrLfAndKeepsTheListingAfterAFault) {
  RunFolder folder;
  folder.make_dir("g");
  std::string expected = sample("expected/kekka.txt");
  // kaiku.log is given with a byte-order mark and CR LF on every line, and senku.log with CR LF on
  // every other line. Both are in UTF-8.
  std::string kaiku = utf8(u8"\uFEFF") + crlf(as_utf8(sample("kaiku.log")));
  std::string senku = crlf(as_utf8(sample("senku.log")), false);
  folder.put("g/kaiku.log", kaiku);
  folder.put("g/senku.log", senku);

  // The number is given as 第１２回; HVNR300's prompt must receive 12.
  RunResult r = script(folder, "run-gathering", {folder.path("g"), "--number", utf8(u8"第１２回")});
  ASSERT_EQ(r.status, 0) << r.console;
  // The listing matches the sample's byte for byte. So the byte-order mark, the mixed line ends
  // and the UTF-8 all came back to the sample's Shift-JIS, as the copies in hvn-run/ confirm
  // below.
  EXPECT_EQ(folder.get("g/kekka.txt"), expected) << hex(folder.get("g/kekka.txt"));
  EXPECT_EQ(folder.get("g/kekka.utf-8.txt"), as_utf8(expected));
  // The check report, shown between HVNR200's summary and HVNR300, and published.
  std::string check = sample("expected/check.utf-8.txt");
  EXPECT_EQ(folder.get("g/check.utf-8.txt"), check);
  // Positions on the console: HVNR200's summary comes before the check report, and the report
  // before HVNR300's header.
  std::size_t summary = r.console.find(as_utf8("◆◆　エラー・警告が 3ヶ所"));
  std::size_t report = r.console.find(check);
  EXPECT_LT(summary, report);
  EXPECT_LT(report, r.console.find("=== HVNR300"));
  // The posts as the programs read them, the organiser's own untouched.
  EXPECT_EQ(folder.get("g/hvn-run/kaiku.log"), sample("kaiku.log"));
  EXPECT_EQ(folder.get("g/hvn-run/senku.log"), sample("senku.log"));
  EXPECT_EQ(folder.get("g/kaiku.log"), kaiku);
  EXPECT_EQ(folder.get("g/senku.log"), senku);
  for (const char* shown : {"senku.log: the 13 post numbers rise, from 00451 (line 1) to 00463 "
                            "(line 108): the oldest post comes first, order 1\n",
                            "ログ昇順：1  降順：2  Key-in  1\n風太選\n", "入力してください：12\n"})
    EXPECT_THAT(r.console, HasSubstr(as_utf8(shown)));
  expect_plain_lines(r.console);
  // HVNR300 started runlog.txt anew; HVNR200's run log, with its reports, is kept.
  EXPECT_THAT(log_without_stamps(folder.get("g/runlog.HVNR200.utf-8.txt")),
              HasSubstr(as_utf8("HVN200  　夕立や軒に並んだ自転車や\nHVN200  　　★開句にこの句はありません\n")));
  EXPECT_EQ(log_without_stamps(folder.get("g/runlog.HVNR300.utf-8.txt")),
            as_utf8(log_without_stamps(folder.get("g/hvn-run/runlog.txt"))));

  // A second run that stops keeps the published listing, and runs nothing after the stop.
  std::string too_many_verses = "-----\n";
  for (int i = 1; i <= 1000; ++i) too_many_verses += "verse " + std::to_string(i) + "\n";
  struct Fault {
    const char* name;
    std::string kaiku, senku;
    int status;
    std::string shown;
  } faults[] = {
      {"HVNR100 ends abnormally", too_many_verses, senku, 1,
       "HVNR100 ended abnormally (exit status 1): nothing more is run, and the earlier listing "
       "stays; its messages are above, and its run log is " + folder.path("g/runlog.HVNR100.utf-8.txt")},
      {"a post neither UTF-8 nor Shift-JIS", kaiku, "00001/00001\n\xFF\xFE", 2,
       "senku.log: neither UTF-8 (line 2 is not) nor Shift-JIS (line 2 is not)"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    folder.put("g/kaiku.log", f.kaiku);
    folder.put("g/senku.log", f.senku);
    RunResult stopped = script(folder, "run-gathering", {folder.path("g"), "--number", "13"});
    EXPECT_EQ(stopped.status, f.status) << stopped.console;
    EXPECT_THAT(stopped.console, HasSubstr(f.shown));
    EXPECT_THAT(stopped.console, Not(HasSubstr("HVNR200")));
    EXPECT_EQ(folder.get("g/kekka.txt"), expected);
    EXPECT_EQ(folder.get("g/kekka.utf-8.txt"), as_utf8(expected));
    EXPECT_EQ(folder.get("g/check.utf-8.txt"), check);
    EXPECT_EQ(folder.get("g/kaiku.log"), f.kaiku);
    EXPECT_EQ(folder.get("g/senku.log"), f.senku);
  }
}

// A small gathering: three verses, and a post of one selection under each header number.
void put_gathering(const RunFolder& folder, const std::vector<std::string>& post_numbers,
                   const std::string& selection_line = utf8(u8"春の風")) {
  folder.make_dir("g");
  folder.put("g/kaiku.log", utf8(u8"第８回\n-----\n春の風\n夏の雲\n秋の月\n-----\n"));
  std::string senku;
  for (const std::string& n : post_numbers)
    senku += n + utf8(u8"/00001 風太\n風太選\n") + selection_line + utf8(u8"\n以上\n");
  folder.put("g/senku.log", senku);
}

struct OrderCase {
  const char* name;
  std::vector<std::string> post_numbers, options;
  int status;
  std::vector<std::string> shown;
};

TEST(WorkflowGathering, ReadsTheOrderFromThePostNumbers) {
  const std::string mixed = "senku.log: the post numbers neither all rise nor all fall: "
                            "00003 (line 5) after 00001 (line 1), 00002 (line 9) after 00003 (line 5)\n";
  const std::string key_in_2 = as_utf8("Key-in  2\n");
  // A mixed order or a single header stops the run with status 2 and asks for --order. A given
  // --order is used even when the numbers tell the other order, with a note that says so.
  const OrderCase cases[] = {
      {"rising", {"00001", "00002", "00003"}, {}, 0, {"order 1\n", as_utf8("Key-in  1\n")}},
      {"falling", {"00003", "00002", "00001"}, {}, 0, {"the newest post comes first, order 2\n", key_in_2}},
      {"mixed", {"00001", "00003", "00002"}, {}, 2,
       {mixed, "run-gathering: give the order of the posts: --order 1 when the oldest comes first, "
               "--order 2 when the newest does\n"}},
      {"mixed, given", {"00001", "00003", "00002"}, {"--order", "2"}, 0, {key_in_2}},
      {"one header", {"00001"}, {}, 2, {"one post header only, 00001 (line 1)", "--order 1"}},
      {"rising, given otherwise", {"00001", "00002"}, {"--order=2"}, 0,
       {"order 1; --order 2 is taken as given\n", key_in_2}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    put_gathering(folder, c.post_numbers);
    std::vector<std::string> args{folder.path("g"), "--number", "8"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult r = script(folder, "run-gathering", args);
    EXPECT_EQ(r.status, c.status) << r.console;
    for (const std::string& shown : c.shown) EXPECT_THAT(r.console, HasSubstr(shown));
    // Each case has a new folder, so kekka.txt exists only if this run published it.
    EXPECT_EQ(folder.exists("g/kekka.txt"), c.status == 0);
    if (c.status != 0) {
      EXPECT_THAT(r.console, Not(HasSubstr("HVNR100")));
    }
  }
}

// Accepted forms reach HVNR300's prompt as the plain number 8, not as typed. Refusals stop with
// status 2 before HVNR100 starts.
TEST(WorkflowGathering, TakesTheGatheringNumberAsTypedOrRefusesIt) {
  const struct {
    std::string number;
    int status;
    std::string shown;
  } cases[] = {
      {utf8(u8"８"), 0, as_utf8("句会回数３桁を入力してください：8\n 出句者数")},
      {utf8(u8"第８回"), 0, as_utf8("句会回数３桁を入力してください：8\n 出句者数")},
      {utf8(u8"第八回"), 2, utf8(u8"run-gathering: \"第八回\" holds no number in digits")},
      {"0", 2, "run-gathering: \"0\" is no gathering number from 1 to 999"},
      {utf8(u8"8回 2024"), 2, "holds more than one number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(hex(c.number));
    RunFolder folder;
    put_gathering(folder, {"00001", "00002"});
    RunResult r = script(folder, "run-gathering", {folder.path("g"), "--number", c.number});
    EXPECT_EQ(r.status, c.status) << r.console;
    EXPECT_THAT(r.console, HasSubstr(c.shown));
    EXPECT_EQ(folder.exists("g/kekka.txt"), c.status == 0);
    if (c.status != 0) {
      EXPECT_THAT(r.console, Not(HasSubstr("HVNR100")));
    }
  }
}

TEST(WorkflowGathering, RunsOnWithGetaMarksAndShowsControlBytesAsMarks) {
  RunFolder folder;
  // An emoji in a verse (line 3 of kaiku.log) and in chatter; an escape sequence and a tab
  // pasted into a selection line, which HVNR200 shows as the line it does not know.
  put_gathering(folder, {"00001"}, "\x1b[2J\t");
  folder.put("g/kaiku.log", utf8(u8"第８回\n-----\n春の風😀\n夏の雲\n秋の月\n-----\n"));
  std::string senku = folder.get("g/senku.log") + utf8(u8"00002/00001 小春\nありがとう🙏\n");
  folder.put("g/senku.log", senku);
  RunResult r = script(folder, "run-gathering", {folder.path("g"), "--number", "8"});
  // Characters taken as 〓 are reported but do not stop the run, and the organiser's senku.log
  // keeps its emoji.
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_THAT(r.console, HasSubstr(utf8(
      u8"kaiku.log:3: the character \"😀\" (U+1F600) has no Shift-JIS form: taken as 〓\n")));
  EXPECT_THAT(r.console, HasSubstr(utf8(
      u8"senku.log:6: the character \"🙏\" (U+1F64F) has no Shift-JIS form: taken as 〓\n")));
  EXPECT_THAT(folder.get("g/hvn-run/kaiku.log"), HasSubstr("春の風〓\n"));
  EXPECT_THAT(r.console, HasSubstr(utf8(u8"␛[2J␉\n")));
  expect_plain_lines(r.console);
  EXPECT_EQ(folder.get("g/senku.log"), senku);
}

TEST(WorkflowGathering, StopsWhenTheConsoleCannotBeShown) {
  // This build's programs beside an hvn_text whose console filter fails: after taking all
  // of HVNR100's console (its output on a full disk), or at once, so that HVNR100 may
  // meet a closed pipe.
  const struct {
    const char* name;
    const char* failure;
  } cases[] = {{"on a full disk", "cat >/dev/full"}, {"at once", "exit 2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    put_gathering(folder, {"00001", "00002"});
    folder.put("g/kekka.txt", "the earlier listing");
    folder.make_dir("build");
    folder.make_dir("build/bin");
    for (const char* file : {"HVNR100", "HVNR200", "HVNR300", "HVNL01.so", "hvn_check"})
      folder.link(std::string("build/bin/") + file, HVN_BUILD_DIR "/bin/" + std::string(file));
    // For "console" the stub runs the failure and exits. Any other command is passed to the real
    // hvn_text.
    const std::string stub = std::string("#!/bin/sh\nif [ \"$1\" = console ]; then ") + c.failure +
                             "; exit; fi\nexec " HVN_TEXT_TOOL " \"$@\"\n";
    folder.put("build/bin/hvn_text", stub);
    // Execute permission for the owner, so the scripts can run the stub.
    std::filesystem::permissions(folder.path("build/bin/hvn_text"),
                                 std::filesystem::perms::owner_all);

    // HVN_BUILD_DIR is set through env for this one run, pointing at the folder's build with the
    // stub in it.
    RunResult r = folder.run("env", "",
                             {"HVN_BUILD_DIR=" + folder.path("build"), "bash",
                              HVN_SOURCE_DIR "/run-gathering", folder.path("g"), "--number", "8"});
    // With the listing left as it was and HVNR200 never started, the status is 1.
    EXPECT_EQ(r.status, 1) << r.console;
    EXPECT_THAT(r.console, HasSubstr("run-gathering: the console of HVNR100 could not be shown: "
                                     "nothing more is run, and the earlier listing stays; "));
    EXPECT_THAT(r.console, Not(HasSubstr("=== HVNR200")));
    EXPECT_EQ(folder.get("g/kekka.txt"), "the earlier listing");
  }
}

// A prompt as the terminal shows it, and the keys typed once it has shown.
struct Answer {
  // `prompt` is matched against the text the terminal shows, in UTF-8; `keys` are typed as they
  // stand.
  std::string prompt, keys;
};

// Types each answer once its prompt has shown; false, with the screen, if one never does.
::testing::AssertionResult answer(Terminal& terminal, const std::vector<Answer>& answers) {
  // Waits for each prompt in turn. An empty `keys` only waits for that text, which checks that a
  // message has shown.
  for (const Answer& a : answers) {
    if (!terminal.wait_for(a.prompt))
      return ::testing::AssertionFailure() << "no prompt " << hex(a.prompt) << " on\n" << terminal.shown();
    terminal.type(a.keys);
  }
  return ::testing::AssertionSuccess();
}

TEST(WorkflowGathering, AsksTheOrderAndTheNumberOnATerminal) {
  RunFolder folder;
  folder.make_dir("g");
  // The sample, with the number of its second post out of line: the order must be asked.
  std::string senku = as_utf8(sample("senku.log"));
  // 11 is the length of "00452/00450". A second header below the first, followed by rising
  // numbers, leaves the order to be asked.
  senku.replace(senku.find("00452/00450"), 11, "00449/00450");
  folder.put("g/kaiku.log", as_utf8(sample("kaiku.log")));
  folder.put("g/senku.log", senku);
  // There is no --number and no --order here, so the script must ask both questions on the
  // terminal.
  const std::vector<std::string> argv{"bash", HVN_SOURCE_DIR "/run-gathering", folder.path("g")};
  const std::vector<std::string> environment{"HVN_BUILD_DIR=" HVN_BUILD_DIR, "LC_ALL=C.UTF-8"};
  const std::string order_prompt = "1 (the oldest first) or 2 (the newest first): ";
  const std::string number_prompt = "The gathering number (1 to 999): ";
  {
    Terminal terminal(argv, folder.path(""), environment);
    // 3 is refused and the order asked again. 第十二回 holds no digits and is refused. １２ gives 12 for
    // HVNR300.
    ASSERT_TRUE(answer(terminal, {{"00449 (line 5) after 00451 (line 1), 00453 (line 16) after 00449 (line 5)\n", ""},
                                  {order_prompt, "3\n"},
                                  {order_prompt, "1\n"},
                                  {number_prompt, utf8(u8"第十二回\n")},
                                  {"holds no number in digits", ""},
                                  {number_prompt, utf8(u8"１２\n")}}));
    EXPECT_EQ(terminal.wait_exit(), 0) << terminal.shown();
    EXPECT_THAT(terminal.shown(), HasSubstr(as_utf8("句会回数３桁を入力してください：12\n")));
  }
  EXPECT_EQ(folder.get("g/kekka.txt"), sample("expected/kekka.txt"));

  // The input ended at the question (Ctrl-D): nothing runs, and the listing stays.
  {
    Terminal terminal(argv, folder.path(""), environment);
    // 04 is Ctrl-D at the number question. The script exits with status 2 before HVNR100, and the
    // first session's listing stays.
    ASSERT_TRUE(answer(terminal, {{order_prompt, "2\n"}, {number_prompt, "\x04"}}));
    EXPECT_EQ(terminal.wait_exit(), 2) << terminal.shown();
    EXPECT_THAT(terminal.shown(), Not(HasSubstr("HVNR100")));
  }
  EXPECT_EQ(folder.get("g/kekka.txt"), sample("expected/kekka.txt"));
}

TEST(WorkflowScripts, HelpAndUnknownOptions) {
  RunFolder folder;
  for (const char* name : {"run-sample", "run-gathering", "run-tests"}) {
    SCOPED_TRACE(name);
    std::string usage = std::string("usage: ./") + name;
    for (const char* help : {"--help", "-h"}) {
      RunResult r = script(folder, name, {help});
      EXPECT_EQ(r.status, 0);
      // rfind at 0 checks that the output begins with the usage line.
      EXPECT_EQ(r.console.rfind(usage, 0), 0u) << r.console;
    }
    RunResult r = script(folder, name, {"--bogus"});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.console, HasSubstr(std::string(name) + ": --bogus is no option\n" + usage));
  }
}

TEST(WorkflowScripts, InstallOrNameTheMissingDebianPackages) {
  RunFolder folder;
  // Stand-ins: dpkg-query knows cmake only; id and apt-get say what the test wants.
  folder.make_dir("stubs");
  // dpkg-query reports a package installed only when its third argument is cmake. id prints
  // TEST_UID. apt-get appends its DEBIAN_FRONTEND and its arguments to apt.log.
  folder.put("stubs/dpkg-query", "#!/bin/sh\n[ \"$3\" = cmake ] && echo 'install ok installed'\n:\n");
  folder.put("stubs/id", "#!/bin/sh\necho \"$TEST_UID\"\n");
  folder.put("stubs/apt-get", "#!/bin/sh\necho \"$DEBIAN_FRONTEND apt-get $*\" >>apt.log\n");
  for (const char* stub : {"dpkg-query", "id", "apt-get"})
    std::filesystem::permissions(folder.path("stubs/") + stub, std::filesystem::perms::owner_all);
  const std::string check = "hvn_root=" HVN_SOURCE_DIR " hvn_name=run-tests; . " HVN_SOURCE_DIR
                            "/tools/workflow.sh; hvn_need_packages cmake g++ make";
  // The stubs come first on PATH, with /usr/bin and /bin still there for bash and sh.
  const std::string path = "PATH=" + folder.path("stubs") + ":/usr/bin:/bin";

  // As a user the script only names the missing packages and the sudo line, exits with status 2,
  // and never calls apt-get.
  RunResult user = folder.run("env", "", {path, "TEST_UID=1000", "bash", "-c", check});
  EXPECT_EQ(user.status, 2);
  EXPECT_EQ(user.console, "run-tests: this machine lacks Debian packages; install them with:\n"
                          "  sudo apt-get install g++ make\n");
  EXPECT_FALSE(folder.exists("apt.log"));

  // As root, with id printing 0, the script installs the missing packages itself without
  // questions: an update, then the install of the missing packages only.
  RunResult root = folder.run("env", "", {path, "TEST_UID=0", "bash", "-c", check});
  EXPECT_EQ(root.status, 0) << root.console;
  EXPECT_EQ(root.console, "run-tests: installing the Debian packages g++ make\n");
  EXPECT_EQ(folder.get("apt.log"), "noninteractive apt-get update -qq\n"
                                   "noninteractive apt-get install -y -qq g++ make\n");
}

}  // namespace
}  // namespace hvn::text
