// The check report driven in-process on gatherings of each situation it explains, in
// both log orders, and held against the tally files HVNR200 itself writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "check/hvn_check.h"
#include "selection/tests/gathering.h"
#include "text/conversion.h"

namespace hvn::check {
namespace {

using namespace test;  // RunFolder, hex, padded ...: the helpers every test uses
using hvnr200::verse_file;
using hvnr200::verse_list_post;
using hvnr200::numbered_verses;
using hvnr200::kMsg31;
using hvnr200::selector_names;

using check::Item;
using check::Report;
using check::Selection;

// Verse numbers in the selection lines and in the expected report lines are 1-based positions in
// this list. Each situation writes these seven verses both as the list post and as the verse file.
const std::vector<std::string> kVerses = {
    "花火果て　川面に残る　月ひとつ",  // 1
    "風鈴の　音ひとつ鳴り　昼寝の子",  // 2
    "校庭の　桜の下に　忘れ傘",        // 3
    "雪だるま　夜のあいだに　傾きぬ",  // 4
    "年の瀬や　商店街の　鐘の音",      // 5
    "柿ひとつ　残して空の　高さかな",  // 6
    "手袋の　片方だけが　塀の上",      // 7
};

// Selection lines of verses `first` to `last`, as a selector copies them.
std::string verse_lines(std::size_t first, std::size_t last) {
  // `first` and `last` are 1-based and inclusive, so verse_lines(1, 5) gives five lines and
  // verse_lines(3, 7) ends with the last verse. A `last` past seven would read outside kVerses.
  std::string out;
  for (std::size_t v = first; v <= last; ++v) out += kVerses[v - 1] + "\n";
  return out;
}

// Joins the lines with newlines and converts them to UTF-8 so that a failure message can be read.
// The report lines themselves stay Shift-JIS, like the literals they are compared with.
std::string utf8(const std::vector<std::string>& lines) {
  std::string shift_jis, out;
  for (const std::string& line : lines) shift_jis += line + "\n";
  text::to_utf8(shift_jis, out);
  return out;
}

// The check run in-process, its programs working in the gathering folder's work/.
Report checked(const RunFolder& folder, char order) {
  // Every situation here should run to the end, so any stop fails the test. The report is still
  // returned, so the line checks run and show what was reached.
  Report report;
  check::check_posts(folder.path(""), order, report);
  EXPECT_TRUE(report.stopped.empty());
  return report;
}

// True when `expected` stand in `lines`, whole lines, in this order.
bool in_order(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
  // Each search starts at the line matched last, not after it. Equal expected lines can therefore
  // match one report line: {"A", "A"} is found in {"A"}. Lines not in `expected` may stand between
  // the matches.
  auto at = lines.begin();
  for (const std::string& line : expected) {
    at = std::find(at, lines.end(), line);
    if (at == lines.end()) return false;
  }
  return true;
}

// Pins the bytes of the source literals. Every expected line is compared byte for byte with
// Shift-JIS report lines, so a source saved in another encoding fails here first.
TEST(CheckReport, LiteralsAreShiftJis) {
  EXPECT_EQ(hex("◎集計　選句者"), "81 9D 8F 57 8C 76 81 40 91 49 8B E5 8E D2");
  EXPECT_EQ(hex("×無効☆※－"), "81 7E 96 B3 8C F8 81 99 81 A6 81 7C");
}

// Each situation as posts oldest first; order 2 reads them newest first. The report must
// hold the lines given for each order, in that order.
struct Situation {
  // `name` labels the trace and `posts` hold whole posts, oldest first. `ascending` lists the
  // lines order 1 must show. An empty `descending` means order 2 is held to `ascending` too.
  const char* name;
  std::vector<std::string> posts;
  std::vector<std::string> ascending, descending;
};

// Six verses stand before 以上, so the check reads five and then names the sixth verse and the 以上
// line as passed over.
const std::string kPassedOverPost = "00103/00100 石蕗　06/03\n石蕗選\n" + verse_lines(1, 6) + "以上\n";
const std::string kWithdrawnPost =  // three errors, then withdrawn by a later post
    "00104/00100 風太　06/04\n風太選\n" + verse_lines(1, 1) + "夏草や\n" + verse_lines(1, 2) +
    "以上\n";
// A complete five-verse selection by another selector. It serves as the following post, or as the
// neighbour of a withdrawn one.
const std::string kOtherPost = "00105/00100 千鳥　06/05\n千鳥選\n" + verse_lines(1, 5) + "以上\n";
// Same selector as kWithdrawnPost, with its header pointing at post 00104. Verses 3 to 7 give a
// valid five.
const std::string kLaterPost = "00106/00104 風太　06/06\n風太選\n" + verse_lines(3, 7) + "以上\n";

TEST(CheckReport, ExplainsEachSituation) {
  const Situation kSituations[] = {
      {"a start that does not end in 選 is named",
       {"00101/00100 夕凪　06/01\nこんにちは。\n夕凪の選です。\n" + verse_lines(1, 5) + "以上\n"},
       {"1  ■00101/00100 夕凪　06/01",
        "     －選句なし",
        "     ※選句開始の行がありません。「選」を含む行：",
        "3      夕凪の選です。",
        "集計：選句者 0名、選句 0句",
        "エラー・警告はありません"},
       {}},

      {"a chatter line ending in 選 takes the post; the real start is no verse",
       {"00102/00100 kenta　06/02\n悩んだ末の選\nkenta選\n" + verse_lines(1, 5) + "以上\n"},
       {"1  ■00102/00100 kenta　06/02",
        "2    ◎集計　選句者 悩んだ末の",
        "     ※選句者名「悩んだ末の」が見出しにありません",
        "1      00102/00100 kenta　06/02",
        "     ★開句にこの句はありません",
        "3      kenta選",
        "4        1番 花火果て　川面に残る　月ひとつ",
        "エラー・警告 1ヶ所：集計した発言に 1ヶ所、無効の発言に 0ヶ所"},
       {}},

      {"a name with words before it is not the header's",
       {"00102/00100 石蕗　06/02\n以下、石蕗の選\n" + verse_lines(1, 5) + "以上\n"},
       {"2    ◎集計　選句者 以下、石蕗の",
        "     ※選句者名「以下、石蕗の」が見出しにありません"},
       {}},

      {"a name found in the header, spaces aside, gives no note",
       {"00102/00100 石 蕗　06/02\n石蕗 選\n" + verse_lines(1, 5) + "以上\n",
        "00103/00100 青葉\n青葉選句\n" + verse_lines(1, 5) + "以上\n"},
       {" 2    ◎集計　選句者 石蕗", "10    ◎集計　選句者 青葉", "エラー・警告はありません"},
       {" 2    ◎集計　選句者 青葉", "10    ◎集計　選句者 石蕗", "エラー・警告はありません"}},

      {"a trail byte before I is no 選",  // ｑ is 82 91, I is 49
       {"00101/00100 夕凪　06/01\nｑIの話です。\n"},
       {"     －選句なし", "エラー・警告はありません"},
       {}},

      {"a sixth verse before 以上: the lines passed over are named",
       {kPassedOverPost},
       {"2    ◎集計　選句者 石蕗",
        "7        5番 年の瀬や　商店街の　鐘の音",
        "     ※５句の後に「以上」がないので、読まなかった行：",
        "8      柿ひとつ　残して空の　高さかな",
        "9      以上",
        "エラー・警告はありません"},
       {}},

      {"the next post before 以上, short of five",
       {"00103/00100 石蕗　06/03\n石蕗選\n" + verse_lines(1, 2), kOtherPost},
       {" 2    ◎集計　選句者 石蕗",
        " 5    ※「以上」の前に次の発言が始まりました",
        " 5    ★有効選句数が５句でありません（2句）",
        " 5  ■00105/00100 千鳥　06/05"},
       // The input ends in the selection: HVNR200 says nothing.
       {"10    ◎集計　選句者 石蕗",
        "12    ※「以上」の前に senku.log が終わりました（2句）",
        "エラー・警告はありません"}},

      {"errors of a withdrawn post are marked and counted apart",
       {kWithdrawnPost, kOtherPost, kLaterPost},
       {" 1  ■00104/00100 風太　06/04",
        " 2    ×無効　選句者 風太",
        "      ☆選句発言が重複：16行の発言があるので無効です",
        " 3        1番 花火果て　川面に残る　月ひとつ",
        "      ☆開句にこの句はありません",
        " 4      夏草や",
        "      ☆この句はすでに選句しています（1番）",
        " 5      花火果て　川面に残る　月ひとつ",
        " 7    ☆有効選句数が５句でありません（2句）",
        "17    ◎集計　選句者 風太（1行の発言は無効）",
        "エラー・警告 4ヶ所：集計した発言に 0ヶ所、無効の発言に 4ヶ所",
        "（選句発言の重複は、無効になった発言の方に数えます）"},
       // Newest first, the older post is refused unread: its errors are never met.
       {" 2    ◎集計　選句者 風太（17行の発言は無効）",
        "17  ■00104/00100 風太　06/04",
        "18    ×無効　選句者 風太",
        "      ☆選句発言が重複：1行の発言があるので無効です",
        "エラー・警告 1ヶ所：集計した発言に 0ヶ所、無効の発言に 1ヶ所"}},
  };
  // Each situation runs in both orders, each time in a fresh folder, so no file from one run is
  // seen by the next.
  for (const Situation& s : kSituations) {
    for (char order : {'1', '2'}) {
      SCOPED_TRACE(std::string(s.name) + ", order " + order);
      RunFolder folder;
      std::vector<std::string> posts = s.posts;
      // Reversing whole posts, not lines, gives newest first, because each string holds one
      // complete post.
      if (order == '2') std::reverse(posts.begin(), posts.end());
      std::string senku_log;
      for (const std::string& post : posts) senku_log += post;
      // The verse file is put directly rather than made by HVNR100, so the check reads exactly the
      // list built from kVerses.
      folder.put("../kaiku.log", verse_list_post(kVerses));
      folder.put("../data/kaiku.dat", verse_file(kVerses));
      folder.put("../senku.log", senku_log);
      std::vector<std::string> lines = check::render(checked(folder, order));
      // Falls back to `ascending` when a situation reads the same in both orders.
      const std::vector<std::string>& expected =
          order == '2' && !s.descending.empty() ? s.descending : s.ascending;
      EXPECT_TRUE(in_order(lines, expected)) << utf8(lines) << "\nwants, in this order:\n"
                                             << utf8(expected);
    }
  }
}

// The counted selections, oldest post first as the tally files hold them, and their
// flags and points, from the report and from the files HVNR200 wrote.
std::vector<const Selection*> counted_oldest_first(const Report& report) {
  std::vector<const Selection*> counted;
  for (const check::Post& post : report.posts)
    for (const Selection& selection : post.selections)
      if (selection.fate == Selection::kCounted) counted.push_back(&selection);
  // The report keeps posts in the order the log was read. For order 2 the reversal restores oldest
  // first, the order of the flag columns in the tally files.
  if (!report.ascending) std::reverse(counted.begin(), counted.end());
  return counted;
}

// Builds "count:name,name,...", e.g. three counted selectors A, B, C give "003:A,B,C". This is
// compared with what selector_names makes of sensya.dat.
std::string names_in(const Report& report) {
  std::vector<const Selection*> counted = counted_oldest_first(report);
  char count[8];
  std::snprintf(count, sizeof count, "%03zu:", counted.size());
  std::string out = count;
  for (std::size_t p = 0; p < counted.size(); ++p) out += (p == 0 ? "" : ",") + counted[p]->selector;
  return out;
}

// Makes one line per verse: its points as three digits, a space, then one flag per counted
// selector, oldest first. The flag is '1' if that selection chose the verse, e.g. a verse with 2
// points chosen only by the first of three gives "002 100".
std::string tally_in(const Report& report) {
  std::vector<const Selection*> counted = counted_oldest_first(report);
  std::string out;
  for (std::size_t v = 1; v <= report.points.size(); ++v) {
    char points[24];
    std::snprintf(points, sizeof points, "%03zu ", report.points[v - 1]);
    out += points;
    for (const Selection* selection : counted) {
      bool chosen =
          std::any_of(selection->items.begin(), selection->items.end(),
                      [&](const Item& i) { return i.kind == Item::kChosen && i.verse == v; });
      out += chosen ? '1' : '0';
    }
    out += "\n";
  }
  return out;
}

// Reads senku.dat in 162-byte steps and drops a trailing partial record. From each record it takes
// the first three bytes and the next `selectors` bytes, giving the same shape as the report-side
// tally_in.
std::string tally_in(std::string_view senku, std::size_t selectors) {
  std::string out;
  for (std::size_t at = 0; at + 162 <= senku.size(); at += 162)
    out += std::string(senku.substr(at, 3)) + " " + std::string(senku.substr(at + 3, selectors)) + "\n";
  return out;
}

// Sums, over every selection of every post, the items whose counted() is true. These are the
// errors HVNR200 is compared against.
int errors_in(const Report& report) {
  int errors = 0;
  for (const check::Post& post : report.posts)
    for (const Selection& selection : post.selections)
      errors += static_cast<int>(std::count_if(selection.items.begin(), selection.items.end(),
                                               [](const Item& i) { return i.counted(); }));
  return errors;
}

// The errors HVNR200 counted in the posts: its total, less the submitters' check.
int errors_shown(const std::string& console) {
  // Zero when the console shows no total. The two characters after the phrase go to stoi, which
  // skips a leading space, so " 3" and "12" both parse.
  std::size_t at = console.find("エラー・警告が");
  if (at == std::string::npos) return 0;
  int errors = std::stoi(console.substr(at + std::string("エラー・警告が").size(), 2));
  return console.find(kMsg31) == std::string::npos ? errors : errors - 1;
}

TEST(CheckReport, AgreesWithTheTally) {
  struct Gathering {
    std::string kaiku_log, senku_log;
  };
  const std::string verse_list = verse_list_post(kVerses);
  // The first two gatherings mix every post kind in different orders. The third is the shipped
  // sample.
  const Gathering kGatherings[] = {
      {verse_list, kPassedOverPost + kWithdrawnPost + kOtherPost + kLaterPost},
      {verse_list, kLaterPost + kOtherPost + kWithdrawnPost},
      {read_file(HVN_SOURCE_DIR "/examples/sample/kaiku.log"),
       read_file(HVN_SOURCE_DIR "/examples/sample/senku.log")},
  };
  for (const Gathering& g : kGatherings) {
    for (const char* order : {"1", "2"}) {
      SCOPED_TRACE(order);
      RunFolder folder;
      // Only the logs are put here. HVNR100 runs first so that HVNR200 and the check both find the
      // files it writes.
      folder.put("../kaiku.log", g.kaiku_log);
      folder.put("../senku.log", g.senku_log);
      ASSERT_EQ(folder.program("HVNR100", "\n").status, 0);
      // The console input is the order on one line followed by an empty line.
      RunResult run = folder.program("HVNR200", std::string(order) + "\n\n");
      ASSERT_EQ(run.status, 0);
      std::string senku = folder.get("../data/senku.dat"), sensya = folder.get("../data/sensya.dat");

      Report report = checked(folder, order[0]);
      // The first three characters of sensya.dat hold the count of selectors HVNR200 tallied.
      std::size_t selectors = std::stoul(sensya.substr(0, 3));
      EXPECT_EQ(names_in(report), selector_names(sensya));
      EXPECT_EQ(tally_in(report), tally_in(senku, selectors));
      EXPECT_EQ(report.selectors, selectors);
      EXPECT_EQ(errors_in(report), errors_shown(run.console));
    }
  }
}

// A check whose analysis would end abnormally comes back with why, in-process: the
// caller (this test) goes on, and the next check runs as usual.
TEST(CheckReport, ComesBackFromAFatalAnalysis) {
  // Each of the 101 minimal posts names a different selector, enough to make the selector table
  // overflow as the case expects.
  std::string hundred_and_one;
  for (int n = 1; n <= 101; ++n) hundred_and_one += "00001/00000\n選者" + std::to_string(n) + "選\n以上\n";
  struct Case {
    const char* name;
    // An empty string writes an empty file; only "-" leaves the file out.
    std::string kaiku_dat, senku_log;  // "-" for none
    Stop::Kind kind;
    std::string line, path, status;
    std::string kaiku_log = verse_list_post(kVerses);  // "-" for none
  };
  const std::string verses = verse_file(kVerses);
  // The cases cover a missing list post, 301 verses, 101 selectors, a missing senku.log, and a
  // verse file cut off inside a record.
  const Case kCases[] = {
      {"no kaiku.log", verses, "", Stop::kOpen, "IN-FILE OPEN ERROR 35", "../kaiku.log", "35", "-"},
      {"301 verses", verse_file(numbered_verses(301)), "", Stop::kOverflow, "開句テーブル OVER FLOW",
       "", ""},
      {"101 selectors", verses, hundred_and_one, Stop::kOverflow, "選句者テーブル OVER FLOW", "", ""},
      {"no senku.log", verses, "-", Stop::kOpen, "TXT-FILE OPEN ERROR 35", "../senku.log", "35"},
      {"a verse file cut inside a record", verses + "12", "", Stop::kRead, "KAI-FILE READ ERROR 04",
       "../data/kaiku.dat", "04"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    folder.put("../data/kaiku.dat", c.kaiku_dat);
    if (c.senku_log != "-") folder.put("../senku.log", c.senku_log);
    if (c.kaiku_log != "-") folder.put("../kaiku.log", c.kaiku_log);
    Report report;
    // Called directly, not through checked(), because a stop is the expected result here.
    check::check_posts(folder.path(""), '2', report);
    ASSERT_EQ(report.stopped.size(), 1u);
    EXPECT_EQ(report.stopped[0].kind, c.kind);
    EXPECT_EQ(report.stopped[0].line, c.line);
    EXPECT_EQ(report.stopped[0].path, c.path);
    EXPECT_EQ(report.stopped[0].status, c.status);
    // The verse_list flag must be set exactly when the stop names ../kaiku.log.
    EXPECT_EQ(report.stopped[0].verse_list, c.path == "../kaiku.log");
  }
  // A normal check in a new folder after the stopped analyses must still succeed, and its one
  // selector comes from kOtherPost alone.
  RunFolder folder;
  folder.put("../kaiku.log", verse_list_post(kVerses));
  folder.put("../data/kaiku.dat", verse_file(kVerses));
  folder.put("../senku.log", kOtherPost);
  EXPECT_EQ(checked(folder, '1').selectors, 1u);
}

}  // namespace
}  // namespace hvn::check
