#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "check/folding.h"
#include "check/look_alike.h"
#include "check/render.h"
#include "text/shift_jis.h"
#include "verselist/dashed_line.h"
#include "verselist/hvnr100.h"

namespace hvn::check {

// The Shift-JIS walk, from the text layer.
using text::char_at, text::for_each_char, text::quoted_text, text::without_spaces;

namespace {

// `text` with each character that shows nothing drawn as a sign: a tab as 〈タブ〉, any
// other control character by its code (〈U+001B〉). A byte below 40 is never the second
// byte of a Shift-JIS character, nor is 7F.
std::string drawn_visibly(std::string text) {
  std::string out;
  for (char c : text) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b == '\t') {
      out += "〈タブ〉";
    } else if (b < 0x20 || b == 0x7F) {
      char code[16];
      std::snprintf(code, sizeof code, "〈U+%04X〉", b);
      out += code;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// The report's lines: a line number (of senku.log, or of kaiku.log in its section) in a
// column of its own, then the text, indented by its depth within the post. What the posts
// hold is shown as they hold it, a tab or a control character drawn visibly. Each goes to
// `each` as it is made; after one refused, the rest are dropped.
class ReportLines {
 public:
  ReportLines(std::size_t last_line, const Out& each)
      : width_(std::to_string(last_line).size()), each_(each) {}

  void add(std::string text) {
    if (taken_) taken_ = each_(drawn_visibly(std::move(text)));
  }
  void add(std::size_t line, std::size_t depth, std::string_view text) {
    std::string number = line > 0 ? std::to_string(line) : "";
    std::string out(width_ + 2 * depth + 2, ' ');
    out.replace(width_ - number.size(), number.size(), number);
    add(out.append(text));
  }
  bool taken() const { return taken_; }

 private:
  std::size_t width_;
  const Out& each_;
  bool taken_ = true;
};

}  // namespace

std::string shown_whole(std::string_view text) {
  std::string whole = quoted_text(text);
  return whole.size() == text.size() ? whole : whole + "〓";
}

std::string verse_label(std::size_t verse, const Report& report) {
  char number[24];
  std::snprintf(number, sizeof number, "%3zu", verse);
  return number + std::string("番 ") + shown_whole(report.verses[verse - 1]);
}

namespace {

// A verse named inside a sentence: 8番「夕立や　軒に並んだ　自転車屋」.
std::string verse_name(std::size_t verse, const std::vector<std::string>& verses) {
  std::string text = verse >= 1 && verse <= verses.size() ? shown_whole(verses[verse - 1]) : "";
  return std::to_string(verse) + "番「" + text + "」";
}

bool all_narrow(std::string_view text) {
  bool narrow = true;
  for_each_char(text, [&](std::string_view c) { narrow = narrow && c.size() == 1; });
  return narrow;
}

bool all_wide(std::string_view text) {
  bool wide = true;
  for_each_char(text, [&](std::string_view c) { wide = wide && c.size() == 2; });
  return wide;
}

// True when `line` is as many "?" as `verse` has characters, all of two bytes: what a post
// saved in Shift-JIS by Notepad holds for characters it could not write.
bool lost_in_saving(std::string_view line, std::string_view verse) {
  std::size_t marks = 0, characters = 0;
  bool all = true;
  for_each_char(line, [&](std::string_view c) { all = all && c == "?" && ++marks; });
  for_each_char(verse, [&](std::string_view c) { all = all && c.size() == 2 && ++characters; });
  return all && marks > 0 && marks == characters;
}

// The differences of a line from a verse, in the order met: what the line has, what the
// verse has there. Half-width characters are said to be so where the two are the same
// characters in another width: they are what hides best.
std::string differences_text(const std::vector<Difference>& differences) {
  constexpr std::size_t kMostTold = 4;
  std::string out;
  for (std::size_t i = 0; i < differences.size() && i < kMostTold; ++i) {
    const Difference& d = differences[i];
    if (i > 0) out += "、";
    bool width = folded_codes(d.line, Folding::kVerse) == folded_codes(d.verse, Folding::kVerse);
    if (d.leading) {
      out += "先頭の「" + d.line + "」は句にありません";
    } else if (d.trailing) {
      out += "後ろの「" + d.line + "」は句にありません";
    } else if (d.cut) {
      out += "「" + d.line + "」で切れています。句の続きは「" + d.verse + "」";
    } else if (lost_in_saving(d.line, d.verse)) {
      out += "「" + d.verse + "」が投稿の保存のときに「" + d.line + "」になったようです";
    } else if (d.line.empty()) {
      out += "「" + d.verse + "」が抜けています";
    } else if (d.verse.empty()) {
      out += "「" + d.line + "」は句にありません";
    } else if (width && all_narrow(d.line) && all_wide(d.verse)) {
      out += "半角の「" + d.line + "」ではなく全角の「" + d.verse + "」";
    } else if (width && all_wide(d.line) && all_narrow(d.verse)) {
      out += "全角の「" + d.line + "」ではなく半角の「" + d.verse + "」";
    } else {
      out += "「" + d.line + "」ではなく「" + d.verse + "」";
    }
  }
  if (differences.size() > kMostTold) out += "など";
  return out;
}

// What makes a line that looks like a post header none, and what would make it one.
std::string header_text(std::string_view line) {
  std::optional<HeaderShape> shape = header_shape(line);
  if (!shape) return "";
  std::vector<std::string> why;
  if (!shape->before.empty())
    why.push_back(without_spaces(shape->before).empty() ? "行頭に空白"
                                                        : "数字の前に「" + shape->before + "」");
  if (shape->full_width_digits()) why.push_back("数字が全角");
  if (shape->full_width_slash()) why.push_back("「／」が全角");
  if (shape->first_digits() != 5)
    why.push_back("前の数字が" + std::to_string(shape->first_digits()) + "桁");
  if (shape->second_digits() != 5)
    why.push_back("後の数字が" + std::to_string(shape->second_digits()) + "桁");
  std::string out = "見出しの形ではありません（";
  for (std::size_t i = 0; i < why.size(); ++i) out += (i == 0 ? "" : "、") + why[i];
  out += "）。";
  if (shape->first_digits() == 5 && shape->second_digits() == 5) {
    std::string digits;
    for (std::string_view part :
         {std::string_view(shape->first), std::string_view("/"), std::string_view(shape->second)})
      for (Code c : folded_codes(part, Folding::kVerse)) digits += static_cast<char>(c);
    return out + "行頭から半角で " + digits + " と書けば見出しです";
  }
  return out + "見出しは行頭から半角数字５桁、「/」、半角数字５桁です";
}

std::string without_leading_spaces(std::string_view text) {
  std::size_t at = 0;
  for (std::string_view c; at < text.size() && ((c = char_at(text, at)) == " " || c == "　");)
    at += c.size();
  return std::string(text.substr(at));
}

// The end of a selection start whose 選 is made of a character's second byte and an I:
// 「国I」, or nothing when the line does not end so.
std::string half_character_tail(std::string_view start) {
  std::string text = without_spaces(start);
  std::vector<std::string_view> characters;
  for_each_char(text, [&](std::string_view c) { characters.push_back(c); });
  if (characters.size() < 2 || characters.back() != "I" ||
      characters[characters.size() - 2].size() != 2)
    return "";
  return std::string(characters[characters.size() - 2]) + "I";
}

}  // namespace

std::string finding(const Item& item, const Selection* selection, const Post* post,
                    const Report& report) {
  std::string value = std::to_string(item.value);
  switch (item.kind) {
    case Item::kChosen: break;
    case Item::kNotInList: return "開句にこの句はありません";
    case Item::kChosenTwice: return "この句はすでに選句しています（" + value + "番）";
    case Item::kShortOfFive: return "有効選句数が５句でありません（" + value + "句）";
    case Item::kRepost: return "選句発言が重複：" + value + "行の発言があるので無効です";
    case Item::kNotAStart:
      return std::string("選句開始と見なしません：") +
             (item.value == 1 ? "引用の印で始まります" : "名前が16バイトを超えます");
    case Item::kNoStart: return "選句開始の行がありません。「選」を含む行：";
    case Item::kNearStart:
      switch (item.value) {
        case Item::kOtherKanji:
          return "選句開始になっていない行：「撰」で終わっています。"
                 "選句開始は名前の後に「選」（選ぶの「選」）です";
        case Item::kAfterSen:
          return "選句開始になっていない行：「選」の後に「" + item.text +
                 "」があります。選句開始は「選」で終わる行です";
        default:
          return std::string("選句開始になっていない行：") +
                 (item.text.empty() ? "「選」の前に名前がありません。"
                                    : "名前「" + item.text + "」が１バイトしかありません。") +
                 "選句開始は２バイト以上の名前の後に「選」です";
      }
    case Item::kNameNotInHeader:
      return "選句者名「" + shown_whole(selection->selector) + "」が見出しにありません";
    case Item::kNoEndMarker: return "「以上」の前に次の発言が始まりました";
    case Item::kPassedOver:
      return item.quoted.empty() ? "５句の後に「以上」がありません"
                                 : "５句の後に「以上」がないので、読まなかった行：";
    case Item::kEndOfLog: return "「以上」の前に senku.log が終わりました（" + value + "句）";
    case Item::kNotAHeader: return header_text(item.text);
    case Item::kUnread:
      switch (item.value) {
        case Item::kAfterEndMarker:
          return "読まれなかった選句：前の「以上」の後なので、次の見出しまで読み飛ばしました。"
                 "見出しが抜けているかもしれません";
        case Item::kAfterFifth:
          return "読まれなかった選句：前の選句の５句の後なので、次の見出しまで読み飛ばしました。"
                 "見出しが抜けているかもしれません";
        default:
          return "読まれなかった選句：「" + item.text + "」は選句者 " +
                 shown_whole(selection->selector) +
                 " の選句の途中なので、選句開始と見なさず、続く行も同じ選句として読みました。"
                 "見出しか「以上」が抜けているかもしれません";
      }
    case Item::kNotRead: {
      std::string out = "選句として読まれない行：" + verse_name(item.value, report.verses);
      out += item.differences.empty()
                 ? "と同じ句です"
                 : "に近い句です（" + differences_text(item.differences) + "）";
      if (post->selections.empty() && post->near_start != 0)
        return out + "。" + std::to_string(post->near_start) +
               "行が選句開始になっていないので、読まれません";
      if (post->selections.empty())
        return out +
               "。この発言には選句開始の行（名前と「選」）がありません。訂正の投稿なら、元の選句を直してください";
      return out + "。選句開始（" + std::to_string(post->selections.front().start.number) +
             "行）より前にあります";
    }
    case Item::kNear:
      return "もしかして " + verse_name(item.value, report.verses) + "（" +
             differences_text(item.differences) + "）";
    case Item::kSimilarName:
      return "似た選句者名：「" + shown_whole(item.text) +
             "」と同じ人かもしれません。"
             "別の選句者として数えています";
    case Item::kHalfCharacter: {
      std::string out = "選句者名が文字の途中で終わります：「" + shown_whole(selection->selector) +
                        "」と集計しました（〓は半端な１バイト）。";
      std::string tail = half_character_tail(item.quoted.front().text);
      if (!tail.empty()) out += "行末の「" + tail + "」の中のバイトが「選」と同じ並びです。";
      return out + "結果の選句者名が化けます。名前の後に「選」を書いてください";
    }
    case Item::kDashLike: {
      std::string out = "区切り線に似た行：";
      out += item.verse != 0 ? std::to_string(item.verse) + "番の句として読みました"
                             : "区切り線と見なしません";
      if (hvnr100::is_dashed_line(without_leading_spaces(item.quoted.front().text)))
        return out + "。行頭の空白を消せば区切り線です";
      return out + "。区切り線は行頭から半角の「-」を５つ以上です";
    }
    case Item::kSameVerse:
      return "同じ句がもうあります：" + std::to_string(item.verse) + "番は " +
             std::to_string(item.value) + "番と同じ句です。選句はすべて " + value + "番に数えます";
    case Item::kCutVerse: {
      std::string text = item.quoted.front().text;
      std::size_t at = 0;
      // The bytes HVNR100 compares, whole characters.
      constexpr std::size_t kCompared = sizeof(hvnr100::OtRec::O_TEXT_CMP);
      while (at < text.size() && at + char_at(text, at).size() <= kCompared)
        at += char_at(text, at).size();
      return "句が長すぎます：" + std::to_string(item.verse) + "番の５６バイトより後の「" +
             text.substr(at) + "」は比べません。この句をそのまま写した選句は数えられません";
    }
    case Item::kRemark:
      return "句ではない行かもしれません：" + std::to_string(item.verse) + "番の句として読みました";
    case Item::kGroupHeading:
      return "句の見出しかもしれません：" + std::to_string(item.verse) +
             "番の句として読みました。区切り線のあいだには句だけを書いてください";
    case Item::kListNotClosed:
      if (item.verse != 0)
        return "開句の終わりの区切り線がありません：" + std::to_string(item.verse) +
               "番のこの行から後も句として読みました。" +
               (item.value != 0 ? "この行を「-----」にしてください"
                                : "この行の前に「-----」の行を置いてください");
      return "開句の終わりの区切り線がありません：kaiku.log の終わりまで句として読みました";
    case Item::kNoList:
      return "区切り線がありません：句を１つも読みませんでした。句の前と後に「-----」の行を置いてください";
    case Item::kListMismatch:
      return "../data/kaiku.dat の句が kaiku.log と合いません（" + value +
             "番から）。HVNR100 を実行し直してください";
  }
  return "";
}

std::string_view mark(const Item& item, const Selection* selection) {
  // An error of a post that no longer counts is marked apart: it depends on the order.
  bool withdrawn = selection != nullptr && selection->fate != Selection::kCounted;
  return !item.counted() ? "※" : withdrawn ? "☆" : "★";
}

Summary summary(const Report& report) {
  Summary out;
  for (const Post& post : report.posts) {
    if (post.selections.empty()) ++out.without_selection;
    for (const Selection& selection : post.selections) {
      bool counted = selection.fate == Selection::kCounted;
      if (!counted) ++out.not_counted;
      for (const Item& item : selection.items) {
        if (!item.counted()) continue;
        ++(counted ? out.errors : out.withdrawn_errors);
        out.reposts = out.reposts || item.kind == Item::kRepost;
      }
    }
  }
  return out;
}

namespace {

void add_item(ReportLines& lines, const Item& item, const Selection* selection, const Post* post,
              const Report& report) {
  if (item.kind == Item::kChosen) return lines.add(item.line, 2, verse_label(item.value, report));
  std::string text(mark(item, selection));
  text += finding(item, selection, post, report);
  if (item.quoted.empty()) {
    // A re-post is about the selection start, numbered just above it.
    lines.add(item.kind == Item::kRepost ? 0 : item.line, 1, text);
    return;
  }
  lines.add(0, 1, text);
  // The lines of a selection not read show the verse each names, as counted ones do.
  for (const Line& quoted : item.quoted)
    lines.add(quoted.number, 2,
              quoted.verse != 0 ? verse_label(quoted.verse, report) : quoted.text);
}

void add_selection(ReportLines& lines, const Selection& selection, const Post& post,
                   const Report& report) {
  std::string head = selection.fate == Selection::kCounted ? "◎集計　選句者 " : "×無効　選句者 ";
  head += shown_whole(selection.selector);
  for (std::size_t i = 0; i < selection.lost_posts.size(); ++i)
    head += (i == 0 ? "（" : "、") + std::to_string(selection.lost_posts[i]) + "行";
  if (!selection.lost_posts.empty()) head += "の発言は無効）";
  lines.add(selection.start.number, 1, head);
  for (const Item& item : selection.items) add_item(lines, item, &selection, &post, report);
}

void add_post(ReportLines& lines, const Post& post, const Report& report) {
  lines.add(post.header.number, 0,
            "■" + (post.has_header ? post.header.text : "（最初の見出しより前の行）"));
  if (post.selections.empty()) lines.add(0, 1, "－選句なし");
  // Notes and selections in the order of their lines.
  auto note = post.notes.begin();
  for (const Selection& selection : post.selections) {
    for (; note != post.notes.end() && note->line < selection.start.number; ++note)
      add_item(lines, *note, nullptr, &post, report);
    add_selection(lines, selection, post, report);
  }
  for (; note != post.notes.end(); ++note) add_item(lines, *note, nullptr, &post, report);
}

// The verse list's section, when it needs a word: kaiku.log's line numbers at the left.
void add_verse_list(ReportLines& lines, const Report& report) {
  const VerseList& list = report.verse_list;
  lines.add("");
  std::string head = "■kaiku.log（開句 " + std::to_string(list.verses) + "句";
  if (list.verses % 3 != 0) head += "：３の倍数ではありません";
  lines.add(0, 0, head + "）");
  for (const Item& note : list.notes) add_item(lines, note, nullptr, nullptr, report);
}

void add_summary(ReportLines& lines, const Report& report) {
  auto [without_selection, not_counted, errors, withdrawn_errors, reposts] = summary(report);
  lines.add("");
  lines.add("◆まとめ");
  lines.add("発言 " + std::to_string(report.posts.size()) + "件（選句のない発言 " +
            std::to_string(without_selection) + "件、無効の選句 " +
            std::to_string(not_counted) + "件）");
  lines.add("集計：選句者 " + std::to_string(report.selectors) + "名、選句 " +
            std::to_string(report.selections) + "句");

  std::vector<std::string> unselected;
  for (std::size_t v = 1; v <= report.points.size(); ++v)
    if (report.points[v - 1] == 0) unselected.push_back("  " + verse_label(v, report));
  if (unselected.empty()) {
    lines.add("点の入らなかった句はありません");
  } else {
    lines.add("点の入らなかった句 " + std::to_string(unselected.size()) + "句");
    for (std::string& verse : unselected) lines.add(std::move(verse));
  }

  if (errors + withdrawn_errors == 0) return lines.add("エラー・警告はありません");
  lines.add("エラー・警告 " + std::to_string(errors + withdrawn_errors) + "ヶ所：集計した発言に " +
            std::to_string(errors) + "ヶ所、無効の発言に " + std::to_string(withdrawn_errors) +
            "ヶ所");
  if (reposts) lines.add("（選句発言の重複は、無効になった発言の方に数えます）");
}

}  // namespace

bool render(const Report& report, const Out& each) {
  bool verse_list = !report.verse_list.notes.empty();
  ReportLines lines(std::max(report.lines, verse_list ? report.verse_list.lines : 0), each);
  lines.add(std::string("選句チェック　") +
            (report.ascending ? "ログ昇順（古い発言が先）" : "ログ降順（新しい発言が先）"));
  lines.add(verse_list
                ? "左の数字は senku.log の行番号です（■kaiku.log の下では kaiku.log の行番号）。"
                : "左の数字は senku.log の行番号です。");
  lines.add("★エラー・警告　☆無効になった発言のエラー・警告　※確認");
  if (verse_list) add_verse_list(lines, report);
  for (const Post& post : report.posts) {
    lines.add("");
    add_post(lines, post, report);
  }
  add_summary(lines, report);
  return lines.taken();
}

std::vector<std::string> render(const Report& report) {
  std::vector<std::string> lines;
  render(report, [&](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  return lines;
}

}  // namespace hvn::check
