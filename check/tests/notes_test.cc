// The check report's notes on what the programs pass over without a word: a header typed
// otherwise, a selection never read, a verse written where no selection is read, the
// verse a line probably means, names alike, a name cut inside a character, and the verse
// list itself. In-process on small gatherings, in both log orders where the order
// matters; then hvn_check run end to end on a gathering with all the usual slips.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check/hvn_check.h"
#include "common/tests/run_folder.h"
#include "selection/tests/gathering.h"
#include "text/conversion.h"

namespace hvn::check {
namespace {

using namespace test;  // RunFolder, hex ...: the helpers every test uses
using hvnr200::verse_file;
using hvnr200::verse_list_post;

const std::vector<std::string> kVerses = {
    "花火果て　川面に残る　月ひとつ",    // 1
    "校庭の　桜の下に　忘れ傘",          // 2
    "秋桜　風に揺れるや　ｺｽﾓｽ畑",        // 3
    "八ヶ岳　雲の切れ間の　初紅葉",      // 4
    "手袋の　片方だけが　塀の上",        // 5
    "秋晴れや　コーヒーの香る　喫茶店",  // 6
    "竜田川　紅葉流るる　夕べかな",      // 7
    "ＮＨＫの　天気予報や　台風来",      // 8
    "雪の夜～遠き汽笛の　聞こえけり",    // 9
    "ゴールまで　あと一キロの　汗拭ふ",  // 10
    "柿ひとつ　残して空の　高さかな",    // 11
    "ＡＢＣ句会",                        // 12: short, folding alone finds it
};

// The selection lines of the verses numbered, as a selector copies them.
std::string lines_of(std::initializer_list<std::size_t> verses) {
  std::string out;
  for (std::size_t v : verses) out += kVerses[v - 1] + "\n";
  return out;
}

// Report lines, or a line alone, in UTF-8 for a failure message.
std::string utf8(const std::vector<std::string>& lines, std::string_view line = {}) {
  std::string joined(line), out;
  if (!line.empty()) joined += '\n';
  for (const std::string& each : lines) joined.append(each).push_back('\n');
  text::to_utf8(joined, out);
  return out;
}

// The report on `posts` (oldest first; order 2 reads them newest first), with kaiku.log
// and the verse file of kVerses unless given, as rendered.
std::vector<std::string> report_on(std::vector<std::string> posts, char order,
                                   const std::string& kaiku_log = verse_list_post(kVerses)) {
  RunFolder folder;
  if (order == '2') std::reverse(posts.begin(), posts.end());
  std::string senku_log;
  for (const std::string& post : posts) senku_log += post;
  folder.put("../kaiku.log", kaiku_log);
  folder.put("../data/kaiku.dat", verse_file(kVerses));
  folder.put("../senku.log", senku_log);
  Report report;
  check_posts(folder.path(""), order, report);
  EXPECT_TRUE(report.stopped.empty());
  return render(report);
}

// Each of `expected` is a whole line of `lines`, in this order; no line holds `absent`.
::testing::AssertionResult shows(const std::vector<std::string>& lines,
                                 const std::vector<std::string>& expected,
                                 const std::vector<std::string>& absent = {}) {
  auto from = lines.begin();
  for (const std::string& line : expected) {
    from = std::find(from, lines.end(), line);
    if (from == lines.end())
      return ::testing::AssertionFailure() << "no line, in this order:\n"
                                           << utf8({}, line) << "in the report:\n"
                                           << utf8(lines);
  }
  for (const std::string& fragment : absent)
    for (const std::string& line : lines)
      if (line.find(fragment) != std::string::npos)
        return ::testing::AssertionFailure()
               << "a line holds " << utf8({}, fragment) << "in the report:\n"
               << utf8(lines);
  return ::testing::AssertionSuccess();
}

const std::string kUnreadAfterEnd =
    "      ※読まれなかった選句：前の「以上」の後なので、次の見出しまで読み飛ばしました";
const std::string kUnreadAfterFifth =
    "      ※読まれなかった選句：前の選句の５句の後なので、次の見出しまで読み飛ばしました";
const std::string kUnreadInSelection =
    "※読まれなかった選句：「遊子選」は選句者「石蕗」の選句の途中なので、選句開始と見なさず、"
    "続く行も同じ選句として読みました";
const std::string kNotAHeader =
    "※見出しの形ではありません（数字が全角、「／」が全角）。見出しは行頭から半角数字５桁、「/」、半角数字５桁です";
const std::string kUnread = "読まれなかった選句";
const std::string kNotRead = "選句として読まれない行";

struct Situation {
  const char* name;
  std::vector<std::string> posts;        // oldest first
  std::vector<std::string> ascending;    // lines the report holds, in this order
  std::vector<std::string> descending;   // the same with order 2, when it differs
  std::vector<std::string> absent = {};  // fragments no line may hold, in either order
};

void check_situations(const std::vector<Situation>& situations) {
  for (const Situation& s : situations) {
    for (char order : {'1', '2'}) {
      SCOPED_TRACE(std::string(s.name) + ", order " + order);
      const std::vector<std::string>& expected =
          order == '2' && !s.descending.empty() ? s.descending : s.ascending;
      EXPECT_TRUE(shows(report_on(s.posts, order), expected, s.absent));
    }
  }
}

const std::string kOther =
    "00120/00100 千鳥　09/20\n千鳥選\n" + lines_of({1, 2, 4, 5, 7}) + "以上\n";

TEST(CheckNotes, NameTheSelectionsTheScanNeverRead) {
  check_situations({
      {"a post pasted without its header after 以上",
       {"00102/00100 石蕗　09/02\n石蕗選\n" + lines_of({1, 2, 4, 5, 6}) + "以上\n野分選\n" +
            lines_of({7, 11}) + "柿ひとつ残して空の高さかなあ\n" + lines_of({5}) + "以上\n",
        kOther},
       {" 1  ■00102/00100 石蕗　09/02", kUnreadAfterEnd, " 9      野分選",
        "10        7番 竜田川　紅葉流るる　夕べかな",
        "11       11番 柿ひとつ　残して空の　高さかな", "12      柿ひとつ残して空の高さかなあ",
        "13        5番 手袋の　片方だけが　塀の上",
        "12    ※もしかして 11番「柿ひとつ　残して空の　高さかな」（「あ」は句にありません）",
        "15  ■00120/00100 千鳥　09/20"},
       {" 9  ■00102/00100 石蕗　09/02", kUnreadAfterEnd, "17      野分選",
        "18        7番 竜田川　紅葉流るる　夕べかな"}},

      {"a header in full-width digits, after a post of five without 以上",
       {"00103/00100 石蕗　09/03\n石蕗選\n" + lines_of({1, 2, 4, 5, 6}) +
            "００１０４／００１００　遊子　09/04\n遊子選\n" + lines_of({7, 11, 1, 2, 4}) + "以上\n",
        kOther},
       {" 7        6番 秋晴れや　コーヒーの香る　喫茶店",
        "      ※５句の後に「以上」がないので、読まなかった行：",
        " 8      ００１０４／００１００　遊子　09/04", " 8    " + kNotAHeader, kUnreadAfterFifth,
        " 9      遊子選", "10        7番 竜田川　紅葉流るる　夕べかな",
        "14        4番 八ヶ岳　雲の切れ間の　初紅葉"},
       {"15        6番 秋晴れや　コーヒーの香る　喫茶店",
        "      ※５句の後に「以上」がないので、読まなかった行：",
        "16      ００１０４／００１００　遊子　09/04", "16    " + kNotAHeader, kUnreadAfterFifth,
        "17      遊子選", "18        7番 竜田川　紅葉流るる　夕べかな",
        "22        4番 八ヶ岳　雲の切れ間の　初紅葉"}},

      {"the same with 以上 added: the swallowed post is still named",
       {"00103/00100 石蕗　09/03\n石蕗選\n" + lines_of({1, 2, 4, 5, 6}) +
            "以上\n００１０４／００１００　遊子　09/04\n遊子選\n" + lines_of({7, 11, 1, 2, 4}) +
            "以上\n",
        kOther},
       {"      " + kNotAHeader, " 9      ００１０４／００１００　遊子　09/04", kUnreadAfterEnd,
        "10      遊子選", "11        7番 竜田川　紅葉流るる　夕べかな"},
       {"      " + kNotAHeader, "17      ００１０４／００１００　遊子　09/04", kUnreadAfterEnd,
        "18      遊子選", "19        7番 竜田川　紅葉流るる　夕べかな"}},

      {"the same after a post of two without 以上: read as selection lines",
       {"00103/00100 石蕗　09/03\n石蕗選\n" + lines_of({1, 2}) +
            "００１０４／００１００　遊子　09/04\n遊子選\n" + lines_of({7, 11, 1, 2, 4}) + "以上\n",
        kOther},
       {" 2    ◎集計　選句者 石蕗", "      ★開句にこの句はありません",
        " 5      ００１０４／００１００　遊子　09/04", " 5    " + kNotAHeader, " 6      遊子選",
        " 6    " + kUnreadInSelection, " 7        7番 竜田川　紅葉流るる　夕べかな"},
       {"10    ◎集計　選句者 石蕗", "      ★開句にこの句はありません",
        "13      ００１０４／００１００　遊子　09/04", "13    " + kNotAHeader, "14      遊子選",
        "14    " + kUnreadInSelection, "15        7番 竜田川　紅葉流るる　夕べかな"}},

      {"a quoted start, chatter with 選, a line ending in 選 with no verse after it",
       {"00105/00100 石蕗　09/05\n石蕗選\n" + lines_of({1, 2, 4, 5, 6}) + "以上\n＞千鳥選\n" +
            lines_of({7, 11}) + "選句はあとで送ります。\n迷った末の選\nまた来週。\n",
        kOther},
       {"◆まとめ"},
       {},
       {kUnread}},
  });
}

TEST(CheckNotes, TellLinesThatLookLikeAHeader) {
  struct Case {
    const char* line;
    const char* why;  // what the note says after its phrase, or "" for no note
  };
  const Case kCases[] = {
      {"００１０４／００１００　遊子",
       "（数字が全角、「／」が全角）。見出しは行頭から半角数字５桁、「/」、半角数字５桁です"},
      {"00104／00100 遊子",
       "（「／」が全角）。見出しは行頭から半角数字５桁、「/」、半角数字５桁です"},
      {" 00104/00100 遊子",
       "（行頭に空白）。見出しは行頭から半角数字５桁、「/」、半角数字５桁です"},
      {"　00104/00100 遊子",
       "（行頭に空白）。見出しは行頭から半角数字５桁、「/」、半角数字５桁です"},
      {"Re:00104/00100 遊子",
       "（数字の前に「Re:」）。見出しは行頭から半角数字５桁、「/」、半角数字５桁です"},
      {"0104/00100 遊子",
       "（前の数字が4桁）。見出しは行頭から半角数字５桁、「/」、半角数字５桁です"},
      {"00104/0010 遊子",
       "（後の数字が4桁）。見出しは行頭から半角数字５桁、「/」、半角数字５桁です"},
      {"001044/00100 遊子",
       "（前の数字が6桁）。見出しは行頭から半角数字５桁、「/」、半角数字５桁です"},
      {"2024/09/04 遊子", ""},
      {"締切は9/10です。", ""},
      {"＞00104/00100 遊子", ""},
      {"前回の発言（00090/00080）で", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(hex(c.line));
    std::vector<std::string> lines =
        report_on({"00101/00100 石蕗　09/01\n" + std::string(c.line) + "\n石蕗選\n" +
                   lines_of({1, 2, 4, 5, 6}) + "以上\n"},
                  '1');
    if (*c.why == '\0') {
      EXPECT_TRUE(shows(lines, {}, {"見出しの形"}));
    } else {
      EXPECT_TRUE(shows(lines, {"     ※見出しの形ではありません" + std::string(c.why),
                                "2      " + std::string(c.line)}));
    }
  }
}

TEST(CheckNotes, NameVersesWrittenWhereNoSelectionIsRead) {
  check_situations({
      {"a correction posted on its own",
       {"00106/00100 小町　09/06\n小町選\n" + lines_of({1, 3, 4, 5, 6}) + "以上\n",
        "00107/00106 小町　09/07\n二句目は次の句です。\n校庭の　桜の下に　忘れ傘\n",
        "00108/00106 小町　09/08\nもう一つ。\n校庭の櫻の下に忘れ傘\n"},
       {" 9  ■00107/00106 小町　09/07", "      －選句なし",
        "11    ※選句として読まれない行：2番「校庭の　桜の下に　忘れ傘」と同じ句です。"
        "この発言には選句開始の行（名前と「選」）がありません。訂正の投稿なら、元の選句を直してください",
        "14    ※選句として読まれない行：2番「校庭の　桜の下に　忘れ傘」に近い句です（「櫻」ではなく「桜」）。"
        "この発言には選句開始の行（名前と「選」）がありません。訂正の投稿なら、元の選句を直してください"},
       {" 1  ■00108/00106 小町　09/08",
        " 3    ※選句として読まれない行：2番「校庭の　桜の下に　忘れ傘」に近い句です（「櫻」ではなく「桜」）。"
        "この発言には選句開始の行（名前と「選」）がありません。訂正の投稿なら、元の選句を直してください",
        " 6    ※選句として読まれない行：2番「校庭の　桜の下に　忘れ傘」と同じ句です。"
        "この発言には選句開始の行（名前と「選」）がありません。訂正の投稿なら、元の選句を直してください"}},

      {"a verse before the selection start",
       {"00109/00100 千鳥　09/09\n花火果て　川面に残る　月ひとつ\n千鳥選\n" +
        lines_of({2, 4, 5, 6, 7}) + "以上\n"},
       {"2    ※選句として読まれない行：1番「花火果て　川面に残る　月ひとつ」と同じ句です。"
        "選句開始（3行）より前にあります",
        "3    ◎集計　選句者 千鳥"},
       {}},

      // Newest first, the older post is refused and its lines are examined as possible
      // starts only: that is the re-post, not verses left unread.
      {"the lines of a re-post refused",
       {"00110/00100 風太　09/10\n風太選\n" + lines_of({1, 2, 4, 5, 6}) + "以上\n",
        "00111/00100 風太　09/11\n風太選\n" + lines_of({7, 11, 1, 2, 4}) + "以上\n"},
       {"10    ◎集計　選句者 風太（1行の発言は無効）"},
       {" 2    ◎集計　選句者 風太（9行の発言は無効）", " 9  ■00110/00100 風太　09/10",
        "10    ×無効　選句者 風太"},
       {kNotRead}},
  });
}

TEST(CheckNotes, SuggestTheVerseMeant) {
  struct Case {
    const char* line;
    const char* note;  // after "※もしかして ", or "" for none
  };
  const Case kCases[] = {
      {"校庭の櫻の下に忘れ傘", "2番「校庭の　桜の下に　忘れ傘」（「櫻」ではなく「桜」）"},
      {"八ケ岳雲の切れ間の初紅葉", "4番「八ヶ岳　雲の切れ間の　初紅葉」（「ケ」ではなく「ヶ」）"},
      {"八ヵ岳雲の切れ間の初紅葉", "4番「八ヶ岳　雲の切れ間の　初紅葉」（「ヵ」ではなく「ヶ」）"},
      {"秋桜風に揺れるやコスモス畑",
       "3番「秋桜　風に揺れるや　ｺｽﾓｽ畑」（全角の「コスモス」ではなく半角の「ｺｽﾓｽ」）"},
      {"秋晴れやｺｰﾋｰの香る喫茶店",
       "6番「秋晴れや　コーヒーの香る　喫茶店」（半角の「ｺｰﾋｰ」ではなく全角の「コーヒー」）"},
      {"ｺﾞｰﾙまであと一キロの汗拭ふ",
       "10番「ゴールまで　あと一キロの　汗拭ふ」（半角の「ｺﾞｰﾙ」ではなく全角の「ゴール」）"},
      {"龍田川紅葉流るる夕べかな", "7番「竜田川　紅葉流るる　夕べかな」（「龍」ではなく「竜」）"},
      {"NHKの天気予報や台風来",
       "8番「ＮＨＫの　天気予報や　台風来」（半角の「NHK」ではなく全角の「ＮＨＫ」）"},
      {"nhkの天気予報や台風来",
       "8番「ＮＨＫの　天気予報や　台風来」（半角の「nhk」ではなく全角の「ＮＨＫ」）"},
      {"雪の夜~遠き汽笛の聞こえけり",
       "9番「雪の夜～遠き汽笛の　聞こえけり」（半角の「~」ではなく全角の「～」）"},
      {"ゴ－ルまであと一キロの汗拭ふ",
       "10番「ゴールまで　あと一キロの　汗拭ふ」（「－」ではなく「ー」）"},
      {"ゴ-ルまであと一キロの汗拭ふ",
       "10番「ゴールまで　あと一キロの　汗拭ふ」（半角の「-」ではなく全角の「ー」）"},
      {"◎花火果て川面に残る月ひとつ",
       "1番「花火果て　川面に残る　月ひとつ」（先頭の「◎」は句にありません）"},
      {"1.花火果て川面に残る月ひとつ",
       "1番「花火果て　川面に残る　月ひとつ」（先頭の「1.」は句にありません）"},
      {"①花火果て川面に残る月ひとつ",
       "1番「花火果て　川面に残る　月ひとつ」（先頭の「①」は句にありません）"},
      {"・（２）花火果て川面に残る月ひとつ",
       "1番「花火果て　川面に残る　月ひとつ」（先頭の「・（２）」は句にありません）"},
      {"手袋の片方だけが塀の下", "5番「手袋の　片方だけが　塀の上」（「下」ではなく「上」）"},
      {"手袋の片方だけが壁の下",
       "5番「手袋の　片方だけが　塀の上」（「壁」ではなく「塀」、「下」ではなく「上」）"},
      {"柿ひとつ残して空の高さか",
       "11番「柿ひとつ　残して空の　高さかな」（「な」が抜けています）"},
      {"ABC句会", "12番「ＡＢＣ句会」（半角の「ABC」ではなく全角の「ＡＢＣ」）"},
      // Half-width for full-width only where the two are one character in two widths.
      {"竜田川紅葉流るるXべかな", "7番「竜田川　紅葉流るる　夕べかな」（「X」ではなく「夕」）"},
      // A remark after the verse, the verse cut short, a character Notepad could not save.
      {"手袋の片方だけが塀の上（特選）",
       "5番「手袋の　片方だけが　塀の上」（後ろの「（特選）」は句にありません）"},
      {"◎手袋の片方だけが塀の下【秀】",
       "5番「手袋の　片方だけが　塀の上」（先頭の「◎」は句にありません、「下」ではなく「上」、"
       "後ろの「【秀】」は句にありません）"},
      {"花火果て川面に…",
       "1番「花火果て　川面に残る　月ひとつ」（「…」で切れています。句の続きは「残る月ひとつ」）"},
      {"花火果て　川面に...",
       "1番「花火果て　川面に残る　月ひとつ」（「...」で切れています。句の続きは「残る月ひとつ」）"},
      {"手袋の片方だけが塀の?",
       "5番「手袋の　片方だけが　塀の上」（「上」が投稿の保存のときに「?」になったようです）"},
      {"ABC?会", "12番「ＡＢＣ句会」（半角の「ABC」ではなく全角の「ＡＢＣ」、「句」が投稿の保存のときに「?」になったようです）"},
      // Three characters apart, a short verse a character apart, and an unrelated line.
      {"手袋の両方だけが壁の下", ""},
      {"ABD句会", ""},
      {"皆さんの句、どれも良くて迷いました。", ""},
      {"花火…", ""},
      {"（特選）", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(hex(c.line));
    std::vector<std::string> lines =
        report_on({"00101/00100 石蕗　09/01\n石蕗選\n" + std::string(c.line) + "\n以上\n"}, '1');
    if (*c.note == '\0') {
      EXPECT_TRUE(shows(lines, {"     ★開句にこの句はありません"}, {"もしかして"}));
    } else {
      EXPECT_TRUE(shows(lines, {"     ★開句にこの句はありません", "3      " + std::string(c.line),
                                "3    ※もしかして " + std::string(c.note)}));
    }
  }
}

// A post with verse lines and no selection start: the line before them that nearly is
// one is named, with what makes it none, and the verse lines say so instead of taking
// the post for a correction.
TEST(CheckNotes, NameTheStartMeant) {
  struct Case {
    const char* start;
    std::vector<std::string> note;  // the note on line 2, with the line; none when empty
  };
  const std::string kNoStartAdvice = "訂正の投稿なら";
  const Case kCases[] = {
      {"梅香撰",
       {"     ※選句開始になっていない行：「撰」で終わっています。"
        "選句開始は名前の後に「選」（選ぶの「選」）です",
        "2      梅香撰"}},
      {"mikan選：",
       {"     ※選句開始になっていない行：「選」の後に「：」があります。選句開始は「選」で終わる行です",
        "2      mikan選："}},
      {"mikan 選 〓",
       {"     ※選句開始になっていない行：「選」の後に「〓」があります。選句開始は「選」で終わる行です",
        "2      mikan 選 〓"}},
      {"選句",
       {"     ※選句開始になっていない行：「選」の前に名前がありません。"
        "選句開始は２バイト以上の名前の後に「選」です",
        "2      選句"}},
      {"A選",
       {"     ※選句開始になっていない行：名前「A」が１バイトしかありません。"
        "選句開始は２バイト以上の名前の後に「選」です",
        "2      A選"}},
      // Refused in the program's words above: the verse lines only point to it.
      {"ABCDEFGHIJKLMNOPQ選",
       {"     ※選句開始と見なしません：名前が16バイトを超えます", "2      ABCDEFGHIJKLMNOPQ選"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(hex(c.start));
    std::vector<std::string> lines = report_on(
        {"00101/00100 梅香　09/01\n" + std::string(c.start) + "\n" + lines_of({1, 2, 4}) + "以上\n"},
        '1');
    std::vector<std::string> expected = c.note;
    expected.push_back(
        "3    ※選句として読まれない行：1番「花火果て　川面に残る　月ひとつ」と同じ句です。"
        "2行が選句開始になっていないので、読まれません");
    EXPECT_TRUE(shows(lines, expected, {kNoStartAdvice, "「選」を含む行"}));
  }
  // Chatter with 選 in words, or a start after the verses, is no start meant: the advice
  // stays.
  const std::pair<const char*, const char*> kNoneMeant[] = {
      {"00101/00100 梅香　09/01\n梅香の選です。\n花火果て　川面に残る　月ひとつ\n", "3"},
      {"00101/00100 梅香　09/01\n花火果て　川面に残る　月ひとつ\n梅香撰\n", "2"},
  };
  for (const auto& [post, line] : kNoneMeant) {
    SCOPED_TRACE(utf8({}, post));
    EXPECT_TRUE(shows(report_on({post}, '1'),
                      {std::string(line) +
                       "    ※選句として読まれない行：1番「花火果て　川面に残る　月ひとつ」と同じ句です。"
                       "この発言には選句開始の行（名前と「選」）がありません。訂正の投稿なら、"
                       "元の選句を直してください"},
                      {"選句開始になっていない"}));
  }
}

// A tab, or another character that shows nothing, is drawn where the report quotes it,
// in the line and in what もしかして says of it.
TEST(CheckNotes, DrawWhatShowsNothing) {
  std::vector<std::string> lines = report_on(
      {"00101/00100 石蕗　09/01\n石蕗選\n\t花火果て　川面に残る　月ひとつ\n手袋の\x1b片方だけが　塀の上\n"
       "以上\n"},
      '1');
  EXPECT_TRUE(shows(lines, {"3      〈タブ〉花火果て　川面に残る　月ひとつ",
                            "3    ※もしかして 1番「花火果て　川面に残る　月ひとつ」"
                            "（「〈タブ〉」は句にありません）",
                            "4      手袋の〈U+001B〉片方だけが　塀の上",
                            "4    ※もしかして 5番「手袋の　片方だけが　塀の上」"
                            "（「〈U+001B〉」は句にありません）"}));
  for (const std::string& line : lines)
    EXPECT_EQ(line.find_first_of("\t\x1b"), std::string::npos) << utf8({}, line);
}

TEST(CheckNotes, TellSelectorNamesAlike) {
  auto post = [](int number, const std::string& name) {
    return "00" + std::to_string(number) + "/00100 " + name + "\n" + name + "選\n" +
           lines_of({1, 2, 4, 5, 6}) + "以上\n";
  };
  struct Case {
    const char* first;
    const char* second;
    bool alike;
  };
  const Case kCases[] = {
      {"Sora", "sora", true},  {"Sora", "ＳＯＲＡ", true}, {"そら", "ソラ", true},
      {"ソラ", "ｿﾗ", true},    {"髙橋", "高橋", true},     {"風太", "風大", false},
      {"ケイ", "カイ", false}, {"Sora", "Sara", false},
  };
  for (const Case& c : kCases) {
    for (char order : {'1', '2'}) {
      SCOPED_TRACE(hex(c.second) + ", order " + order);
      std::vector<std::string> lines = report_on({post(201, c.first), post(202, c.second)}, order);
      if (!c.alike) {
        EXPECT_TRUE(shows(lines, {}, {"似た選句者名"}));
        continue;
      }
      // Said at the start met later in senku.log, quoting the other.
      std::string later = order == '1' ? c.second : c.first,
                  earlier = order == '1' ? c.first : c.second;
      EXPECT_TRUE(shows(lines, {"10    ◎集計　選句者 " + later,
                                "      ※似た選句者名：「" + earlier +
                                    "」と同じ人かもしれません。別の選句者として数えています",
                                " 2      " + earlier + "選"}));
    }
  }
}

TEST(CheckNotes, TellANameCutInsideACharacter) {
  // 国 is 8D 91: with an I after it, the bytes 91 49 are those of 選.
  check_situations({
      {"a line ending in 国I",
       {"00301/00300 雪国I　09/01\n雪国I\n" + lines_of({1, 2, 4, 5, 6}) + "以上\n", kOther},
       {" 2    ◎集計　選句者 雪〓",
        "      ※選句者名が文字の途中で終わります：「雪〓」と集計しました（〓は半端な１バイト）。"
        "行末の「国I」の中のバイトが「選」と同じ並びです。結果の選句者名が化けます",
        " 2      雪国I"},
       {"10    ◎集計　選句者 雪〓"}},
  });
}

TEST(CheckNotes, CheckTheVerseList) {
  auto list = [](const std::string& before, const std::string& verses, const std::string& after) {
    return before + verses + after;
  };
  std::string verses = lines_of({1, 2, 4, 5, 6, 7});  // six verses, lines 3 to 8
  struct Case {
    const char* name;
    std::string kaiku_log;
    std::vector<std::string> expected;
    std::vector<std::string> absent = {};
  };
  const Case kCases[] = {
      {"the closing dashed line typed with the input method on, remarks after it",
       list("00100/00100 幹事\n-----\n", verses,
            "ーーーーーーーーーー\n選句は５句、９月１０日までにお願いします。\n"),
       {"左の数字は senku.log の行番号です（■kaiku.log の下では kaiku.log の行番号）。",
        "    ■kaiku.log（開句 8句：３の倍数ではありません）",
        "      ※../data/kaiku.dat の句が kaiku.log と合いません（3番から）。HVNR100 を実行し直してください",
        " 9    ※開句の終わりの区切り線がありません：7番のこの行から後も句として読みました",
        "      ※区切り線に似た行：7番の句として読みました。区切り線は行頭から半角の「-」を５つ以上です",
        " 9      ーーーーーーーーーー",
        "      ※句ではない行かもしれません：8番の句として読みました",
        "10      選句は５句、９月１０日までにお願いします。"}},
      {"three stray lines: a multiple of three, and still a word",
       list("-----\n", verses, "＝＝＝＝＝＝\nよろしく。\n締切は１０日\n"),
       {"    ■kaiku.log（開句 9句）",
        " 8    ※開句の終わりの区切り線がありません：7番のこの行から後も句として読みました",
        " 8      ＝＝＝＝＝＝", " 9      よろしく。", "10      締切は１０日"}},
      {"the opening dashed line typed otherwise: the closing one opens",
       list("ーーーーー\n", verses, "-----\nお願いします。\n"),
       {"9    ※開句の終わりの区切り線がありません：1番のこの行から後も句として読みました",
        "     ※区切り線に似た行：区切り線と見なしません。区切り線は行頭から半角の「-」を５つ以上です",
        "1      ーーーーー", "9      お願いします。"}},
      {"a space before the dashes; a verse twice; a verse past 56 bytes",
       list("-----\n",
            verses + kVerses[0] + "\n" +
                "山路来て何やらゆかしすみれ草　旅の途中の一休み　芭蕉の句を思ふ\n",
            "　-----\n"),
       {"    ■kaiku.log（開句 9句）",
        "      ※同じ句がもうあります：7番は 1番と同じ句です。選句はすべて 1番に数えます",
        " 2      花火果て　川面に残る　月ひとつ", " 8      花火果て　川面に残る　月ひとつ",
        "      ※句が長すぎます：8番の５６バイトより後の「を思ふ」は比べません。"
        "この句をそのまま写した選句は数えられません",
        "      ※区切り線に似た行：9番の句として読みました。行頭に空白があります"}},
      {"group headings between the dashed lines, and lines that only look like one",
       "-----\n【新年】\n" + lines_of({1, 2, 4}) + "■ 冬\n" + lines_of({5, 6, 7}) +
           "当季の部\n［雑］\n＜題詠＞\n◆\n【新年】の句\n部の部分\n-----\n",
       {"    ■kaiku.log（開句 14句：３の倍数ではありません）",
        "      ※句の見出しかもしれません：1番の句として読みました。区切り線のあいだには句だけを書いてください",
        " 2      【新年】",
        "      ※句の見出しかもしれません：5番の句として読みました。区切り線のあいだには句だけを書いてください",
        " 6      ■ 冬", "10      当季の部", "11      ［雑］", "12      ＜題詠＞", "13      ◆"},
       {"【新年】の句", "部の部分"}},
      {"no dashed line at all",
       "00100/00100 幹事\nーーーーー\n" + verses + "ーーーーー\n",
       {"   ■kaiku.log（開句 0句）",
        "     ※区切り線がありません：句を１つも読みませんでした。句の前と後に「-----」の行を置いてください"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(shows(report_on({kOther}, '1', c.kaiku_log), c.expected, c.absent));
  }
  // A verse list as it should be gets no section.
  EXPECT_TRUE(shows(report_on({kOther}, '1'), {"左の数字は senku.log の行番号です。"},
                    {"kaiku.log"}));
}

// A gathering with the usual slips, as a trial organiser pasted it: hvn_check's whole
// report, byte for byte, under wine too.
TEST(HvnCheckNotesRun, ReportsAGatheringWithSlips) {
  RunFolder folder;
  folder.put("../kaiku.log", read_file(HVN_SOURCE_DIR "/check/tests/fixtures/slips/kaiku.log"));
  folder.put("../senku.log", read_file(HVN_SOURCE_DIR "/check/tests/fixtures/slips/senku.log"));
  ASSERT_EQ(folder.program("HVNR100", "\n").status, 0);
  RunResult run = folder.program("hvn_check", "", "", {"1"});
  EXPECT_EQ(run.status, 0);
  std::string expected;
  ASSERT_TRUE(text::to_shift_jis(read_file(HVN_SOURCE_DIR
                                           "/check/tests/fixtures/slips/check.utf-8.txt"),
                                 expected)
                  .empty());
  std::string report = folder.get("../check.txt"), report_utf8;
  text::to_utf8(report, report_utf8);
  EXPECT_EQ(report, expected) << "hvn_check wrote, in UTF-8:\n" << report_utf8;
}

}  // namespace
}  // namespace hvn::check
