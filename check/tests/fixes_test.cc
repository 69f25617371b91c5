// Every fix the check report shows has been tried, and does what it says: each slip the
// report knows a fix for, on a small gathering, in both log orders; each fix shown made
// by hand to the posts, alone and all together, and the real programs run on them; a fix
// that would lose verses never shown. Then hvn_check end to end on a gathering with all
// of them: its report, and the posts with every fix made, which the programs tally as the
// report says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "check/hvn_check.h"
#include "check/render.h"
#include "check/repeated_posts.h"
#include "check/tests/page_markup.h"
#include "check/trial.h"
#include "selection/tests/gathering.h"
#include "text/conversion.h"

namespace hvn::check {
namespace {

using namespace test;  // RunFolder, hex ...: the helpers every test uses
using hvnr200::verse_list_post;

// Numbers given to lines_of and used in the expected report lines are 1-based positions in this
// list.
const std::vector<std::string> kVerses = {
    "花火果て　川面に残る　月ひとつ",    // 1
    "校庭の　桜の下に　忘れ傘",          // 2
    "秋桜　風に揺れるや　ｺｽﾓｽ畑",        // 3
    "八ヶ岳　雲の切れ間の　初紅葉",      // 4
    "手袋の　片方だけが　塀の上",        // 5
    "秋晴れや　コーヒーの香る　喫茶店",  // 6
    "竜田川　紅葉流るる　夕べかな",      // 7
};

// Numbers may come in any order and may repeat. Lines are written in the order given.
std::string lines_of(std::initializer_list<std::size_t> verses) {
  std::string out;
  for (std::size_t v : verses) out += kVerses[v - 1] + "\n";
  return out;
}

// An optional first line goes before the others, so a failure can show one missing line or
// fragment on its own.
std::string utf8(const std::vector<std::string>& lines, std::string_view line = {}) {
  std::string joined(line), out;
  if (!line.empty()) joined += '\n';
  for (const std::string& each : lines) joined.append(each).push_back('\n');
  text::to_utf8(joined, out);
  return out;
}

// Each of `expected` is a whole line of `lines`, in this order; no line holds `absent`.
::testing::AssertionResult shows(const std::vector<std::string>& lines,
                                 const std::vector<std::string>& expected,
                                 const std::vector<std::string>& absent = {}) {
  // As in check_test, each search resumes at the previous match.
  auto from = lines.begin();
  for (const std::string& line : expected) {
    from = std::find(from, lines.end(), line);
    if (from == lines.end())
      return ::testing::AssertionFailure() << "no line, in this order:\n"
                                           << utf8({}, line) << "in the report:\n"
                                           << utf8(lines);
  }
  // Absent fragments are substrings, checked in every report line wherever they stand.
  for (const std::string& fragment : absent)
    for (const std::string& line : lines)
      if (line.find(fragment) != std::string::npos)
        return ::testing::AssertionFailure()
               << "a line holds " << utf8({}, fragment) << "in the report:\n"
               << utf8(lines);
  return ::testing::AssertionSuccess();
}

// The posts with `edits` made, by line number, as the organiser makes them by hand.
std::string edited(std::string_view post, const std::vector<const Edit*>& edits) {
  // Each row keeps its original 1-based number, so every edit addresses lines as numbered in the
  // unedited post, even after earlier edits have shifted positions.
  struct Row {
    std::size_t number;
    std::string text;
  };
  std::vector<Row> rows;
  // A final newline makes no extra empty row, and a last line without a newline is still kept.
  for (std::size_t at = 0, n = 1; at < post.size(); ++n) {
    std::size_t end = post.find('\n', at);
    if (end == std::string_view::npos) end = post.size();
    rows.push_back({n, std::string(post.substr(at, end - at))});
    at = end + 1;
  }
  // Finds the row with that original number, or end() once it has been removed.
  auto find = [&](std::size_t number) {
    return std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.number == number; });
  };
  for (const Edit* edit : edits) {
    std::vector<Row> added;
    // Added lines carry number 0, which no edit's line number matches, so later edits never land
    // on them.
    for (const std::string& line : edit->lines) added.push_back({0, line});
    switch (edit->kind) {
      case Edit::kReplace: {
        auto at = find(edit->line);
        EXPECT_NE(at, rows.end());
        // erase() returns the position after the removed row, so the new lines go exactly where it
        // stood.
        at = rows.erase(at);
        rows.insert(at, added.begin(), added.end());
        break;
      }
      // Inserts before the row with that number. If that row is gone, find() gives end() and the
      // lines are appended.
      case Edit::kInsert: rows.insert(find(edit->line), added.begin(), added.end()); break;
      case Edit::kDelete:
      case Edit::kJoin: {
        std::vector<Row> taken;
        // Takes lines `line` to `last` in order and skips any an earlier edit already removed. A
        // join puts them back, in that order, after the row numbered `after`.
        for (std::size_t n = edit->line; n <= edit->last; ++n) {
          auto at = find(n);
          if (at == rows.end()) continue;
          taken.push_back(*at);
          rows.erase(at);
        }
        if (edit->kind == Edit::kJoin)
          rows.insert(find(edit->after) + 1, taken.begin(), taken.end());
        break;
      }
    }
  }
  std::string out;
  // Every row gets a newline, so the result always ends in one.
  for (const Row& row : rows) out += row.text + "\n";
  return out;
}

// The tally the programs make of the posts, run as the organiser runs them: each
// selector's verses counted, the selections, the verses of the list.
struct Counted {
  // Keyed by selector name with trailing spaces removed, as tallied() reads them from sensya.dat.
  std::map<std::string, std::size_t> verses;
  std::size_t selections = 0, list_verses = 0;
};

// Each call uses a fresh folder, so tallies before and after an edit never share files.
Counted tallied(const std::string& kaiku_log, const std::string& senku_log, char order) {
  RunFolder folder;
  folder.put("../kaiku.log", kaiku_log);
  folder.put("../senku.log", senku_log);
  EXPECT_EQ(folder.program("HVNR100", "\n").status, 0);
  EXPECT_EQ(folder.program("HVNR200", std::string(1, order) + "\n\n").status, 0);
  std::string sensya = folder.get("../data/sensya.dat"), senku = folder.get("../data/senku.dat");
  constexpr std::size_t kRecord = 162;
  Counted out;
  out.list_verses = folder.get("../data/kaiku.dat").size() / 117;
  // sensya.dat starts with a three-digit count, followed by 16-byte space-padded names in column
  // order.
  std::size_t selectors = static_cast<std::size_t>(std::stoi(sensya.substr(0, 3)));
  for (std::size_t p = 0; p < selectors; ++p) {
    std::string name = sensya.substr(3 + 16 * p, 16);
    // If the name is all spaces, find_last_not_of gives npos, npos + 1 wraps to 0, and the name is
    // emptied.
    name.erase(name.find_last_not_of(' ') + 1);
    std::size_t& count = out.verses[name];
    // Selector p's flag sits at byte 3 + p of each record, so the count is the number of records
    // holding '1' there.
    for (std::size_t at = 0; at + kRecord <= senku.size(); at += kRecord)
      count += senku[at + 3 + p] == '1' ? 1 : 0;
    out.selections += count;
  }
  return out;
}

// What `fix` claims, held against the tallies before and after it was made.
::testing::AssertionResult does_what_it_says(const Fix& fix, const Counted& before,
                                             const Counted& after) {
  const Outcome& did = fix.outcome;
  std::vector<std::string> named;
  auto count = [](const Counted& tally, const std::string& name) -> std::size_t {
    auto found = tally.verses.find(name);
    return found == tally.verses.end() ? 0 : found->second;
  };
  // kCounts: the gaining selector must hold did.verses after and did.before before. A different
  // `from` must hold from_verses, and be gone exactly when that is zero. kMerges: `from` must
  // vanish and `selector` hold did.verses. kSame and kList rely on the checks below.
  switch (fix.claim.kind) {
    case Claim::kCounts:
      if (count(after, did.selector) != did.verses || count(before, did.selector) != did.before)
        return ::testing::AssertionFailure() << "the one who gains counts otherwise";
      named = {did.selector};
      if (!fix.claim.from.empty() && fix.claim.from != did.selector) {
        named.push_back(fix.claim.from);
        if (count(after, fix.claim.from) != did.from_verses ||
            (did.from_verses == 0) != !after.verses.contains(fix.claim.from))
          return ::testing::AssertionFailure() << "the one who loses counts otherwise";
      }
      break;
    case Claim::kMerges:
      if (after.verses.contains(fix.claim.from) || count(after, fix.claim.selector) != did.verses)
        return ::testing::AssertionFailure() << "the names are not one selector";
      named = {fix.claim.from, fix.claim.selector};
      break;
    case Claim::kSame: break;
    case Claim::kList:
      if (after.list_verses != did.list_verses)
        return ::testing::AssertionFailure() << "the list has " << after.list_verses << " verses";
      break;
  }
  // Everyone the claim does not name must keep their count. A name missing afterwards counts as
  // zero, so an unnamed selector vanishing with verses fails.
  for (const auto& [name, verses] : before.verses)
    if (std::find(named.begin(), named.end(), name) == named.end() && count(after, name) != verses)
      return ::testing::AssertionFailure() << "another selector's tally changed: " << hex(name);
  // Only fixes that move verses between named selectors may change how many selectors there are.
  if (fix.claim.kind != Claim::kCounts && fix.claim.kind != Claim::kMerges &&
      after.verses.size() != before.verses.size())
    return ::testing::AssertionFailure() << "the selectors changed";
  return ::testing::AssertionSuccess();
}

struct Slip {
  const char* name;
  std::vector<std::string> posts;  // oldest first; order 2 reads them newest first
  std::vector<std::string> ascending, descending = {};  // report lines, in this order
  std::vector<std::string> absent = {};                 // fragments no line holds
  std::string kaiku_log = verse_list_post(kVerses);
};

// A complete five-verse selection by a third selector. It follows the copied post so the copies
// are not the last post.
const std::string kOther =
    "00190/00100 千鳥　04/09\n千鳥選\n" + lines_of({1, 2, 3, 4, 6}) + "以上\n";
// Starts every fix line. Slips whose fix must not be shown list it as an absent fragment.
const std::string kFixed = "→直し：";

const Slip kSlips[] = {
    {"a line ending in 選 right before the start",
     {"00101/00100 千鶴　04/01\nこんばんは。\n迷いに迷っての選\n千鶴選\n" +
      lines_of({1, 2, 4, 5, 6}) + "以上\n"},
     {" 3    ◎集計　選句者 迷いに迷っての",
      "      ※読まれなかった選句：「千鶴選」の前の行が「選」で終わるので、そこから選句者「迷いに"
      "迷っての」の選句が始まり、この行と続く行はその選句として読みました。その行：",
      " 3      迷いに迷っての選",
      "        →直し：3行を「迷いに迷っての選。」にすると、「千鶴」の 5句が数えられます。"
      "「迷いに迷っての」の選句はなくなります"},
     {},
     {"「以上」の行を入れる", "の前に「00101"}},

    {"one selection sent in two posts",
     {"00102/00100 風太　04/02\n風太選\n" + lines_of({1, 2, 4}),
      "00103/00102 風太　04/03\n途中で送信してしまいました。続きです。\n風太選\n" +
          lines_of({5, 6}) + "以上\n"},
     {" 8    ◎集計　選句者 風太（1行の発言は無効）",
      "      ※選句が２つの発言に分かれているようです：1行の発言の 3句と、この発言の 2句で、同じ"
      "句はありません。もう一つの選句開始：",
      " 2      風太選",
      "        →直し：2行を消し、3～5行を 8行の後に移すと、「風太」の 5句が数えられます（いまは 2句）"},
     {" 3    ◎集計　選句者 風太（7行の発言は無効）",
      "      ※選句が２つの発言に分かれているようです：7行の発言の 3句と、この発言の 2句で、同じ"
      "句はありません。もう一つの選句開始：",
      " 8      風太選",
      "        →直し：8行を消し、9～11行を 3行の後に移すと、「風太」の 5句が数えられます（いまは 2句）"}},

    {"verse numbers, counted down the list as posted, its heading aside",
     {"00104/00100 青葉　04/04\n青葉選\n1番、2番、4番、５番、6番\n以上\n"},
     {" 3    ※句の番号で書かれているようです：開句に並ぶ順では 2番「花火果て　川面に残る　月ひと"
      "つ」、3番「校庭の　桜の下に　忘れ傘」、5番「八ヶ岳　雲の切れ間の　初紅葉」、6番「手袋の"
      "　片方だけが　塀の上」、7番「秋晴れや　コーヒーの香る　喫茶店」",
      "        →直し：3行を「花火果て　川面に残る　月ひとつ」「校庭の　桜の下に　忘れ傘」「八ヶ岳"
      "　雲の切れ間の　初紅葉」「手袋の　片方だけが　塀の上」「秋晴れや　コーヒーの香る　喫茶店」"
      "の5行にすると、「青葉」の 5句が数えられます"},
     {},
     {},
     "-----\n【秋】\n" + lines_of({1, 2, 3, 4, 5, 6, 7}) + "-----\n"},

    {"a start in brackets",
     {"00105/00100 もも　04/05\n【もも選】\n" + lines_of({1, 2, 4, 5, 6}) + "以上\n"},
     {"     ※選句開始になっていない行：「【」と「】」で囲まれています。選句開始は「選」で終わる行です",
      "2      【もも選】", "       →直し：2行を「もも選」にすると、「もも」の 5句が数えられます"},
     {},
     {"【もも」"}},

    {"a name in another width, with no false note once aligned",
     {"00106/00100 カズコ　04/06\nカズコ選\n" + lines_of({1, 2, 4, 5, 6}) + "以上\n",
      "00107/00100 ｶｽﾞｺ　04/07\nｶｽﾞｺ選\n" + lines_of({1, 7, 4, 5, 6}) + "以上\n"},
     {"10    ◎集計　選句者 ｶｽﾞｺ",
      "      ※似た選句者名：「カズコ」と同じ人かもしれません。別の選句者として数えています",
      " 2      カズコ選",
      "        →直し：10行を「カズコ選」にすると、「ｶｽﾞｺ」は「カズコ」と同じ選句者になり、新しい"
      "ほうの発言の 5句だけが数えられます"},
     {"10    ◎集計　選句者 カズコ",
      "        →直し：10行を「ｶｽﾞｺ選」にすると、「カズコ」は「ｶｽﾞｺ」と同じ選句者になり、新しい"
      "ほうの発言の 5句だけが数えられます"},
     {"見出しにありません"}},

    {"the same post copied twice",
     {"00108/00100 風太　04/08\n風太選\n" + lines_of({1, 2, 4, 5, 6}) + "以上\n",
      "00108/00100 風太　04/08\n風太選\n" + lines_of({1, 2, 4, 5, 6}) + "以上\n", kOther},
     {" 9  ■00108/00100 風太　04/08",
      " 9    ※同じ発言が２つあります：1行の発言と一行ずつ同じです（写すときに重なったようです）",
      "        →直し：9～16行を消すと、集計は変わりません"},
     {"17  ■00108/00100 風太　04/08",
      "17    ※同じ発言が２つあります：9行の発言と一行ずつ同じです（写すときに重なったようです）",
      "        →直し：17～24行を消すと、集計は変わりません"}},

    {"a verse line a character off",
     {"00109/00100 小町　04/09\n小町選\n" + lines_of({1, 4, 5, 6}) +
      "校庭の櫻の下に忘れ傘\n以上\n"},
     {"7    ※もしかして 2番「校庭の　桜の下に　忘れ傘」（「櫻」ではなく「桜」）",
      "       →直し：7行を「校庭の　桜の下に　忘れ傘」にすると、「小町」の 5句が数えられます（いまは 4句）"}},

    // Made the verse meant, the line would name a verse chosen already, and the next one
    // would be passed over: the fix gains nothing, and is not shown.
    {"a fix that would count a verse twice",
     {"00110/00100 小春　04/10\n小春選\n" + lines_of({1}) + "校庭の櫻の下に忘れ傘\n" +
      lines_of({2, 4, 5, 6}) + "以上\n"},
     {"4    ※もしかして 2番「校庭の　桜の下に　忘れ傘」（「櫻」ではなく「桜」）"},
     {},
     {kFixed}},

    {"a start pasted after 以上 without its header",
     {"00111/00100 石蕗　04/11\n石蕗選\n" + lines_of({1, 2, 4, 5, 6}) + "以上\n野分選\n" +
      lines_of({7, 3, 1}) + "以上\n"},
     {"      ※読まれなかった選句：前の「以上」の後なので、次の見出しまで読み飛ばしました",
      " 9      野分選",
      "        →直し：9行の前に「00111/00100 野分」の行を入れると、「野分」の 3句が数えられます"}},

    {"a header in full-width digits inside a selection",
     {"00112/00100 石蕗　04/12\n石蕗選\n" + lines_of({1, 2}) +
      "００１１３／００１００　遊子　04/13\n遊子選\n" + lines_of({7, 3, 4}) + "以上\n"},
     {"        →直し：5行を「00113/00100　遊子　04/13」にすると、「遊子」の 3句が数えられます。"
      "「石蕗」の選句は 2句になります"},
     {},
     {"「以上」の行を入れる"}},

    {"chatter with characters Shift-JIS lacks",
     {"00114/00100 幹事　04/14\n締め切りました〓〓 ありがとうございました。\n"},
     {"※Shift-JIS にない文字（絵文字など）を 〓 にした行：2行。どれも選句として読まない行なので、"
      "集計には影響しません"},
     {},
     {kFixed}},

    {"the closing dashed line typed otherwise",
     {kOther},
     {"7    ※開句の終わりの区切り線がありません：6番のこの行から後も句として読みました",
      "       →直し：kaiku.log の 7行を「-----」にすると、開句は 5句になり、選句の数え方は変わりません"},
     {},
     {},
     "-----\n" + lines_of({1, 2, 3, 4, 6}) + "ーーーーーーー\nよろしくお願いします。\n"},
};

// The report on `slip` in the gathering `folder`, with its verse file from its list.
Report report_on(const RunFolder& folder, const Slip& slip, char order) {
  // Same ordering as in check_test. Here, though, HVNR100 makes the verse file from the slip's
  // list post, so a slip in the list itself reaches the check.
  std::vector<std::string> posts = slip.posts;
  if (order == '2') std::reverse(posts.begin(), posts.end());
  std::string senku_log;
  for (const std::string& post : posts) senku_log += post;
  folder.put("../kaiku.log", slip.kaiku_log);
  folder.put("../senku.log", senku_log);
  EXPECT_EQ(folder.program("HVNR100", "\n").status, 0);
  Report report;
  check_posts(folder.path(""), order, report);
  EXPECT_TRUE(report.stopped.empty());
  return report;
}

TEST(CheckFixes, ShowEachSlipWithItsFixTriedAloneAndTogether) {
  for (const Slip& slip : kSlips) {
    for (char order : {'1', '2'}) {
      SCOPED_TRACE(std::string(slip.name) + ", order " + order);
      RunFolder folder;
      Report report = report_on(folder, slip, order);
      const std::vector<std::string>& expected =
          order == '2' && !slip.descending.empty() ? slip.descending : slip.ascending;
      EXPECT_TRUE(shows(render(report), expected, slip.absent));

      // The logs are read back as written, so the edits apply to the same bytes the report
      // numbered.
      std::string kaiku_log = folder.get("../kaiku.log"), senku_log = folder.get("../senku.log");
      Counted before = tallied(kaiku_log, senku_log, order);
      std::vector<const Edit*> senku_edits, kaiku_edits;
      // Each fix is tried alone against the unedited tally. Its edits are also gathered per file
      // for the combined run.
      for_each_item(report, [&](const Item& item, const Selection*, const Post*) {
        for (const Fix& fix : item.fixes) {
          std::vector<const Edit*> edits;
          for (const Edit& edit : fix.edits) edits.push_back(&edit);
          // A fix is filed by the file of its first edit. The other file is left unedited in its
          // trial.
          bool list = fix.edits.front().file == Edit::kKaiku;
          (list ? kaiku_edits : senku_edits)
              .insert((list ? kaiku_edits : senku_edits).end(), edits.begin(), edits.end());
          Counted after = list ? tallied(edited(kaiku_log, edits), senku_log, order)
                               : tallied(kaiku_log, edited(senku_log, edits), order);
          EXPECT_TRUE(does_what_it_says(fix, before, after)) << utf8({fix_words(fix)});
        }
      });
      // The combined run is checked only when the report itself tried all fixes together.
      if (!report.together.tried) continue;
      // Because edited() addresses original line numbers, edits gathered from different fixes all
      // still point at the lines the report named.
      Counted all = tallied(edited(kaiku_log, kaiku_edits), edited(senku_log, senku_edits), order);
      EXPECT_EQ(all.verses.size(), report.together.selectors);
      EXPECT_EQ(all.selections, report.together.selections);
      // The list's verse count is compared only when the combined fixes touched kaiku.log.
      if (report.together.kaiku) {
        EXPECT_EQ(all.list_verses, report.together.list_verses);
      }
    }
  }
}

// Built like a greeting that ends in 選 before the start: the advice a report used to
// give there (以上 before the start, or a post header) is tried, found to lose the
// selector's verses or to change nothing, and never shown; the fix that works is.
TEST(CheckFixes, NeverShowAFixThatLosesVerses) {
  // The first slip: a greeting ending in 選 just before 千鶴選.
  const Slip& slip = kSlips[0];
  RunFolder folder;
  Report report = report_on(folder, slip, '1');
  Trials trials(folder.path(""), '1');
  ASSERT_TRUE(trials.open());
  // Running with no fixes gives the baseline every trial is compared with.
  std::optional<Tally> before = trials.run({});
  ASSERT_TRUE(before);
  const Claim claim{Claim::kCounts, "千鶴", "迷いに迷っての"};
  Fix end_marker{{{Edit::kInsert, Edit::kSenku, 4, 0, 0, {"以上"}}}, claim};
  Fix header{{{Edit::kInsert, Edit::kSenku, 4, 0, 0, {"00101/00100 千鶴"}}}, claim};
  std::optional<Tally> without = trials.run({&end_marker});
  ASSERT_TRUE(without);
  EXPECT_EQ(without->selections + 5, before->selections);  // the five verses lost
  Outcome outcome;
  EXPECT_FALSE(holds(claim, *before, *without, outcome));
  std::optional<Tally> same = trials.run({&header});
  ASSERT_TRUE(same);
  EXPECT_EQ(same->selectors, before->selectors);  // nothing changed
  // Adding a header changes no selector count, so the claim that 千鶴 gains fails here too.
  EXPECT_FALSE(holds(claim, *before, *same, outcome));

  // Offered first, they are passed by for the one that works.
  Item* start = nullptr;
  for_each_item(report, [&](Item& item, Selection*, Post*) {
    if (item.kind == Item::kFalseStart) start = &item;
  });
  ASSERT_NE(start, nullptr);
  ASSERT_EQ(start->fixes.size(), 1u);
  Fix works = start->fixes.front();
  // The failing fixes come first, so try_fixes must pass over them rather than keep the first
  // offered.
  start->fixes = {end_marker, header, works};
  // Only the fix whose trial bears out its claim may remain, with its outcome filled in: 千鶴's five
  // verses.
  try_fixes(folder.path(""), '1', report);
  ASSERT_EQ(start->fixes.size(), 1u);
  EXPECT_EQ(start->fixes.front().edits.front().lines, works.edits.front().lines);
  EXPECT_EQ(start->fixes.front().outcome.verses, 5u);
  // The trials leave no folder of their own behind.
  EXPECT_FALSE(folder.exists("../check-trial"));
}

TEST(CheckFixes, FindPostsCopiedTwiceLineForLine) {
  struct Case {
    const char* name;
    std::string posts;
    std::vector<RepeatedPosts::Repeat> repeats;
  };
  // Each repeat is {first line, last line, line of the post it copies}. Blank lines, trailing
  // spaces and a carriage return are not compared, and lines before any header belong to no post.
  const Case kCases[] = {
      {"a post again", "00101/00100 a\nx\n\n00102/00100 b\ny\n00101/00100 a\nx\n", {{6, 7, 1}}},
      {"blank lines and spaces at the end aside",
       "00101/00100 a\nx\n00101/00100 a  \n\nx\r\n\n",
       {{3, 6, 1}}},
      {"the same header, other lines", "00101/00100 a\nx\n00101/00100 a\ny\n", {}},
      {"a line more", "00101/00100 a\nx\n00101/00100 a\nx\nz\n", {}},
      {"lines before the first header are no post", "x\n00101/00100 a\nx\n", {}},
      {"three times", "00101/00100 a\n00101/00100 a\n00101/00100 a\n", {{2, 2, 1}, {3, 3, 1}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RepeatedPosts found;
    std::string_view posts = c.posts;
    // Every case ends in a newline, so each line is fed without its terminator.
    for (std::size_t at = 0; at < posts.size();) {
      std::size_t end = posts.find('\n', at);
      found.line(posts.substr(at, end - at));
      at = end + 1;
    }
    // finish() comes after the last line so a repeat reaching the end of the input is recorded.
    found.finish();
    ASSERT_EQ(found.repeats().size(), c.repeats.size());
    for (std::size_t i = 0; i < c.repeats.size(); ++i) {
      EXPECT_EQ(found.repeats()[i].line, c.repeats[i].line);
      EXPECT_EQ(found.repeats()[i].last, c.repeats[i].last);
      EXPECT_EQ(found.repeats()[i].of_line, c.repeats[i].of_line);
      // is_repeat must hold for the first line of every repeat found.
      EXPECT_TRUE(found.is_repeat(c.repeats[i].line));
    }
  }
}

// A gathering with every slip above, as an organiser copied it (an emoji and a skin tone
// in the closing chatter): hvn_check's whole report and the posts with every fix made,
// byte for byte, under wine too; tallied by the programs, those posts give what the
// report says they give.
TEST(HvnCheckFixesRun, WritesThePostsWithEveryFixMade) {
  auto fixture = [](const char* name) {
    return read_file(HVN_SOURCE_DIR "/check/tests/fixtures/advice/" + std::string(name));
  };
  RunFolder folder;
  // Each fixture is written as the Shift-JIS log the programs read, with its UTF-8 original beside
  // it.
  for (const char* post : {"kaiku", "senku"}) {
    std::string written = fixture((std::string(post) + ".utf-8.log").c_str()), copy;
    text::to_shift_jis(written, copy);
    folder.put("../" + std::string(post) + ".log", copy);
    folder.put("../" + std::string(post) + ".utf-8.log", written);
  }
  ASSERT_EQ(folder.program("HVNR100", "\n").status, 0);
  RunResult run = folder.program("hvn_check", "", "", {"1", "--page", "7"});
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(
      run.console,
      ::testing::HasSubstr("直しをすべてした投稿を ../senku.with-fixes.utf-8.log に書きました\n"
                           "直しをすべてした投稿を ../kaiku.with-fixes.utf-8.log に書きました\n"));

  std::string report = folder.get("../check.txt"), expected, report_utf8;
  // The report must match the fixture converted to Shift-JIS byte for byte. The UTF-8 copy is only
  // for the failure message.
  ASSERT_TRUE(text::to_shift_jis(fixture("check.utf-8.txt"), expected).empty());
  text::to_utf8(report, report_utf8);
  EXPECT_EQ(report, expected) << "hvn_check wrote, in UTF-8:\n" << report_utf8;
  for (const char* post : {"senku", "kaiku"}) {
    std::string name = std::string(post) + ".with-fixes.utf-8.log";
    EXPECT_EQ(folder.get("../" + name), fixture(name.c_str())) << name;
  }
  // The trial folder must be gone once hvn_check ends.
  EXPECT_FALSE(folder.exists("../check-trial"));

  // The page names every fix as the report does.
  std::string page = folder.get("../check.html");
  EXPECT_EQ(page_markup_fault(page), "");
  const std::string fixed = "→直し：";
  // Each fix line of the report is converted to UTF-8 and must appear in the page. The ++at moves
  // the search past the match just found.
  for (std::size_t at = 0; (at = report.find(fixed, at)) != std::string::npos; ++at) {
    std::string line;
    text::to_utf8(report.substr(at, report.find('\n', at) - at), line);
    EXPECT_THAT(page, ::testing::HasSubstr(line));
  }

  // The written posts are converted back to Shift-JIS and tallied in order 1. The counts must
  // equal the report's line on making every fix.
  std::string senku, kaiku;
  text::to_shift_jis(folder.get("../senku.with-fixes.utf-8.log"), senku);
  text::to_shift_jis(folder.get("../kaiku.with-fixes.utf-8.log"), kaiku);
  Counted all = tallied(kaiku, senku, '1');
  EXPECT_THAT(report, ::testing::HasSubstr("直しをすべてすると：選句者 " +
                                           std::to_string(all.verses.size()) + "名、選句 " +
                                           std::to_string(all.selections) + "句、開句 " +
                                           std::to_string(all.list_verses) + "句になります"));
}

// A fix is never shown untried: where the trials cannot make their copies (a file of the
// organiser's where their folder goes), hvn_check writes no report, says why, and leaves
// the file as it was.
TEST(HvnCheckFixesRun, WritesNoReportWhenTheFixesCannotBeTried) {
  RunFolder folder;
  std::string copy;
  text::to_shift_jis(read_file(HVN_SOURCE_DIR "/check/tests/fixtures/advice/senku.utf-8.log"),
                     copy);
  folder.put("../senku.log", copy);
  folder.put("../kaiku.log", verse_list_post(kVerses));
  // A file sits where the trials would make their folder, so no trial can run.
  folder.put("../check-trial", "the organiser's");
  ASSERT_EQ(folder.program("HVNR100", "\n").status, 0);
  RunResult run = folder.program("hvn_check", "", "", {"2"});
  // Status 2, no check.txt, and the organiser's file left byte for byte as it was.
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.console,
              ::testing::HasSubstr("直しを試せないので（../check-trial を使えません）"));
  EXPECT_FALSE(folder.exists("../check.txt"));
  EXPECT_EQ(folder.get("../check-trial"), "the organiser's");
}

}  // namespace
}  // namespace hvn::check
