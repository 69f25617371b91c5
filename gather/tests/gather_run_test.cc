// hvn_gather end to end, with the programs of this build (or, under wine, of the Windows
// build: see run_folder.h): the sample from start to end, the order and the number it
// takes or refuses, the posts' characters, and each safety point: the names it refuses
// to write through, the lock, a publication cut short, kills at any moment and a full
// disk. Literals are UTF-8, as hvn_gather's console is.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/tests/run_folder.h"
#include "scripts/tests/terminal.h"
#include "text/tests/sample.h"
#include "text/conversion.h"
#include "gather/publication.h"

namespace hvn::gather {
namespace {

using namespace test;  // RunFolder, hex, padded ...: the helpers every test uses
using text::as_shift_jis, text::as_utf8, text::sample;  // the sample, and either encoding

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// CR LF for every line end, or for every other one.
std::string crlf(std::string_view lines, bool every = true) {
  std::string out;
  bool cr = true;
  for (char c : lines) {
    if (c == '\n' && cr) out += '\r';
    if (c == '\n' && !every) cr = !cr;
    out += c;
  }
  return out;
}

bool under_wine() { return !program_prefix().empty(); }

RunResult gather(const RunFolder& folder, const std::vector<std::string>& arguments,
                 std::string_view input = "") {
  return folder.program("hvn_gather", input, "", arguments);
}

// The sample's two posts in `name`, a new gathering folder.
void put_sample(const RunFolder& folder, const std::string& name = "g") {
  folder.make_dir(name);
  folder.put(name + "/kaiku.log", sample("kaiku.log"));
  folder.put(name + "/senku.log", sample("senku.log"));
}

// The four files published together.
struct Listing {
  std::string kekka, kekka_utf8, check, page;
  bool operator==(const Listing&) const = default;
};

Listing listing_in(const RunFolder& folder, const std::string& name = "g") {
  return {folder.get(name + "/kekka.txt"), folder.get(name + "/kekka.utf-8.txt"),
          folder.get(name + "/check.utf-8.txt"), folder.get(name + "/check.html")};
}

Listing sample_listing() {
  std::string kekka = sample("expected/kekka.txt");
  return {kekka, as_utf8(kekka), sample("expected/check.utf-8.txt"), sample("expected/check.html")};
}

// What the organiser sees holds no control byte but the line end, and no trailing space.
void expect_plain_lines(const std::string& console) {
  for (unsigned char c : console)
    if ((c < 0x20 && c != '\n') || c == 0x7F) ADD_FAILURE() << "control byte " << int(c) << " shown";
  EXPECT_THAT(console, Not(HasSubstr(" \n")));
}

TEST(GatherRun, RunsTheSampleFromUtf8AndKeepsTheListingAfterAFault) {
  RunFolder folder;
  folder.make_dir("g");
  std::string kaiku = "\uFEFF" + crlf(as_utf8(sample("kaiku.log")));
  std::string senku = crlf(as_utf8(sample("senku.log")), false);
  folder.put("g/kaiku.log", kaiku);
  folder.put("g/senku.log", senku);

  RunResult r = gather(folder, {folder.path("g"), "--number", "第１２回"});
  ASSERT_EQ(r.status, 0) << r.console;
  Listing expected = sample_listing();
  EXPECT_EQ(listing_in(folder), expected) << hex(folder.get("g/kekka.txt"));
  // The check report, shown between HVNR200's summary and HVNR300.
  std::size_t summary = r.console.find("◆◆　エラー・警告が 3ヶ所");
  std::size_t report = r.console.find(expected.check);
  EXPECT_LT(summary, report);
  EXPECT_LT(report, r.console.find("=== HVNR300"));
  // The posts as the programs read them, the organiser's own untouched.
  EXPECT_EQ(folder.get("g/hvn-run/kaiku.log"), sample("kaiku.log"));
  EXPECT_EQ(folder.get("g/hvn-run/senku.log"), sample("senku.log"));
  EXPECT_EQ(folder.get("g/kaiku.log"), kaiku);
  EXPECT_EQ(folder.get("g/senku.log"), senku);
  for (const char* shown : {"senku.log: 投稿番号 13 個が 00451（1 行目）から 00463（108 行目）へ増えて"
                            "います：古い投稿が先、順 1\n",
                            "\n=== HVNR100：開句の解析（kaiku.log）\n開句解析処理を開始します\n",
                            "　※　開句数 30句　出句者数 10名　※\n",
                            "ログ昇順：1  降順：2  Key-in  1\n風太選\n",
                            "夕立や軒に並んだ自転車や\n　　★開句にこの句はありません\n",
                            "★行番号 48 選句開始と見なしません：＞月子選\n",
                            "句会回数３桁を入力してください：12\n 出句者数  10 名\n",
                            "公開しました："})
    EXPECT_THAT(r.console, HasSubstr(shown));
  EXPECT_THAT(r.console, HasSubstr(folder.path("g/kekka.txt")));
  expect_plain_lines(r.console);
  // HVNR300 started runlog.txt anew; HVNR200's run log, with its reports, is kept.
  EXPECT_THAT(log_without_stamps(folder.get("g/runlog.HVNR200.utf-8.txt")),
              HasSubstr("HVN200  　夕立や軒に並んだ自転車や\nHVN200  　　★開句にこの句はありません\n"));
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
       "HVNR100 が異常終了しました（終了状態 1）：この先は実行せず、前回の結果はそのままです。"
       "メッセージは上にあり、実行ログは " + folder.path("g/runlog.HVNR100.utf-8.txt") + " です\n"},
      {"a post neither UTF-8 nor Shift-JIS", kaiku, "00001/00001\n\xFF\xFE", 2,
       "senku.log は UTF-8 でも（2 行目）Shift-JIS でも（2 行目）ありません：UTF-8 で保存し直して"
       "ください。メモ帳なら、開いて「名前を付けて保存」を選び、「文字コード」を「UTF-8」にして"
       "保存します\n"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    folder.put("g/kaiku.log", f.kaiku);
    folder.put("g/senku.log", f.senku);
    RunResult stopped = gather(folder, {folder.path("g"), "--number", "13"});
    EXPECT_EQ(stopped.status, f.status) << stopped.console;
    EXPECT_THAT(stopped.console, HasSubstr(f.shown));
    EXPECT_THAT(stopped.console, Not(HasSubstr("HVNR200")));
    EXPECT_EQ(listing_in(folder), expected);
    EXPECT_EQ(folder.get("g/kaiku.log"), f.kaiku);
    EXPECT_EQ(folder.get("g/senku.log"), f.senku);
  }
}

// A small gathering: three verses, and a post of one selection under each header number.
void put_gathering(const RunFolder& folder, const std::vector<std::string>& post_numbers,
                   const std::string& selection_line = "春の風") {
  folder.make_dir("g");
  folder.put("g/kaiku.log", "第８回\n-----\n春の風\n夏の雲\n秋の月\n-----\n");
  std::string senku;
  for (const std::string& n : post_numbers)
    senku += n + "/00001 風太\n風太選\n" + selection_line + "\n以上\n";
  folder.put("g/senku.log", senku);
}

// What the organiser did not see was not read: a console on a full disk, or closed, stops
// the run after the program whose console it was, and the earlier listing stays.
TEST(GatherRun, StopsWhenTheConsoleCannotBeShown) {
  for (const char* redirect : {">/dev/full", ">&-"}) {
    SCOPED_TRACE(redirect);
    RunFolder folder;
    put_gathering(folder, {"00001", "00002"});
    folder.put("g/kekka.txt", "the earlier listing");
    std::vector<std::string> args{"-c", std::string("exec \"$@\" ") + redirect, "sh"};
    if (under_wine()) args.push_back(program_prefix());
    args.insert(args.end(), {bin_folder() + "/" + program_file("hvn_gather"), folder.path("g"),
                             "--number", "8"});
    RunResult r = folder.run("sh", "", args);
    EXPECT_EQ(r.status, 1) << r.console;
    EXPECT_THAT(r.console, HasSubstr("hvn_gather: HVNR100 の表示を画面に出せませんでした：この先は"
                                     "実行せず、前回の結果はそのままです。実行ログは " +
                                     folder.path("g/runlog.HVNR100.utf-8.txt") + " です"));
    EXPECT_EQ(folder.get("g/kekka.txt"), "the earlier listing");
    EXPECT_FALSE(folder.exists("g/runlog.HVNR200.utf-8.txt"));
  }
}

struct OrderCase {
  const char* name;
  std::vector<std::string> post_numbers, options;
  int status;
  std::vector<std::string> shown;
};

TEST(GatherRun, ReadsTheOrderFromThePostNumbers) {
  const std::string ask = "hvn_gather: 投稿の順を指定してください：古い投稿が先なら --order 1、"
                          "新しい投稿が先なら --order 2\n";
  const std::string key_in_2 = "Key-in  2\n";
  const OrderCase cases[] = {
      {"rising", {"00001", "00002", "00003"}, {}, 0, {"古い投稿が先、順 1\n", "Key-in  1\n"}},
      {"falling", {"00003", "00002", "00001"}, {}, 0, {"新しい投稿が先、順 2\n", key_in_2}},
      {"one post out of place", {"00001", "00002", "00009", "00003", "00004"}, {}, 2,
       {"senku.log: 投稿 00009（9 行目）が順から外れています。ほかの投稿番号は増えています\n", ask}},
      {"mixed", {"00001", "00003", "00002"}, {}, 2,
       {"投稿番号が増えても減ってもいません：00003（5 行目）が 00001（1 行目）のあと、"
        "00002（9 行目）が 00003（5 行目）のあと\n", ask}},
      {"mixed, given", {"00001", "00003", "00002"}, {"--order", "2"}, 0, {key_in_2}},
      {"one header", {"00001"}, {}, 2, {"投稿の見出しが 00001（1 行目）の一つだけなので", ask}},
      {"rising, given otherwise", {"00001", "00002"}, {"--order=2"}, 0,
       {"古い投稿が先、順 1。--order 2 を指定どおり使います\n", key_in_2}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    put_gathering(folder, c.post_numbers);
    std::vector<std::string> args{folder.path("g"), "--number", "8"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult r = gather(folder, args);
    EXPECT_EQ(r.status, c.status) << r.console;
    for (const std::string& shown : c.shown) EXPECT_THAT(r.console, HasSubstr(shown));
    EXPECT_EQ(folder.exists("g/kekka.txt"), c.status == 0);
    // A refused order touches nothing: no lock file, no hvn-run/.
    if (c.status != 0) {
      EXPECT_FALSE(folder.exists("g/hvn-run") || folder.exists("g/hvn-run.lock"));
    }
  }
}

TEST(GatherRun, TakesTheGatheringNumberAsGivenOrRefusesIt) {
  const struct {
    std::string number;
    int status;
    std::string shown;
  } cases[] = {
      {"８", 0, "句会回数３桁を入力してください：8\n 出句者数"},
      {"第８回", 0, "句会回数３桁を入力してください：8\n 出句者数"},
      {"第八回", 2, "hvn_gather: 「第八回」には数字の回数がありません"},
      {"0", 2, "hvn_gather: 「0」は 1 から 999 の回数ではありません\n"},
      {"8回 2024", 2, "には数がいくつもあります"},
      {"- 5", 2, "hvn_gather: 「- 5」の回数には符号が付いています"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(hex(c.number));
    RunFolder folder;
    put_gathering(folder, {"00001", "00002"});
    RunResult r = gather(folder, {folder.path("g"), "--number", c.number});
    EXPECT_EQ(r.status, c.status) << r.console;
    EXPECT_THAT(r.console, HasSubstr(c.shown));
    EXPECT_EQ(folder.exists("g/kekka.txt"), c.status == 0);
    if (c.status != 0) {
      EXPECT_FALSE(folder.exists("g/hvn-run"));
    }
  }
}

// No control byte of a post reaches a program, a published file or a run-log copy: each
// becomes 〓 with a warning, as do characters without a Shift-JIS form and tag
// characters; the warnings of a file stop at 20, then a count.
TEST(GatherRun, TakesEveryCharacterWithoutAShiftJisFormAsGetaWithCappedWarnings) {
  RunFolder folder;
  folder.make_dir("g");
  folder.put("g/kaiku.log", "第８回\n-----\n春の風😀\n夏の雲\U000E0041\n秋の月\uF8F0\n"
                            "冬の山\n雪の朝\n花の夜\n星の川\n雨の音\n-----\n");
  // A selection that counts, and one whose line HVNR200 shows, then chatter.
  std::string senku = "00001/00001 風太\n風太選\n冬の山\n雪の朝\n花の夜\n星の川\n雨の音\n以上\n"
                      "00002/00001 小春\n小春選\n\x1b[2J\t\n以上\n";
  for (int i = 0; i < 30; ++i) senku += "ありがとう🙏\n";
  folder.put("g/senku.log", senku);
  RunResult r = gather(folder, {folder.path("g"), "--number", "8"});
  EXPECT_EQ(r.status, 0) << r.console;
  for (const char* shown : {"kaiku.log:3: 「😀」(U+1F600) は Shift-JIS にないので 〓 にしました\n",
                            "kaiku.log:4: 表示されない文字 U+E0041 を 〓 にしました\n",
                            "kaiku.log:5: 「\uF8F0」(U+F8F0) は Shift-JIS にないので 〓 にしました\n",
                            "senku.log:11: 制御文字 U+001B を 〓 にしました\n",
                            "senku.log:13: 「🙏」(U+1F64F) は Shift-JIS にないので 〓 にしました\n",
                            "senku.log:31: 「🙏」",
                            "senku.log: ほかにも 11 か所あります（初めの 20 か所だけを示しました）\n",
                            // The tab the post holds is a space in the copy, and said so.
                            "senku.log: U+0009（タブ）を空白にしました：1 か所、11 行\n",
                            "〓[2J\n"})
    EXPECT_THAT(r.console, HasSubstr(shown));
  EXPECT_THAT(r.console, Not(HasSubstr("senku.log:32:")));
  EXPECT_THAT(folder.get("g/hvn-run/kaiku.log"), HasSubstr(as_shift_jis("春の風〓\n夏の雲〓\n秋の月〓\n")));
  expect_plain_lines(r.console);
  EXPECT_EQ(folder.get("g/senku.log"), senku);
  for (const char* file : {"g/kekka.txt", "g/kekka.utf-8.txt", "g/check.utf-8.txt", "g/check.html", "g/hvn-run/senku.log",
                           "g/runlog.HVNR100.utf-8.txt", "g/runlog.HVNR200.utf-8.txt"}) {
    SCOPED_TRACE(file);
    std::string bytes = folder.get(file);
    EXPECT_NE(bytes, "");
    for (unsigned char c : bytes)
      if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) ADD_FAILURE() << "control byte " << int(c);
  }
}

// A selection copied from a browser, with a tab, no-break spaces and a zero-width space,
// counts as the same selection typed plainly; each kind is told once, with its lines.
TEST(GatherRun, TakesWhatLooksLikeASpaceAsOneAndLeavesOutWhatShowsNothing) {
  RunFolder folder;
  put_gathering(folder, {"00001", "00002"});
  ASSERT_EQ(gather(folder, {folder.path("g"), "--number", "8"}).status, 0);
  Listing plain = listing_in(folder);

  std::string senku;
  for (const char* n : {"00001", "00002"})
    senku += std::string(n) + "/00001\u00A0風太\n風太選\u200B\n\t春\u00A0の\u200B風\u00A0\n以上\n";
  folder.put("g/senku.log", senku);
  RunResult r = gather(folder, {folder.path("g"), "--number", "8"});
  EXPECT_EQ(r.status, 0) << r.console;
  Listing got = listing_in(folder);
  got.page = plain.page;  // the page shows the posts as written
  EXPECT_EQ(got, plain);
  for (const char* shown : {"senku.log: U+00A0（ノーブレークスペース）を空白にしました：6 か所、1、3、5 行ほか\n",
                            "senku.log: U+200B（ゼロ幅スペース）を除きました：4 か所、2、3、6 行ほか\n",
                            "senku.log: U+0009（タブ）を空白にしました：2 か所、3、7 行\n"})
    EXPECT_THAT(r.console, HasSubstr(shown));
  EXPECT_THAT(r.console, Not(HasSubstr("〓")));
  expect_plain_lines(r.console);
}

// `utf8` in UTF-16 with its byte-order mark, as Notepad saves "Unicode" (little endian)
// and "Unicode big endian".
std::string utf16(std::string_view utf8, bool little) {
  std::u32string codes;
  for (std::size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    codes.push_back(c);
    i += n;
  }
  std::string out;
  auto unit = [&](char32_t u) {
    char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    out += little ? std::string{low, high} : std::string{high, low};
  };
  unit(0xFEFF);
  for (char32_t c : codes) {
    if (c < 0x10000) {
      unit(c);
    } else {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

// Notepad's "Unicode", either byte order, gives the listing the same posts give in UTF-8.
TEST(GatherRun, ReadsUtf16WithItsByteOrderMarkAsUtf8) {
  RunFolder folder;
  folder.make_dir("g");
  folder.put("g/kaiku.log", utf16(as_utf8(sample("kaiku.log")), true));
  folder.put("g/senku.log", utf16(crlf(as_utf8(sample("senku.log"))), false));
  RunResult r = gather(folder, {folder.path("g"), "--number", "12"});
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(listing_in(folder), sample_listing());
  EXPECT_EQ(folder.get("g/hvn-run/senku.log"), sample("senku.log"));
}

// Every post it cannot read is named in the one run, with what it is where that can be
// told, and what to do in Notepad; nothing is run.
TEST(GatherRun, NamesEveryPostItRefusesInOneRun) {
  const std::string notepad = "：UTF-8 で保存し直してください。メモ帳なら、開いて「名前を付けて保存」を選び、"
                              "「文字コード」を「UTF-8」にして保存します\n";
  std::string utf16_without_mark = utf16("-----\n春の風\n", true).substr(2);
  std::string utf32 = std::string("\xFF\xFE\0\0", 4) + std::string("a\0\0\0\n\0\0\0", 8);
  struct {
    const char* name;
    std::string kaiku, senku;  // "-" for none
    std::vector<std::string> shown;
  } cases[] = {
      {"utf-16 without its mark, and utf-32", utf16_without_mark, utf32,
       {"kaiku.log はバイト順マークのない UTF-16 のようです" + notepad,
        "senku.log は UTF-32 で保存されています" + notepad}},
      {"neither, and missing", "-----\n\xFF\n", "-",
       {"kaiku.log は UTF-8 でも（2 行目）Shift-JIS でも（2 行目）ありません" + notepad,
        "/g/senku.log がありません：掲示板の投稿をコピーしてください\n"}},
      {"empty, and utf-16 big endian without its mark", "", utf16("00001/00001 a\n", false).substr(2),
       {"/g/kaiku.log が空です：", "senku.log はバイト順マークのない UTF-16 のようです" + notepad}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    folder.make_dir("g");
    if (c.kaiku != "-") folder.put("g/kaiku.log", c.kaiku);
    if (c.senku != "-") folder.put("g/senku.log", c.senku);
    RunResult r = gather(folder, {folder.path("g"), "--number", "8"});
    EXPECT_EQ(r.status, 2) << r.console;
    for (const std::string& shown : c.shown) EXPECT_THAT(r.console, HasSubstr(shown));
    EXPECT_THAT(r.console, Not(HasSubstr("===")));
    EXPECT_FALSE(folder.exists("g/hvn-run"));
  }
}

// The last lines name the page; only --open hands it to the desktop's opener, here one
// that notes what it was given: no test starts a browser.
TEST(GatherRun, NamesThePageAndOpensItOnlyWhenAsked) {
  if (under_wine()) GTEST_SKIP() << "the opener of Linux; Windows opens a double-clicked run's page";
  RunFolder folder;
  put_sample(folder);
  put_sample(folder, "-g");
  folder.make_dir("opener");
  folder.put("opener/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >>\"$(dirname \"$0\")/opened\"\n");
  fs::permissions(folder.path("opener/xdg-open"), fs::perms::owner_all);
  std::string path_variable = "PATH=" + folder.path("opener") + ":" + std::getenv("PATH");
  // A folder named as given, relative to where the run starts ("-g" after "--"): the
  // opener gets the page's full path, which it cannot take for an option.
  const struct {
    std::vector<std::string> folder;
    std::string shown;
    bool open;
  } cases[] = {
      {{folder.path("g")}, folder.path("g/check.html"), false},
      {{folder.path("g")}, folder.path("g/check.html"), true},
      {{"--", "-g"}, "-g/check.html", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown + (c.open ? " --open" : ""));
    folder.remove("opener/opened");
    std::vector<std::string> arguments = {path_variable, bin_folder() + "/hvn_gather", "--number", "12"};
    if (c.open) arguments.push_back("--open");
    arguments.insert(arguments.end(), c.folder.begin(), c.folder.end());
    RunResult r = folder.run("env", "", arguments);
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_THAT(r.console, HasSubstr("hvn_gather: チェック報告のページ（ブラウザで開けます）：" + c.shown + "\n"));
    // The opener is not waited for: give it a few seconds.
    for (int tries = 0; c.open && !folder.exists("opener/opened") && tries < 50; ++tries)
      usleep(100000);
    EXPECT_EQ(folder.exists("opener/opened"), c.open);
    if (c.open) {
      EXPECT_EQ(folder.get("opener/opened"), folder.path(c.shown.starts_with("/") ? "g/check.html" : c.shown) + "\n");
    }
  }
}

// A tally of nothing is no result: a verse list without its dashed lines gives no verse,
// posts in which no selection counts give no point. The run stops after the check
// report, which is shown and kept in hvn-run/, and the earlier listing stays.
TEST(GatherRun, PublishesNothingWhenNothingIsTallied) {
  struct Case {
    const char* name;
    std::string kaiku;
    std::string why;
  };
  const Case cases[] = {
      {"no dashed line", "第８回\n春の風\n夏の雲\n秋の月\n",
       "kaiku.log から句が一つも読めませんでした（句は区切り線の間に書きます）："},
      {"no selection counts", "第８回\n-----\n春の風\n夏の雲\n秋の月\n-----\n",
       "senku.log に数えられた選句が一つもありませんでした："},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    put_gathering(folder, {"00001", "00002"}, "冬の海");  // a verse that is not in the list
    folder.put("g/kaiku.log", c.kaiku);
    folder.put("g/kekka.txt", "the earlier listing");
    RunResult r = gather(folder, {folder.path("g"), "--number", "8"});
    EXPECT_EQ(r.status, 1) << r.console;
    EXPECT_THAT(r.console, HasSubstr("hvn_gather: " + c.why + "結果の一覧は作らず、何も公開していないので、" +
                                     "前回の結果はそのままです。チェック報告は上にあり、" +
                                     folder.path("g/hvn-run/check.txt") + " にもあります\n"));
    EXPECT_THAT(r.console, HasSubstr("=== hvn_check"));
    EXPECT_THAT(r.console, Not(HasSubstr("=== HVNR300")));
    EXPECT_TRUE(folder.exists("g/hvn-run/check.txt"));
    EXPECT_EQ(folder.get("g/kekka.txt"), "the earlier listing");
    EXPECT_FALSE(folder.exists("g/check.utf-8.txt"));
  }
}

TEST(GatherRun, StopsOnAnEmptyPostBeforeAnyProgram) {
  const struct {
    const char* name;
    const char* post;
    std::string bytes;
  } cases[] = {
      {"kaiku.log of no byte", "kaiku.log", ""},
      {"senku.log of line ends and spaces", "senku.log", "\xEF\xBB\xBF\r\n  \t\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    put_sample(folder);
    ASSERT_EQ(gather(folder, {folder.path("g"), "--number", "12"}).status, 0);
    folder.put("g/hvn-run/mark", "an earlier run");
    folder.put(std::string("g/") + c.post, c.bytes);
    RunResult r = gather(folder, {folder.path("g"), "--number", "12"});
    EXPECT_EQ(r.status, 2) << r.console;
    EXPECT_THAT(r.console, HasSubstr(folder.path(std::string("g/") + c.post) +
                                     " が空です：掲示板の投稿をコピーしてください。"
                                     "何も実行していないので、前回の結果はそのままです\n"));
    EXPECT_THAT(r.console, Not(HasSubstr("===")));
    EXPECT_EQ(listing_in(folder), sample_listing());
    EXPECT_EQ(folder.get("g/hvn-run/mark"), "an earlier run");
  }
}

TEST(GatherRun, NamesAFolderAsGiven) {
  RunFolder folder;
  folder.put("file", "not a folder");
  RunResult missing = gather(folder, {"nothere", "--number", "1"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.console, "hvn_gather: 「nothere」というフォルダはありません\n");
  RunResult file = gather(folder, {"file", "--number", "1"});
  EXPECT_EQ(file.status, 2);
  EXPECT_EQ(file.console, "hvn_gather: 「file」はフォルダではありません\n");
  RunResult no_post = gather(folder, {folder.path(""), "--number", "1"});
  EXPECT_EQ(no_post.status, 2);
  EXPECT_THAT(no_post.console, HasSubstr(folder.path("kaiku.log") +
                                         " がありません：掲示板の投稿をコピーしてください\n"));
}

TEST(GatherRun, RunsOnAFolderWhoseNameEndsInALineEnd) {
  if (under_wine()) GTEST_SKIP() << "a Windows file name holds no line end";
  RunFolder folder;
  put_sample(folder, "g\n");
  folder.make_dir("g");
  folder.put("g/kekka.txt", "the sibling's own");
  RunResult r = gather(folder, {folder.path("g\n"), "--number", "12"});
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(listing_in(folder, "g\n"), sample_listing());
  EXPECT_EQ(folder.get("g/kekka.txt"), "the sibling's own");
  EXPECT_THAT(r.console, HasSubstr(folder.path("g␊/kekka.txt")));
  expect_plain_lines(r.console);
}

// What stands at a name the run writes or removes: anything but a file stops it, with
// nothing changed inside FOLDER or outside it.
TEST(GatherSafety, RefusesAFolderOrALinkWhereItWrites) {
  enum Kind { kFolder, kLinkToFolder, kLinkToFile, kDanglingLink };
  const struct {
    const char* name;
    Kind kind;
    std::string shown;
  } cases[] = {
      {"kekka.txt", kFolder, " はフォルダです：ここには書けないので、何も実行していません。"},
      {"kekka.txt", kLinkToFolder, " はシンボリックリンクです：ここには書けない"},
      {"check.utf-8.txt", kLinkToFolder, " はシンボリックリンクです"},
      {"check.html", kFolder, " はフォルダです"},
      {"kekka.utf-8.txt", kLinkToFile, " はシンボリックリンクです"},
      {"runlog.HVNR200.utf-8.txt", kDanglingLink, " はシンボリックリンクです"},
      {"runlog.HVNR300.utf-8.txt", kFolder, " はフォルダです"},
      {"hvn-run.lock", kLinkToFile, " はシンボリックリンクです"},
      {"hvn-run", kLinkToFolder, " はシンボリックリンクです：プログラムのフォルダとして作り直すので、"
                                 "何も実行していません。消すか、名前を変えてください\n"},
      {"hvn-run", kLinkToFile, " はシンボリックリンクです"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.kind));
    // Wine shows a link to a file as the file itself.
    if (under_wine() && (c.kind == kLinkToFile || c.kind == kDanglingLink)) continue;
    RunFolder folder;
    put_sample(folder);
    folder.make_dir("outside");
    folder.put("outside/kept", "outside");
    std::string target = c.kind == kLinkToFile ? folder.path("outside/kept") : folder.path("outside");
    std::string at = std::string("g/") + c.name;
    if (c.kind == kFolder)
      folder.make_dir(at);
    else
      folder.link(at, c.kind == kDanglingLink ? folder.path("outside/none") : target);
    RunResult r = gather(folder, {folder.path("g"), "--number", "12"});
    EXPECT_EQ(r.status, 2) << r.console;
    EXPECT_THAT(r.console, HasSubstr(folder.path(at) + c.shown));
    EXPECT_THAT(r.console, Not(HasSubstr("===")));
    EXPECT_EQ(folder.get("outside/kept"), "outside");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path("outside")), fs::directory_iterator()), 1);
    for (const char* left : {"kekka.txt", "hvn-run.lock", "runlog.HVNR100.utf-8.txt"})
      if (std::string(left) != c.name) {
        EXPECT_FALSE(folder.exists(std::string("g/") + left)) << left;
      }
    EXPECT_TRUE(fs::is_symlink(folder.path(at)) || c.kind == kFolder);
  }
}

// A mount point at hvn-run would be emptied by a run, whatever is mounted there.
TEST(GatherSafety, StopsWhenHvnRunIsAMountPoint) {
  if (under_wine()) GTEST_SKIP() << "wine does not see a Linux mount point";
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no mount namespace to mount in";
  RunFolder folder;
  put_sample(folder);
  folder.make_dir("g/hvn-run");
  folder.make_dir("elsewhere");
  folder.put("elsewhere/kept", "mounted");
  std::string mount = "mount --bind " + folder.path("elsewhere") + " " + folder.path("g/hvn-run") +
                      " && exec \"$0\" \"$@\"";
  RunResult r = folder.run("unshare", "", {"-rm", "sh", "-c", mount, bin_folder() + "/hvn_gather",
                                           folder.path("g"), "--number", "12"});
  EXPECT_EQ(r.status, 2) << r.console;
  EXPECT_THAT(r.console, HasSubstr(folder.path("g/hvn-run") + " はマウントポイントです："));
  EXPECT_EQ(folder.get("elsewhere/kept"), "mounted");
  EXPECT_FALSE(folder.exists("g/kekka.txt"));
}

// The lock as another run holds it: an fcntl lock on hvn-run.lock, which the Linux build
// takes the same way and wine maps LockFileEx onto.
class HeldLock {
 public:
  explicit HeldLock(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT, 0644)) {
    struct flock whole{};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    EXPECT_EQ(fcntl(fd_, F_SETLK, &whole), 0);
  }
  ~HeldLock() { close(fd_); }

 private:
  int fd_;
};

TEST(GatherSafety, RunsOneAtATimeOnAFolder) {
  RunFolder folder;
  put_sample(folder);
  {
    HeldLock held(folder.path("g/hvn-run.lock"));
    RunResult r = gather(folder, {folder.path("g"), "--number", "12"});
    EXPECT_EQ(r.status, 2) << r.console;
    EXPECT_THAT(r.console, HasSubstr("hvn_gather: 句会フォルダ " + folder.path("g") +
                                     " はほかの実行が使っています：それが終わってから、"
                                     "もう一度実行してください\n"));
    EXPECT_FALSE(folder.exists("g/hvn-run"));
  }
  RunResult r = gather(folder, {folder.path("g"), "--number", "12"});
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(listing_in(folder), sample_listing());
}

// A journal as a kill leaves it between the renames of a publication: kekka.txt is in
// place already, the other three still aside.
void put_interrupted_publication(const RunFolder& folder) {
  folder.put("g/kekka.txt", "new listing");
  folder.put("g/hvn-run/.aside-0001", "new listing in UTF-8");
  folder.put("g/hvn-run/.aside-0002", "new report");
  folder.put("g/hvn-run/.aside-0003", "new page");
  folder.put("g/hvn-run/publication",
             gather::journal_text({false,
                                   {{"kekka.txt", ".aside-0000"},
                                    {"kekka.utf-8.txt", ".aside-0001"},
                                    {"check.utf-8.txt", ".aside-0002"},
                                    {"check.html", ".aside-0003"}}}));
}

// A kill between the renames of a publication: the journal, written before them, names
// what is still aside. The next start puts it in place and says so, before it changes
// anything else; here the run stops right after (HVNR100 ends abnormally).
TEST(GatherSafety, CompletesAnInterruptedPublicationAtTheNextStart) {
  RunFolder folder;
  put_sample(folder);
  ASSERT_EQ(gather(folder, {folder.path("g"), "--number", "12"}).status, 0);
  // (No line ends: a Windows build writes CR LF.)
  put_interrupted_publication(folder);
  folder.put("g/hvn-run/.aside-0004", "an aside the journal does not name");
  std::string many;
  for (int i = 0; i < 1000; ++i) many += "verse" + std::to_string(i) + "\n";
  folder.put("g/kaiku.log", "-----\n" + many);
  RunResult r = gather(folder, {folder.path("g"), "--number", "12"});
  EXPECT_EQ(r.status, 1) << r.console;
  EXPECT_THAT(r.console, HasSubstr("hvn_gather: 前回の公開が途中で止まっていたので、仕上げました："
                                   "kekka.utf-8.txt、check.utf-8.txt と check.html は前回の実行のものです\n"));
  EXPECT_LT(r.console.find("仕上げました"), r.console.find("=== HVNR100"));
  EXPECT_EQ(listing_in(folder),
            (Listing{"new listing", "new listing in UTF-8", "new report", "new page"}));
  for (const auto& entry : fs::directory_iterator(folder.path("g/hvn-run")))
    EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr(".aside"))) << entry.path();
  EXPECT_FALSE(folder.exists("g/hvn-run/publication"));
}

// A start that refuses before it would take the lock (an empty post, a number out of
// range, no number and no one to ask) finishes a publication a kill cut short first, so
// that what its refusal says of the earlier result is what FOLDER holds.
TEST(GatherSafety, FinishesAnInterruptedPublicationBeforeItRefuses) {
  const struct {
    const char* name;
    std::string kaiku;
    std::vector<std::string> options;
    std::string refusal;
  } cases[] = {
      {"an empty post", "", {"--number", "12"}, "/g/kaiku.log が空です："},
      {"a number of 0", sample("kaiku.log"), {"--number", "0"}, "「0」は 1 から 999 の回数ではありません"},
      {"no number, no one to ask", sample("kaiku.log"), {}, "句会の回数を指定してください："},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    put_sample(folder);
    ASSERT_EQ(gather(folder, {folder.path("g"), "--number", "12"}).status, 0);
    put_interrupted_publication(folder);
    folder.put("g/kaiku.log", c.kaiku);
    std::vector<std::string> arguments{folder.path("g")};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    RunResult r = gather(folder, arguments);
    EXPECT_EQ(r.status, 2) << r.console;
    std::size_t finished = r.console.find("hvn_gather: 前回の公開が途中で止まっていたので、仕上げました：");
    EXPECT_NE(finished, std::string::npos) << r.console;
    EXPECT_LT(finished, r.console.find(c.refusal)) << r.console;
    EXPECT_THAT(r.console, Not(HasSubstr("===")));
    EXPECT_EQ(listing_in(folder), (Listing{"new listing", "new listing in UTF-8", "new report", "new page"}));
    EXPECT_FALSE(folder.exists("g/hvn-run/publication"));
  }
}

// The sample published in g/ (the listing returned), then its last post gone: the next
// run would publish another set.
Listing published_then_changed(const RunFolder& folder) {
  put_sample(folder);
  EXPECT_EQ(gather(folder, {folder.path("g"), "--number", "12"}).status, 0);
  std::string senku = sample("senku.log");
  folder.put("g/senku.log", senku.erase(senku.find("00463/00450")));
  return listing_in(folder);
}

// hvn_gather on `path` with the first `times` renames onto `failing` failing
// (rename_fault.cc).
RunResult gather_failing_rename(const RunFolder& folder, const std::string& path,
                                const std::string& failing, int times = 1) {
  const char* asan = std::getenv("ASAN_OPTIONS");  // the seam is loaded before ASan's own
  return folder.run("env", "", {"LD_PRELOAD=" HVN_RENAME_FAULT, "HVN_FAIL_RENAME=" + failing,
                                "HVN_FAIL_RENAME_TIMES=" + std::to_string(times),
                                std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0",
                                bin_folder() + "/hvn_gather", path, "--number", "12"});
}

void expect_nothing_aside(const RunFolder& folder, bool journal) {
  for (const auto& entry : fs::directory_iterator(folder.path("g/hvn-run")))
    EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr(".aside"))) << entry.path();
  EXPECT_EQ(folder.exists("g/hvn-run/publication"), journal);
}

// A rename that fails midway through the set, after the earlier files were checked to be
// replaceable: the files already replaced are put back, so the folder holds the earlier
// set whole, and the message says so. When putting back fails too, the message says the
// sets are mixed, and the next start puts the rest back before anything else.
TEST(GatherSafety, PublishesTheWholeSetOrNone) {
#ifndef HVN_RENAME_FAULT
  GTEST_SKIP() << "the failing rename is interposed on Linux's C library";
#else
  if (under_wine()) GTEST_SKIP() << "the failing rename is interposed on Linux's C library";
  RunFolder folder;
  const std::string path = folder.path("g");
  const Listing a = published_then_changed(folder);

  for (const char* failing : {"kekka.utf-8.txt", "check.utf-8.txt"}) {
    SCOPED_TRACE(failing);
    RunResult r = gather_failing_rename(folder, path, failing);
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.console, HasSubstr(path + "/" + failing + " を書けません：ディスクがいっぱいです。" +
                                     "何も公開していないので、前回の結果はそのままです\n"));
    EXPECT_EQ(listing_in(folder), a);
    expect_nothing_aside(folder, false);
  }

  // The file that failed to go in fails to come back: it is missing until the next start.
  RunResult mixed = gather_failing_rename(folder, path, "check.utf-8.txt", 2);
  EXPECT_EQ(mixed.status, 1);
  EXPECT_THAT(mixed.console, HasSubstr("には前回と今回の結果が混ざっています。"));
  EXPECT_FALSE(folder.exists("g/check.utf-8.txt"));
  EXPECT_TRUE(folder.exists("g/hvn-run/publication"));
  RunResult next = gather(folder, {path, "--number", "12"});
  EXPECT_EQ(next.status, 0) << next.console;
  EXPECT_THAT(next.console, HasSubstr("前回の公開が途中で止まっていたので、取り消しました："
                                      "check.utf-8.txt はその前の結果に戻りました\n"));
  EXPECT_LT(next.console.find("取り消しました"), next.console.find("=== HVNR100"));
  EXPECT_NE(listing_in(folder), a);  // and now the new set, whole
  expect_nothing_aside(folder, false);
#endif
}

// hvn-run/ is made for the organiser alone, and one that another user owns, or that
// others may write in, is refused before anything is written; the lock file the same.
// (Under wine a Linux owner and mode are what Windows sees as the owner and access list.)
TEST(GatherSafety, RefusesARunFolderOrLockThatOthersCanChange) {
  RunFolder folder;
  put_sample(folder);
  const std::string path = folder.path("g");
  ASSERT_EQ(gather(folder, {path, "--number", "12"}).status, 0);
  if (!under_wine()) {
    EXPECT_EQ(fs::status(folder.path("g/hvn-run")).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder.path("g/hvn-run.lock")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  }
  // Only this user may change either: no one else is let write.
  for (const char* made : {"g/hvn-run", "g/hvn-run.lock"})
    EXPECT_EQ(fs::status(folder.path(made)).permissions() &
                  (fs::perms::group_write | fs::perms::others_write),
              fs::perms::none) << made;
  const Listing a = listing_in(folder);
  const std::string advice = under_wine() ? "消してから、もう一度実行してください（次の実行が"
                                          : "消すか、自分だけが書けるようにしてから（chmod ";

  struct Case {
    const char* name;
    std::string file;
    bool chown;  // to another user (as root only); else made writable by all
    std::string why;
  };
  const Case cases[] = {
      {"hvn-run writable by all", "g/hvn-run", false,
       "/hvn-run を使えません：ほかのユーザーも書けるようになっています。何も実行していません。"},
      {"hvn-run of another user", "g/hvn-run", true, "/hvn-run を使えません：ほかのユーザーのものです。"},
      {"the lock writable by all", "g/hvn-run.lock", false,
       "/hvn-run.lock を使えません：ほかのユーザーも書けるようになっています。"},
      {"the lock of another user", "g/hvn-run.lock", true,
       "/hvn-run.lock を使えません：ほかのユーザーのものです。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = folder.path(c.file);
    fs::perms before = fs::status(file).permissions();
    if (c.chown && (geteuid() != 0 || chown(file.c_str(), 65534, 65534) != 0)) continue;
    if (!c.chown) fs::permissions(file, fs::perms::all);
    RunResult r = gather(folder, {path, "--number", "12"});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.console, HasSubstr(c.why));
    EXPECT_THAT(r.console, HasSubstr(advice));
    EXPECT_THAT(r.console, Not(HasSubstr("=== HVNR100")));
    EXPECT_EQ(listing_in(folder), a);
    if (c.chown) {
      EXPECT_EQ(chown(file.c_str(), geteuid(), getegid()), 0);
    }
    fs::permissions(file, before);
  }
  EXPECT_EQ(gather(folder, {path, "--number", "12"}).status, 0);
}

// On Windows a read-only published file cannot be replaced: found before anything is
// renamed, and nothing published. (On Linux the folder's permission decides, and the
// file is replaced.)
TEST(GatherSafety, ChecksEveryPublishedNameBeforeTheFirstRename) {
  if (!under_wine()) GTEST_SKIP() << "a read-only file is replaced on Linux";
  RunFolder folder;
  const std::string path = folder.path("g");
  const Listing a = published_then_changed(folder);
  fs::permissions(folder.path("g/check.utf-8.txt"), fs::perms::owner_write | fs::perms::group_write |
                  fs::perms::others_write, fs::perm_options::remove);
  RunResult r = gather(folder, {path, "--number", "12"});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.console, HasSubstr("check.utf-8.txt を置き換えられません：許可がありません"));
  EXPECT_THAT(r.console, HasSubstr("何も公開していないので、前回の結果はそのままです\n"));
  EXPECT_EQ(listing_in(folder), a);
  expect_nothing_aside(folder, false);
}

// A program of Windows that holds `file` in `folder` open, without sharing its deletion,
// as a viewer may, for about `seconds`; returned once it holds it (under wine only).
pid_t hold_under_wine(const std::string& folder, const std::string& file, int seconds) {
  const std::string flag = folder + "/held.flag";
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0), dup2(null, 1), dup2(null, 2);
    if (chdir(folder.c_str()) != 0) _exit(127);
    std::string command = "echo held> held.flag & ping -n " + std::to_string(seconds) +
                          " 127.0.0.1 > nul < " + file;
    execlp(program_prefix().c_str(), program_prefix().c_str(), "cmd", "/c", command.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  for (int i = 0; i < 600 && !fs::exists(flag); ++i) usleep(100000);
  sleep(2);  // the redirection opens the file right after the flag is written
  fs::remove(flag);
  return pid;
}

// A published file that another program holds without sharing its deletion cannot be
// replaced: found before anything is renamed, and nothing published.
TEST(GatherSafety, PublishesNothingWhileAPublishedFileIsHeld) {
  if (!under_wine()) GTEST_SKIP() << "Linux lets a file held open be replaced";
  RunFolder folder;
  const std::string path = folder.path("g");
  const Listing a = published_then_changed(folder);
  pid_t holder = hold_under_wine(path, "check.utf-8.txt", 20);
  RunResult r = gather(folder, {path, "--number", "12"});
  int ended;
  waitpid(holder, &ended, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.console, HasSubstr("check.utf-8.txt を置き換えられません："));
  EXPECT_THAT(r.console, HasSubstr("何も公開していないので、前回の結果はそのままです\n"));
  EXPECT_EQ(listing_in(folder), a);
  expect_nothing_aside(folder, false);
  EXPECT_EQ(gather(folder, {path, "--number", "12"}).status, 0);  // once it is let go
  EXPECT_NE(listing_in(folder), a);
}

long long now_microseconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// On Windows a path has a limit: a gathering folder too deep for the run is refused,
// by how much, before anything is made in it.
TEST(GatherWindows, RefusesAFolderTooDeepBeforeAnythingIsMade) {
  if (!under_wine()) GTEST_SKIP() << "the limit on a path is Windows'";
  RunFolder folder;
  std::string name = "g";
  while (("Z:" + folder.path(name)).size() < 240) name += "/" + std::string(60, 'd');
  put_sample(folder, name);
  // The longest path the run uses inside it: hvn-run\.aside- and sixteen digits.
  std::size_t excess = ("Z:" + folder.path(name)).size() + 1 + 31 - 259;
  RunResult r = gather(folder, {folder.path(name), "--number", "12"});
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.console, HasSubstr(" のパスが長すぎます：あと " + std::to_string(excess) + " 文字短く"));
  EXPECT_FALSE(folder.exists(name + "/hvn-run"));
  EXPECT_FALSE(folder.exists(name + "/hvn-run.lock"));
}

// A process of its own group, killed with all it started.
class Started {
 public:
  Started(const std::string& folder, const std::vector<std::string>& argv) {
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      int null = open("/dev/null", O_RDWR);
      if (null < 0 || chdir(folder.c_str()) != 0) _exit(127);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    setpgid(pid_, pid_);
  }
  // Whether it has ended, on its own or killed (then reaped here).
  bool ended() {
    int status;
    if (ended_) return true;
    return ended_ = waitpid(pid_, &status, WNOHANG) == pid_;
  }
  // Kills the process alone, and reaps it.
  void kill_alone() {
    if (ended()) return;
    kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
    ended_ = true;
  }
  // Kills the process alone and waits for it; true if it had ended on its own. With
  // `orphans_end`, whatever it started must end with it: no process of its group is left
  // a moment later. Then the group is killed, whatever is left of it.
  bool kill_all(bool orphans_end) {
    bool ended_before = ended();
    kill_alone();
    if (orphans_end) {
      long long deadline = now_microseconds() + 2000000;
      while (group_runs() && now_microseconds() < deadline) usleep(1000);
      EXPECT_FALSE(group_runs()) << "a program outlived the run that started it";
    }
    kill(-pid_, SIGKILL);
    return ended_before;
  }

 private:
  // Whether a process of the group still runs: one that has ended but waits to be
  // reaped (a zombie, which the system's first process may keep) runs no more.
  bool group_runs() const {
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::string stat = read_file(entry.path().string() + "/stat");
      std::size_t after_name = stat.rfind(')');
      if (after_name == std::string::npos) continue;
      char state = 0;
      int parent = 0, group = 0;
      if (std::sscanf(stat.c_str() + after_name + 1, " %c %d %d", &state, &parent, &group) == 3 &&
          group == pid_ && state != 'Z')
        return true;
    }
    return false;
  }

  pid_t pid_;
  bool ended_ = false;
};

// hvn_gather beside stand-ins for the programs: HVNR100 is the shell script `hvnr100`;
// the others fail at once. Returns the folder that holds them.
std::string stand_in_programs(const RunFolder& folder, const std::string& hvnr100) {
  folder.make_dir("bin");
  fs::copy_file(bin_folder() + "/hvn_gather", folder.path("bin/hvn_gather"));
  for (const char* name : {"HVNR100", "HVNR200", "HVNR300", "hvn_check"}) {
    folder.put(std::string("bin/") + name,
               "#!/bin/sh\n" + (std::string(name) == "HVNR100" ? hvnr100 : "exit 1\n"));
    fs::permissions(folder.path(std::string("bin/") + name), fs::perms::owner_all);
  }
  return folder.path("bin");
}

// What reaches a program: the three standard streams and no other descriptor, not even
// one its caller left open without close-on-exec; and a program still running when
// hvn_gather is killed ends with it.
TEST(GatherSafety, ItsProgramsGetTheStandardStreamsAloneAndEndWithIt) {
  if (under_wine()) GTEST_SKIP() << "the stand-ins are shell scripts";
  RunFolder folder;
  put_sample(folder);
  std::string bin = stand_in_programs(
      folder, "for f in /proc/$$/fd/*; do readlink \"$f\"; done >../../descriptors\n"
              "echo started >../../started\nexec sleep 30\n");
  folder.put("planted", "");
  int planted = open(folder.path("planted").c_str(), O_RDONLY);  // inherited: no O_CLOEXEC
  ASSERT_GE(planted, 0);
  Started started(folder.path(""), {bin + "/hvn_gather", folder.path("g"), "--number", "12"});
  close(planted);
  long long deadline = now_microseconds() + 10000000;
  while (!folder.exists("g/started") && now_microseconds() < deadline) usleep(2000);
  ASSERT_TRUE(folder.exists("g/started"));
  started.kill_all(true);
  std::string descriptors = folder.get("g/descriptors");
  EXPECT_THAT(descriptors, Not(HasSubstr("planted"))) << descriptors;
  EXPECT_THAT(descriptors, HasSubstr("pipe:")) << descriptors;
}

// Killed at random moments (a fixed seed, a bounded number of rounds) while it tallies
// one of two gatherings: the programs it runs end with it (on Linux; wine's own processes
// share the group); whenever no journal is left, the three published files are one run's;
// the next start completes what the journal names; no aside file stays.
TEST(GatherSafety, LeavesOneRunsListingHoweverItIsKilled) {
  RunFolder folder;
  put_sample(folder);
  std::string senku_b = sample("senku.log");
  senku_b.erase(senku_b.find("00463/00450"));  // the last post goes
  const std::string path = folder.path("g");
  std::vector<std::string> argv;
  if (under_wine()) argv.push_back(program_prefix());
  argv.insert(argv.end(), {bin_folder() + "/" + program_file("hvn_gather"), path, "--number", "12"});

  long long start = now_microseconds();
  ASSERT_EQ(gather(folder, {path, "--number", "12"}).status, 0);
  long long duration = now_microseconds() - start;
  Listing a = listing_in(folder);
  folder.put("g/senku.log", senku_b);
  ASSERT_EQ(gather(folder, {path, "--number", "12"}).status, 0);
  Listing b = listing_in(folder);
  ASSERT_NE(a, b);

  std::uint64_t seed = 20240614;
  const int rounds = under_wine() ? 6 : 24;
  int journals = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    folder.put("g/senku.log", round % 2 == 0 ? sample("senku.log") : senku_b);
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    long long delay = static_cast<long long>((seed >> 33) % static_cast<std::uint64_t>(duration));
    Started started(folder.path(""), argv);
    usleep(static_cast<useconds_t>(delay));
    started.kill_all(!under_wine());
    bool journal = folder.exists("g/hvn-run/publication");
    journals += journal;
    if (!journal) {
      Listing now = listing_in(folder);
      EXPECT_TRUE(now == a || now == b) << "a listing of two runs after a kill at " << delay << " µs";
    }
  }
  RunResult last = gather(folder, {path, "--number", "12"});
  EXPECT_EQ(last.status, 0) << last.console;
  EXPECT_EQ(listing_in(folder), rounds % 2 == 0 ? b : a);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"check.html", "check.utf-8.txt", "hvn-run", "hvn-run.lock", "kaiku.log",
                                             "kekka.txt", "kekka.utf-8.txt", "runlog.HVNR100.utf-8.txt",
                                             "runlog.HVNR200.utf-8.txt", "runlog.HVNR300.utf-8.txt",
                                             "senku.log"}));
  for (const auto& entry : fs::directory_iterator(path + "/hvn-run"))
    EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr(".aside"))) << entry.path();
  std::printf("kills that left a journal: %d of %d\n", journals, rounds);
}

// The processes whose command line holds `mark` and `program`, but those that have ended
// and wait to be reaped. A program's command line names its own folder: under wine as
// Windows writes it ("Z:\\tmp\\...\\HVNR100.exe"), once wine has loaded the program.
// A process still in wine's loader (its command line "/usr/lib/wine/wine64 Z:\\..."), which
// has run nothing of the program yet, is counted in `loading` instead: wine may leave one
// so when its parent is killed at that moment, where Windows creates a process whole.
std::vector<pid_t> running(const std::string& mark, std::string_view program,
                           int* loading = nullptr) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::string line = read_file(entry.path().string() + "/cmdline");
    std::string stat = read_file(entry.path().string() + "/stat");
    std::size_t after_name = stat.rfind(')');
    if (after_name == std::string::npos || after_name + 2 >= stat.size() ||
        stat[after_name + 2] == 'Z')
      continue;
    if (line.find(mark) == std::string::npos || line.find(program) == std::string::npos) continue;
    std::string first = fs::path(line.substr(0, line.find('\0'))).filename().string();
    if (under_wine() && loading != nullptr && first.starts_with("wine")) {
      ++*loading;
      continue;
    }
    found.push_back(std::atoi(entry.path().filename().c_str()));
  }
  return found;
}

// Killed around the start of each program, a moment before it shows, as it shows and just
// after: hvn_gather leaves no program running (on Windows, each is born in the job that
// ends it with hvn_gather; on Linux, a parent-death signal ends it).
TEST(GatherSafety, LeavesNoProgramWhenKilledAroundEachStart) {
  RunFolder folder;
  put_sample(folder);
  // The programs in a folder of this test's own, which their command lines name.
  const std::string mark =
      fs::path(folder.path("")).parent_path().parent_path().filename().string();
  folder.make_dir("bin");
  for (const char* program : {"hvn_gather", "HVNR100", "HVNR200", "HVNR300", "hvn_check"})
    fs::copy_file(bin_folder() + "/" + program_file(program),
                  folder.path("bin/" + program_file(program)));
  fs::copy_file(bin_folder() + "/" + library_file(), folder.path("bin/" + library_file()));
  std::vector<std::string> argv;
  if (under_wine()) argv.push_back(program_prefix());
  argv.insert(argv.end(), {folder.path("bin/" + program_file("hvn_gather")), folder.path("g"),
                           "--number", "12"});
  // Each program, and what shows that the one before it has ended.
  const std::pair<const char*, const char*> programs[] = {
      {"HVNR100", ""},
      {"HVNR200", "g/runlog.HVNR100.utf-8.txt"},
      {"hvn_check", "g/runlog.HVNR200.utf-8.txt"},
      {"HVNR300", "g/hvn-run/check.html"}};
  int kills = 0, seen = 0, loaders = 0;
  for (const auto& [program, before] : programs) {
    for (int after_us : {-1, 0, 500, 2000, 10000}) {
      SCOPED_TRACE(std::string(program) + ", killed " +
                   (after_us < 0 ? "as the one before ends"
                                 : std::to_string(after_us) + " µs after it shows"));
      Started started(folder.path(""), argv);
      long long deadline = now_microseconds() + 120000000;
      bool shown = false;
      while (now_microseconds() < deadline && !started.ended()) {
        if (after_us < 0 && *before != '\0' && folder.exists(before)) break;
        if ((shown = !running(mark, program).empty())) break;
        usleep(200);
      }
      if (shown && after_us > 0) usleep(static_cast<useconds_t>(after_us));
      seen += shown;
      ++kills;
      started.kill_alone();
      long long settle = now_microseconds() + 20000000;
      std::vector<pid_t> left;
      int loading = 0;
      while (!((left = running(mark, "", &(loading = 0))).empty() && loading == 0) &&
             now_microseconds() < settle)
        usleep(10000);
      loaders += loading > 0;
      for (pid_t pid : left) {
        ADD_FAILURE() << "a program outlived the run that started it: "
                      << read_file("/proc/" + std::to_string(pid) + "/cmdline");
        kill(pid, SIGKILL);
      }
      for (pid_t pid : running(mark, "")) kill(pid, SIGKILL);  // wine's loaders, if any
      started.kill_all(false);
      for (const auto& shows : programs)
        if (*shows.second != '\0') folder.remove(shows.second);
    }
  }
  EXPECT_GT(seen, 0);
  std::printf("kills as a program showed: %d of %d; wine's loader left: %d\n", seen, kills,
              loaders);
}

// On file systems of every size from too small for anything to enough for all: a run
// either publishes all, or stops saying which file it could not write and why, with the
// earlier listing whole; it never leaves a copy half written.
TEST(GatherSafety, ReportsEveryFileItCannotWriteOnAFullDisk) {
  if (under_wine()) GTEST_SKIP() << "wine runs in no mount namespace of its own";
  if (std::system("unshare -rm sh -c 'mount -t tmpfs -o size=8k none /tmp' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no mount namespace to mount a small file system in";
  RunFolder folder;
  put_sample(folder, "posts");
  folder.make_dir("results");
  const Listing earlier{"earlier listing\n", "earlier in UTF-8\n", "earlier report\n",
                        "earlier page\n"};
  int published = 0, stopped = 0;
  for (int kib = 24; kib <= 232; kib += 8) {
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    std::string result = "results/" + std::to_string(kib);
    // The gathering folder on a file system of `kib`: the earlier listing and the posts,
    // then the run; what it left is copied out before the namespace goes.
    std::string script =
        "set -e; mount -t tmpfs -o size=" + std::to_string(kib) + "k none mnt; cd mnt; "
        "printf 'earlier listing\\n' >kekka.txt; printf 'earlier in UTF-8\\n' >kekka.utf-8.txt; "
        "printf 'earlier report\\n' >check.utf-8.txt; printf 'earlier page\\n' >check.html; cp ../posts/kaiku.log ../posts/senku.log . || true; "
        "set +e; \"$0\" \"$PWD\" --number 12 >../" + result + ".console 2>&1; echo $? >../" + result +
        ".status; cp -r . ../" + result;
    folder.make_dir("mnt");
    RunResult r = folder.run("unshare", "", {"-rm", "sh", "-c", script, bin_folder() + "/hvn_gather"});
    ASSERT_EQ(r.status, 0) << r.console;
    std::string console = folder.get(result + ".console");
    int status = std::atoi(folder.get(result + ".status").c_str());
    Listing left = listing_in(folder, result);
    if (status == 0) {
      ++published;
      EXPECT_EQ(left, sample_listing()) << console;
    } else {
      ++stopped;
      // Its own report, or the stopped program's with hvn_gather's word on it.
      bool told = console.find("を書けません：ディスクがいっぱいです") != std::string::npos ||
                  console.find("を写せません：ディスクがいっぱいです") != std::string::npos ||
                  console.find("が異常終了しました") != std::string::npos ||
                  console.find("ディスクの空きが足りません：") != std::string::npos;
      EXPECT_TRUE(told) << console;
      EXPECT_TRUE(left == earlier || left == sample_listing()) << console;
    }
    if (status == 2) {
      EXPECT_THAT(console, Not(HasSubstr("=== HVNR100"))) << console;
    }
    std::printf("%d KiB: %d\n", kib, status);
  }
  EXPECT_GT(published, 0);
  EXPECT_GT(stopped, 0);
}

// Runs `script` (sh) in a mount namespace of its own, as root of a user namespace, with
// the gathering folder's parent as its working folder and hvn_gather as "$0"; false when
// the system gives no such namespace.
bool run_unshared(const RunFolder& folder, const std::string& script, RunResult& r) {
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0) return false;
  r = folder.run("unshare", "", {"-rm", "sh", "-c", script, bin_folder() + "/hvn_gather"});
  return true;
}

// A gathering folder that cannot be written in (a read-only disk) is said as it is, once,
// before any post is read.
TEST(GatherSafety, SaysAFolderItCannotWriteInAsItIs) {
  if (under_wine()) GTEST_SKIP() << "wine runs in no mount namespace of its own";
  RunFolder folder;
  put_sample(folder);
  RunResult r;
  if (!run_unshared(folder, "mount --bind g g && mount -o remount,bind,ro g && exec \"$0\" g --number 12", r))
    GTEST_SKIP() << "no mount namespace to mount a read-only folder in";
  EXPECT_EQ(r.status, 2) << r.console;
  EXPECT_EQ(r.console, "hvn_gather: 句会フォルダ g に書けません：許可がありません（読み取り専用か、" +
                           std::string("ほかのプログラムが使っています）。何も実行していません\n"));
}

// A post that neither UTF-8 nor Shift-JIS takes is refused as soon as that is seen: a file
// of 2 GiB that begins with bytes neither takes (sparse, on a disk of 1 MiB) is read and
// copied no further. (NULs alone would not do: a NUL is a control character to both.)
TEST(GatherSafety, RefusesAPostOfNoTextWithoutReadingItWhole) {
  if (under_wine()) GTEST_SKIP() << "wine runs in no mount namespace of its own";
  RunFolder folder;
  folder.make_dir("mnt");
  folder.put("senku.log", sample("senku.log"));
  RunResult r;
  std::string script = "mount -t tmpfs -o size=1m none mnt && cp senku.log mnt/ && "
                       "printf '\\200\\200\\377\\377' >mnt/kaiku.log && "
                       "truncate -s 2G mnt/kaiku.log && exec \"$0\" mnt --number 12";
  if (!run_unshared(folder, script, r)) GTEST_SKIP() << "no mount namespace to mount a small disk in";
  EXPECT_EQ(r.status, 2) << r.console;
  EXPECT_THAT(r.console, HasSubstr("hvn_gather: kaiku.log は"));
  EXPECT_THAT(r.console, HasSubstr("：UTF-8 で保存し直してください"));
  EXPECT_THAT(r.console, Not(HasSubstr("写せません")));
}

// Before anything runs, a disk with less room than the run needs is said, with both
// figures; nothing is run and the earlier listing stays.
TEST(GatherSafety, SaysUpFrontWhenTheDiskHasLessRoomThanTheRunNeeds) {
  if (under_wine()) GTEST_SKIP() << "wine runs in no mount namespace of its own";
  RunFolder folder;
  folder.make_dir("mnt");
  folder.put("kaiku.log", sample("kaiku.log"));
  // Chatter that the tally passes over: 300 KiB of posts, beside an earlier set of 1 MB,
  // on a disk of 2 MiB.
  std::string senku = as_utf8(sample("senku.log"));
  while (senku.size() < 300 * 1024) senku += "ありがとうございます。今回もよろしくお願いします。\n";
  folder.put("senku.log", senku);
  RunResult r;
  std::string script = "mount -t tmpfs -o size=2m none mnt && cp kaiku.log senku.log mnt/ && "
                       "printf 'earlier listing' >mnt/kekka.txt && head -c 1000000 /dev/zero >mnt/check.html && "
                       "\"$0\" mnt --number 12; echo \"status $?\"; cat mnt/kekka.txt";
  if (!run_unshared(folder, script, r)) GTEST_SKIP() << "no mount namespace to mount a small disk in";
  EXPECT_THAT(r.console, HasSubstr("hvn_gather: ディスクの空きが足りません：この実行には句会フォルダ mnt の"
                                   "ディスクに約 "));
  EXPECT_THAT(r.console, HasSubstr(" KB です。空きを作ってから、もう一度実行してください。何も実行していないので、"
                                   "前回の結果はそのままです\nstatus 2\nearlier listing"));
  EXPECT_THAT(r.console, Not(HasSubstr("===")));
}

// SIGCHLD ignored by whoever starts hvn_gather: the status of each program is read all the
// same, and a program that ends abnormally stops the run.
TEST(GatherSafety, ReadsEachProgramsStatusWhateverSignalsItWasStartedWith) {
  if (under_wine()) GTEST_SKIP() << "the signals of Linux";
  RunFolder folder;
  put_sample(folder);
  std::string many = "-----\n";
  for (int i = 1; i <= 1000; ++i) many += "verse " + std::to_string(i) + "\n";
  folder.put("g/kaiku.log", many);
  // bash passes an ignored SIGCHLD on to what it runs (dash keeps its own).
  RunResult r = folder.run("bash", "", {"-c", "trap '' CHLD PIPE; exec \"$0\" \"$@\"",
                                      bin_folder() + "/hvn_gather", folder.path("g"), "--number", "12"});
  EXPECT_EQ(r.status, 1) << r.console;
  EXPECT_THAT(r.console, HasSubstr("hvn_gather: HVNR100 が異常終了しました（終了状態 1）："));
  EXPECT_THAT(r.console, Not(HasSubstr("=== HVNR200")));
}

// Another user of the organiser's group, in a gathering folder the group may write in
// (2775): each time anything in it changes, it renames the organiser's hvn-run/ away and
// puts a folder of its own in its place, open to all, with links to the organiser's file
// elsewhere where the programs write, and a link to a folder elsewhere, or a pipe, where
// the verse file goes. Runs until killed.
[[noreturn]] void race_as_co_user(const std::string& gathering, const std::string& outside,
                                  int ready) {
  umask(0);
  int events = inotify_init1(IN_CLOEXEC);
  inotify_add_watch(events, gathering.c_str(),
                    IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CLOSE_WRITE |
                        IN_ATTRIB);
  ssize_t told = write(ready, "r", 1);
  close(ready);
  if (told != 1) _exit(1);
  const std::string run = gathering + "/hvn-run", precious = outside + "/precious.txt";
  char buffer[4096];
  for (long n = 0; read(events, buffer, sizeof buffer) > 0; ++n) {
    struct stat info;
    if (lstat(run.c_str(), &info) != 0 || info.st_uid == getuid()) continue;
    // A step that the organiser's run has made fail is no matter: the next event tries again.
    bool planted = rename(run.c_str(), (gathering + "/stolen-" + std::to_string(n)).c_str()) == 0 &&
                   mkdir(run.c_str(), 0777) == 0;
    for (const char* file : {"/runlog.txt", "/kekka.txt", "/check.txt", "/kaiku.log"})
      planted = planted && symlink(precious.c_str(), (run + file).c_str()) == 0;
    planted = planted && mkdir((run + "/work").c_str(), 0777) == 0;
    if (n % 2 == 0)
      planted = planted && symlink(outside.c_str(), (run + "/data").c_str()) == 0;
    else
      planted = planted && mkdir((run + "/data").c_str(), 0777) == 0 &&
                mkfifo((run + "/data/kaiku.dat").c_str(), 0666) == 0;
    static_cast<void>(planted);
  }
  _exit(0);
}

// Switches this process to a user of a group, as the organiser or a co-user of a shared
// folder is; false when the system lets no process become one.
bool become(uid_t user, gid_t group) {
  return setgroups(1, &group) == 0 && setgid(group) == 0 && setuid(user) == 0;
}

// The co-user's race in a folder of the organiser's group: whatever it wins, nothing
// outside FOLDER changes, the run never hangs on what was planted, and no file of the
// run lands in a folder of the co-user's.
TEST(GatherSafety, ACoUserRacingEveryChangeOfASharedFolderChangesNothingOutsideIt) {
  if (under_wine()) GTEST_SKIP() << "the users and groups of Linux";
  if (geteuid() != 0) GTEST_SKIP() << "two users of one group are made as root";
  const uid_t organiser = 61001, co_user = 61002;
  const gid_t group = 61000;
  RunFolder folder;
  put_gathering(folder, {"00001", "00002"});
  folder.make_dir("outside");
  folder.put("outside/precious.txt", "the organiser's own\n");
  for (const char* path : {"..", ""}) ASSERT_EQ(chmod(folder.path(path).c_str(), 0755), 0);
  for (const char* path : {"g", "g/kaiku.log", "g/senku.log", "outside", "outside/precious.txt"})
    ASSERT_EQ(chown(folder.path(path).c_str(), organiser, group), 0);
  ASSERT_EQ(chmod(folder.path("g").c_str(), 02775), 0);

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t racer = fork();
  if (racer == 0) {
    close(ready[0]);
    if (!become(co_user, group)) _exit(1);
    race_as_co_user(folder.path("g"), folder.path("outside"), ready[1]);
  }
  close(ready[1]);
  char byte;
  bool racing = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  if (!racing) {
    kill(racer, SIGKILL);
    waitpid(racer, nullptr, 0);
    GTEST_SKIP() << "the system lets no process become another user";
  }

  const int rounds = 300;
  int refused = 0;
  for (int round = 0; round < rounds && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    pid_t run = fork();
    if (run == 0) {
      int out = open(folder.path("console").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || !become(organiser, group)) _exit(126);
      dup2(out, 1);
      dup2(out, 2);
      execl((bin_folder() + "/hvn_gather").c_str(), "hvn_gather", folder.path("g").c_str(),
            "--number", "8", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    long long deadline = now_microseconds() + 30000000;
    while (waitpid(run, &status, WNOHANG) == 0 && now_microseconds() < deadline) usleep(2000);
    if (now_microseconds() >= deadline) {
      kill(run, SIGKILL);
      waitpid(run, &status, 0);
      ADD_FAILURE() << "the run hung: " << folder.get("console");
    }
    std::string console = folder.get("console");
    ASSERT_TRUE(WIFEXITED(status)) << console;
    int ended = WEXITSTATUS(status);
    EXPECT_TRUE(ended == 0 || ended == 2) << console;
    if (ended == 2) {
      ++refused;
      EXPECT_THAT(console, HasSubstr("/hvn-run を")) << console;
    }
    EXPECT_EQ(folder.get("outside/precious.txt"), "the organiser's own\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path("outside")),
                            fs::directory_iterator()),
              1);
    // Whatever the co-user owns holds nothing of the run's. (The co-user may still be
    // planting: what goes meanwhile is passed over.)
    std::error_code changing;
    for (fs::recursive_directory_iterator entry(folder.path("g"), changing), end;
         !changing && entry != end; entry.increment(changing)) {
      struct stat info, in;
      if (lstat(entry->path().c_str(), &info) == 0 && info.st_uid == organiser &&
          lstat(entry->path().parent_path().c_str(), &in) == 0 && in.st_uid == co_user)
        ADD_FAILURE() << entry->path() << " is the run's, in a folder of the co-user's";
    }
    // The next round makes hvn-run/ anew, for the co-user to race again.
    for (const auto& entry : fs::directory_iterator(folder.path("g"))) {
      std::string name = entry.path().filename().string();
      if (name == "hvn-run" || name.starts_with("stolen-")) fs::remove_all(entry.path(), changing);
    }
  }
  kill(racer, SIGKILL);
  waitpid(racer, nullptr, 0);
  std::printf("rounds in which the run refused a folder the co-user put in place: %d of %d\n",
              refused, rounds);
}

// The Windows habit of a folder whose name the system's code page cannot write (句会 on
// a Windows not set to Japanese, as wine is here): the programs load HVNL01 from beside
// themselves all the same, and show its path in code page 932 when it is missing.
TEST(GatherWindows, RunsFromAFolderWithAJapaneseName) {
  RunFolder folder;
  put_sample(folder);
  const std::string bin = folder.path("句会/bin");
  folder.make_dir("句会/bin");
  for (const char* program : {"hvn_gather", "HVNR100", "HVNR200", "HVNR300", "hvn_check"})
    fs::copy_file(bin_folder() + "/" + program_file(program), bin + "/" + program_file(program));
  fs::copy_file(bin_folder() + "/" + library_file(), bin + "/" + library_file());
  RunResult r = folder.program("hvn_gather", "", bin, {folder.path("g"), "--number", "12"});
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(listing_in(folder), sample_listing());

  fs::remove(bin + "/" + library_file());
  folder.make_dir("g/data");
  RunResult lost = folder.program("HVNR100", "\n", bin);
  std::string path = bin + "/" + library_file();
  if (under_wine()) {
    for (char& c : path) c = c == '/' ? '\\' : c;
    path = as_shift_jis("Z:" + path);
  }
  EXPECT_THAT(lost.console, HasSubstr("MODULE HVNL01 NOT FOUND: " + path + "\n")) << hex(lost.console);
  EXPECT_EQ(lost.status, 1);
}

// The zip a Windows organiser unpacks and uses as it is, tried as one would: unpacked
// into a folder with a Japanese name, hvn_gather.exe run on its sample.
// Double-clicked, hvn_gather.exe has a console window of its own and no folder: it says to
// drop the gathering folder onto it, and waits for Enter before the window closes. Wine
// gives a program started on a terminal a console of its own, as Windows gives one
// double-clicked.
TEST(GatherWindows, DoubleClickedSaysToDropTheFolderAndWaitsForEnter) {
  if (!under_wine()) GTEST_SKIP() << "a console window of its own is Windows': tried under wine";
  RunFolder folder;
  scripts::Terminal terminal({program_prefix(), bin_folder() + "/" + program_file("hvn_gather")},
                             folder.path(""), {});
  // Wine's console wraps long lines: the message is found by its start.
  ASSERT_TRUE(terminal.wait_for("hvn_gather: 集計する句会フォルダ（kaiku.log と senku.log を置いた"))
      << terminal.shown();
  ASSERT_TRUE(terminal.wait_for("Enter キーを押すと閉じます：")) << terminal.shown();
  EXPECT_THAT(terminal.shown(), Not(HasSubstr("使い方")));
  // Wine's console drops what is typed before it starts to read: a moment, then Enter.
  sleep(2);
  terminal.type("\r");
  EXPECT_EQ(terminal.wait_exit(), 2) << terminal.shown();
}

TEST(GatherWindows, PackageRunsItsSampleAsTheLinuxBuildDoes) {
  const char* package = std::getenv("HVN_PACKAGE");
  if (package == nullptr || !under_wine())
    GTEST_SKIP() << "the Windows package is tried under wine (./run-tests sets HVN_PACKAGE)";
  RunFolder folder;
  folder.make_dir("句会の道具");
  RunResult unpacked = folder.run("cmake", "", {"-E", "chdir", folder.path("句会の道具"), "cmake", "-E", "tar", "xf", package});
  ASSERT_EQ(unpacked.status, 0) << unpacked.console;
  fs::path top = *fs::directory_iterator(folder.path("句会の道具"));
  for (const char* file : {"hvn_gather.exe", "HVNR100.exe", "HVNR200.exe", "HVNR300.exe", "HVNL01.dll",
                           "hvn_check.exe", "guide.txt", "check-page.png", "check-page-phone.png",
                           "sample/kaiku.log", "sample/senku.log"})
    EXPECT_TRUE(fs::is_regular_file(top / file)) << file;
  // What the guide points to, as it is.
  for (const char* file : {"expected/kekka.txt", "expected/check.utf-8.txt"})
    EXPECT_EQ(read_file((top / "sample" / file).string()), sample(file)) << file;
  // The guide as doc/ has it, for any Notepad: a byte-order mark and CR LF.
  std::string guide = read_file((top / "guide.txt").string());
  EXPECT_EQ(guide, "\xEF\xBB\xBF" + crlf(read_file(HVN_SOURCE_DIR "/doc/organiser.md")));
  std::string gathering = (top / "sample").string();
  RunResult r = folder.program("hvn_gather", "", top.string(), {gathering, "--number", "12"});
  EXPECT_EQ(r.status, 0) << r.console;
  std::string relative = fs::relative(gathering, folder.path("")).string();
  EXPECT_EQ(folder.get(relative + "/kekka.txt"), sample("expected/kekka.txt"));
  EXPECT_EQ(folder.get(relative + "/check.utf-8.txt"), sample("expected/check.utf-8.txt"));
  EXPECT_EQ(folder.get(relative + "/check.html"), sample("expected/check.html"));
}

}  // namespace
}  // namespace hvn::gather
