/*
 * Turns a check Report into the lines of the text report, in Japanese, and builds the sentences
 * for each kind of finding, fix, post line and verse-list line. render walks the report in a fixed
 * order: a title and legend, the kaiku.log section when it has notes, each post with its notes and
 * selections merged by line number, then the summary and closing lines. Every line goes through
 * ReportLines, which right-aligns the line number in a column as wide as the largest number,
 * indents by depth, draws control bytes visibly and passes the line to the Out callback; after the
 * first refusal, no later line is sent. Post text is walked as Shift-JIS characters with the text
 * layer's helpers.
 */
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
  // The scan is byte by byte, not character by character; this gives the right result only because
  // of the byte ranges named above.
  for (char c : text) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b == '\t') {
      out += "〈タブ〉";
    } else if (b < 0x20 || b == 0x7F) {
      char code[16];
      // For example, byte 0x1B becomes 〈U+001B〉; %04X pads to four hex digits.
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
  // width_ is the digit count of the largest line number, so a last line of 1234 gives a column of
  // 4.
  ReportLines(std::size_t last_line, const Out& each)
      : width_(std::to_string(last_line).size()), each_(each) {}

  // taken_ starts true and then holds the callback's last answer; once it is false, each_ is never
  // called again, so one refusal ends the output.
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
  // Held by reference, so the Out given to the constructor must outlive this object; render keeps
  // it for the whole walk.
  const Out& each_;
  bool taken_ = true;
};

}  // namespace

std::string shown_whole(std::string_view text) {
  std::string whole = quoted_text(text);
  // When quoted_text returns a different number of bytes than it was given, 〓 is appended so the
  // reader knows the shown text is not the bytes as they stand.
  return whole.size() == text.size() ? whole : whole + "〓";
}

std::string verse_label(std::size_t verse, const Report& report) {
  char number[24];
  // %3zu right-aligns the number in three columns, so verse 8 reads "  8番". verse is 1-based and
  // must lie within report.verses, which is indexed without a check.
  std::snprintf(number, sizeof number, "%3zu", verse);
  return number + std::string("番 ") + shown_whole(report.verses[verse - 1]);
}

namespace {

// A verse named inside a sentence: 8番「夕立や　軒に並んだ　自転車屋」.
std::string verse_name(std::size_t verse, const std::vector<std::string>& verses) {
  // An out-of-range verse, such as 0, yields "0番「」" with empty brackets.
  std::string text = verse >= 1 && verse <= verses.size() ? shown_whole(verses[verse - 1]) : "";
  return std::to_string(verse) + "番「" + text + "」";
}

bool all_narrow(std::string_view text) {
  bool narrow = true;
  // The test becomes false as soon as any character is not one byte; empty text counts as both all
  // narrow and all wide.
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
  // At most four differences are spelled out after any bracket pair; with six left, four are told
  // and など is appended.
  constexpr std::size_t kMostTold = 4;
  constexpr std::string_view kAround[][2] = {{"「", "」"}, {"『", "』"}};
  std::string out;
  std::size_t first = 0, end = differences.size();
  // A verse quoted in brackets: the pair told as one, never as a bracket in brackets.
  for (const auto& [open, close] : kAround)
    if (end >= 2 && differences.front().line == open && differences.front().verse.empty() &&
        differences.back().line == close && differences.back().verse.empty()) {
      out = "句を囲む" + std::string(open) + std::string(close) + "は句にありません";
      ++first;
      --end;
    }
  for (std::size_t i = first; i < end && i < first + kMostTold; ++i) {
    const Difference& d = differences[i];
    if (!out.empty()) out += "、";
    // True when the two sides fold to the same codes under kVerse, i.e. they differ only in width.
    // It is used only by the two width branches, which come after the more specific kinds.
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
  // end - first counts what remains after a bracket pair, so the pair itself never triggers など.
  if (end - first > kMostTold) out += "など";
  return out;
}

// What makes a line that looks like a post header none, and what would make it one.
std::string header_text(std::string_view line) {
  std::optional<HeaderShape> shape = header_shape(line);
  // No header-like shape means no message; otherwise every reason that applies is listed inside
  // the parentheses.
  if (!shape) return "";
  std::vector<std::string> why;
  if (!shape->before.empty())
    why.push_back(without_spaces(shape->before).empty() ? "行頭に空白"
                                                        : "数字の前に「" + shape->before + "」");
  if (shape->full_width_digits()) why.push_back("数字が全角");
  if (shape->full_width_slash()) why.push_back("「／」が全角");
  // Each number must have five digits, so a four-digit first number reports "前の数字が4桁".
  if (shape->first_digits() != 5)
    why.push_back("前の数字が" + std::to_string(shape->first_digits()) + "桁");
  if (shape->second_digits() != 5)
    why.push_back("後の数字が" + std::to_string(shape->second_digits()) + "桁");
  std::string out = "見出しの形ではありません（";
  for (std::size_t i = 0; i < why.size(); ++i) out += (i == 0 ? "" : "、") + why[i];
  out += "）。";
  return out + "見出しは行頭から半角数字５桁、「/」、半角数字５桁です";
}

// The end of a selection start whose 選 is made of a character's second byte and an I:
// 「国I」, or nothing when the line does not end so.
std::string half_character_tail(std::string_view start) {
  // Spaces are removed first. The result needs at least two characters, the last being "I" and the
  // one before it two bytes: "風太国I" gives "国I".
  std::string text = without_spaces(start);
  std::vector<std::string_view> characters;
  for_each_char(text, [&](std::string_view c) { characters.push_back(c); });
  if (characters.size() < 2 || characters.back() != "I" ||
      characters[characters.size() - 2].size() != 2)
    return "";
  return std::string(characters[characters.size() - 2]) + "I";
}

// A name inside a sentence: 「風太」.
std::string name_of(std::string_view name) { return "「" + shown_whole(name) + "」"; }

// Line numbers said in a sentence: 12行, 12～15行.
std::string lines_of(std::size_t first, std::size_t last) {
  std::string out = std::to_string(first);
  // A range is written only when last exceeds first, so (12, 12) gives "12行" and (12, 15) gives
  // "12～15行".
  if (last > first) out += "～" + std::to_string(last);
  return out + "行";
}

// The lines an edit puts in, quoted: 「以上」, 「…」「…」の２行.
std::string quoted_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "「" + shown_whole(line) + "」";
  // The count suffix is added only for two or more lines.
  if (lines.size() > 1) out += "の" + std::to_string(lines.size()) + "行";
  return out;
}

// An edit in words: the connective form (…にし) unless it is the last one (…にすると).
std::string edit_words(const Edit& edit, bool last) {
  // Only edits to kaiku.log name their file; edits to senku.log name none.
  std::string where = edit.file == Edit::kKaiku ? "kaiku.log の " : "";
  switch (edit.kind) {
    case Edit::kReplace:
      return where + lines_of(edit.line, edit.line) + "を" + quoted_lines(edit.lines) +
             (last ? "にすると" : "にし");
    case Edit::kInsert:
      return where + lines_of(edit.line, edit.line) + "の前に" + quoted_lines(edit.lines) +
             (edit.lines.size() > 1 ? "を" : "の行を") + (last ? "入れると" : "入れ");
    case Edit::kDelete:
      return where + lines_of(edit.line, edit.last) + (last ? "を消すと" : "を消し");
    case Edit::kJoin:
      return where + lines_of(edit.line, edit.last) + "を " + lines_of(edit.after, edit.after) +
             (last ? "の後に移すと" : "の後に移し");
  }
  // Reached only for a kind not covered by the switch.
  return "";
}

}  // namespace

std::string fix_words(const Fix& fix) {
  std::string out = "→直し：";
  // Edits are joined with 、 and only the last takes the conditional form, so two edits read
  // "…にし、…にすると".
  for (std::size_t i = 0; i < fix.edits.size(); ++i)
    out += (i > 0 ? "、" : "") + edit_words(fix.edits[i], i + 1 == fix.edits.size());
  out += "、";
  const Outcome& did = fix.outcome;
  switch (fix.claim.kind) {
    case Claim::kCounts:
      out += name_of(did.selector) + "の " + std::to_string(did.verses) + "句が数えられます";
      // The current count is shown only when it is above zero.
      if (did.before > 0) out += "（いまは " + std::to_string(did.before) + "句）";
      // The other selector is mentioned only when the claim names one that differs from the
      // outcome's selector; a from_verses of zero says that selection disappears.
      if (!fix.claim.from.empty() && fix.claim.from != did.selector)
        out += did.from_verses == 0 ? "。" + name_of(fix.claim.from) + "の選句はなくなります"
                                    : "。" + name_of(fix.claim.from) + "の選句は " +
                                          std::to_string(did.from_verses) + "句になります";
      return out;
    case Claim::kMerges:
      return out + name_of(fix.claim.from) + "は" + name_of(fix.claim.selector) +
             "と同じ選句者になり、新しいほうの発言の " + std::to_string(did.verses) +
             "句だけが数えられます";
    case Claim::kSame: return out + "集計は変わりません";
    case Claim::kList:
      return out + "開句は " + std::to_string(did.list_verses) +
             "句になり、選句の数え方は変わりません";
  }
  return out;
}

std::string finding(const Item& item, const Selection* selection, const Post* post,
                    const Report& report) {
  // selection and post may be null. kNameNotInHeader, kHalfCharacter and kSplitSelection read
  // selection, and kNotRead reads post, so those kinds need the matching pointer. kChosen falls
  // through to the empty string at the end. Texts ending in "：" are followed by the quoted lines
  // that add_item prints.
  switch (item.kind) {
    case Item::kChosen: break;
    case Item::kNotInList: return "開句にこの句はありません";
    case Item::kChosenTwice:
      return "この句はすでに選句しています（" + std::to_string(item.verse) + "番）";
    case Item::kShortOfFive:
      return "有効選句数が５句でありません（" + std::to_string(item.valid) + "句）";
    case Item::kRepost:
      return "選句発言が重複：" + std::to_string(item.post) + "行の発言があるので無効です";
    case Item::kNotAStart:
      return std::string("選句開始と見なしません：") +
             (item.refusal == Item::kQuoted ? "引用の印で始まります" : "名前が16バイトを超えます");
    case Item::kNoStart: return "選句開始の行がありません。「選」を含む行：";
    case Item::kNearStart:
      switch (item.near_start) {
        case Item::kOtherKanji:
          return "選句開始になっていない行：「撰」で終わっています。"
                 "選句開始は名前の後に「選」（選ぶの「選」）です";
        case Item::kAfterSen:
          return "選句開始になっていない行：「選」の後に「" + item.signs +
                 "」があります。選句開始は「選」で終わる行です";
        case Item::kBracketed: {
          // signs holds the opening bracket's character followed by the closing one; char_at gives
          // the first character's bytes and the rest is the close.
          std::string_view open = char_at(item.signs, 0);
          std::string_view close = std::string_view(item.signs).substr(open.size());
          return "選句開始になっていない行：「" + std::string(open) + "」と「" +
                 std::string(close) + "」で囲まれています。選句開始は「選」で終わる行です";
        }
        case Item::kNoName:
        case Item::kLongName:
          return std::string("選句開始になっていない行：") +
                 (item.name.empty() ? "「選」の前に名前がありません。"
                                    : "名前「" + item.name + "」が１バイトしかありません。") +
                 "選句開始は２バイト以上の名前の後に「選」です";
      }
      break;
    case Item::kNameNotInHeader:
      return "選句者名「" + shown_whole(selection->selector) + "」が見出しにありません";
    case Item::kNoEndMarker: return "「以上」の前に次の発言が始まりました";
    case Item::kPassedOver:
      return item.quoted.empty() ? "５句の後に「以上」がありません"
                                 : "５句の後に「以上」がないので、読まなかった行：";
    case Item::kEndOfLog:
      return "「以上」の前に senku.log が終わりました（" + std::to_string(item.valid) + "句）";
    case Item::kNotAHeader: return header_text(item.line_text);
    case Item::kUnread:
      switch (item.unread) {
        case Item::kAfterEndMarker:
          return "読まれなかった選句：前の「以上」の後なので、次の見出しまで読み飛ばしました";
        case Item::kAfterFifth:
          return "読まれなかった選句：前の選句の５句の後なので、次の見出しまで読み飛ばしました";
        case Item::kInSelection:
          return "読まれなかった選句：「" + item.line_text + "」は選句者" + name_of(item.name) +
                 "の選句の途中なので、選句開始と見なさず、続く行も同じ選句として読みました";
      }
      break;
    case Item::kFalseStart:
      return "読まれなかった選句：「" + item.line_text + "」の前の行が「選」で終わるので、" +
             "そこから選句者" + name_of(item.name) +
             "の選句が始まり、この行と続く行はその選句として読みました。その行：";
    case Item::kNotRead: {
      std::string out = "選句として読まれない行：" + verse_name(item.verse, report.verses);
      out += item.differences.empty()
                 ? "と同じ句です"
                 : "に近い句です（" + differences_text(item.differences) + "）";
      // Three endings, tried in order: the post has a line that nearly starts a selection; the
      // post has no selection at all; otherwise the line comes before the first selection start.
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
      return "もしかして " + verse_name(item.verse, report.verses) + "（" +
             differences_text(item.differences) + "）";
    case Item::kSimilarName:
      return "似た選句者名：" + name_of(item.name) +
             "と同じ人かもしれません。別の選句者として数えています";
    case Item::kHalfCharacter: {
      std::string out = "選句者名が文字の途中で終わります：「" + shown_whole(selection->selector) +
                        "」と集計しました（〓は半端な１バイト）。";
      std::string tail = half_character_tail(item.quoted.front().text);
      if (!tail.empty()) out += "行末の「" + tail + "」の中のバイトが「選」と同じ並びです。";
      return out + "結果の選句者名が化けます";
    }
    case Item::kSplitSelection: {
      std::size_t own = 0;
      // own counts only the kChosen items of this selection, not its errors.
      for (const Item& each : selection->items) own += each.kind == Item::kChosen ? 1 : 0;
      return "選句が２つの発言に分かれているようです：" + std::to_string(item.post) +
             "行の発言の " + std::to_string(item.verses.size()) + "句と、この発言の " +
             std::to_string(own) + "句で、同じ句はありません。もう一つの選句開始：";
    }
    case Item::kVerseNumbers: {
      std::string out = "句の番号で書かれているようです：開句に並ぶ順では ";
      for (std::size_t i = 0; i < item.verses.size(); ++i)
        out += (i > 0 ? "、" : "") + verse_name(item.verses[i], report.verses);
      return out;
    }
    case Item::kRepeatedPost:
      return "同じ発言が２つあります：" + std::to_string(item.post) +
             "行の発言と一行ずつ同じです（写すときに重なったようです）";
    case Item::kDashLike: {
      std::string out = "区切り線に似た行：";
      out += item.verse != 0 ? std::to_string(item.verse) + "番の句として読みました"
                             : "区切り線と見なしません";
      // When the line is a dashed line once its leading spaces are gone, the leading spaces are
      // the only thing wrong.
      if (hvnr100::is_dashed_line(without_leading_spaces(item.quoted.front().text)))
        return out + "。行頭に空白があります";
      return out + "。区切り線は行頭から半角の「-」を５つ以上です";
    }
    case Item::kSameVerse:
      return "同じ句がもうあります：" + std::to_string(item.verse) + "番は " +
             std::to_string(item.same_as) + "番と同じ句です。選句はすべて " +
             std::to_string(item.same_as) + "番に数えます";
    case Item::kCutVerse: {
      std::string text = item.quoted.front().text;
      std::size_t at = 0;
      // The bytes HVNR100 compares, whole characters.
      constexpr std::size_t kCompared = sizeof(hvnr100::OtRec::O_TEXT_CMP);
      // The loop advances by whole characters while the next one still ends within kCompared
      // bytes. A two-byte character straddling the limit is therefore shown as the start of the
      // uncompared tail.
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
               "番のこの行から後も句として読みました";
      return "開句の終わりの区切り線がありません：kaiku.log の終わりまで句として読みました";
    case Item::kNoList:
      return "区切り線がありません：句を１つも読みませんでした。句の前と後に「-----」の行を置いてください";
    case Item::kListMismatch:
      return "../data/kaiku.dat の句が kaiku.log と合いません（" + std::to_string(item.verse) +
             "番から）。HVNR100 を実行し直してください";
  }
  return "";
}

std::string_view mark(const Item& item, const Selection* selection) {
  // An error of a post that no longer counts is marked apart: it depends on the order.
  bool withdrawn = selection != nullptr && selection->fate != Selection::kCounted;
  // ※ marks items that are not counted; ☆ marks a counted item in a selection that is not
  // kCounted; ★ marks the rest, including notes, which have no selection.
  return !item.counted() ? "※" : withdrawn ? "☆" : "★";
}

std::string selection_head(const Selection& selection) {
  std::string head = selection.fate == Selection::kCounted ? "◎集計　選句者 " : "×無効　選句者 ";
  head += shown_whole(selection.selector);
  // Lost posts {12, 40} give "（12行、40行の発言は無効）".
  for (std::size_t i = 0; i < selection.lost_posts.size(); ++i)
    head += (i == 0 ? "（" : "、") + std::to_string(selection.lost_posts[i]) + "行";
  if (!selection.lost_posts.empty()) head += "の発言は無効）";
  return head;
}

std::string line_words(Took took, const Selection* start, const Item* tallied,
                       const Selection* selection, const Report& report) {
  switch (took) {
    case Took::kBlank: return "";
    case Took::kChatter: return "－";
    case Took::kHeader: return "見出し";
    case Took::kStart: return start != nullptr ? selection_head(*start) : "";
    case Took::kSelectionLine:
      if (tallied == nullptr) return "";
      // A tallied item other than kChosen is described with a null post, and the kChosen path
      // reads selection, which must then be non-null.
      if (tallied->kind != Item::kChosen)
        return "×" + finding(*tallied, selection, nullptr, report);
      return std::string(selection->fate == Selection::kCounted ? "◎" : "×無効の発言　") +
             std::to_string(tallied->verse) + "番 ";
    case Took::kEndMarker: return "以上（選句の終わり）";
    case Took::kAfterEndMarker: return "読まない行（「以上」の後）";
    case Took::kAfterFifth: return "読まない行（５句の後）";
  }
  return "";
}

std::string list_line_words(hvnr100::ListLine::Fate fate, std::size_t verse, bool read) {
  // A line outside the read part of the list is described the same way whatever its fate.
  if (!read) return "開句の後（読みません）";
  switch (fate) {
    case hvnr100::ListLine::kBeforeList: return "開句の前";
    case hvnr100::ListLine::kOpensList: return "区切り線（開句の始まり）";
    case hvnr100::ListLine::kClosesList: return "区切り線（開句の終わり）";
    case hvnr100::ListLine::kBlank: return "";
    case hvnr100::ListLine::kVerse: return "◎" + std::to_string(verse) + "番";
  }
  return "";
}

std::vector<std::string> closing_lines(const Report& report) {
  constexpr std::size_t kMostLinesNamed = 10;
  std::vector<std::string> out;
  if (!report.geta_lines.empty()) {
    std::string line = "※Shift-JIS にない文字（絵文字など）を 〓 にした行：";
    // At most ten line numbers are named; beyond that the list ends in ほか.
    for (std::size_t i = 0; i < report.geta_lines.size() && i < kMostLinesNamed; ++i)
      line += (i > 0 ? "、" : "") + std::to_string(report.geta_lines[i]);
    line += report.geta_lines.size() > kMostLinesNamed ? "行ほか" : "行";
    out.push_back(line + "。どれも選句として読まない行なので、集計には影響しません");
  }
  const Together& all = report.together;
  if (all.tried) {
    std::string line = "直しをすべてすると：選句者 " + std::to_string(all.selectors) + "名、選句 " +
                       std::to_string(all.selections) + "句";
    if (all.kaiku) line += "、開句 " + std::to_string(all.list_verses) + "句";
    line += "になります。直しをすべてした投稿：";
    // The files named are those the combined fixes touched, joined by 、 when both were.
    if (all.senku) line += std::string(kSenkuWithFixes) + (all.kaiku ? "、" : "");
    if (all.kaiku) line += kKaikuWithFixes;
    out.push_back(line);
  }
  if (report.untried > 0)
    out.push_back("（ほかの " + std::to_string(report.untried) +
                  "ヶ所の直しは、試す量を超えたので試さず、示していません）");
  return out;
}

// A post with no selections counts once in without_selection. Items whose counted() is false are
// skipped; the rest go to errors or withdrawn_errors by the selection's fate, and reposts is set
// if any of them is kRepost.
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
  // A counted verse is a single labelled line at depth 2, with no mark and no fixes.
  if (item.kind == Item::kChosen) return lines.add(item.line, 2, verse_label(item.verse, report));
  std::string text(mark(item, selection));
  text += finding(item, selection, post, report);
  if (item.quoted.empty()) {
    // A re-post is about the selection start, numbered just above it.
    lines.add(item.kind == Item::kRepost ? 0 : item.line, 1, text);
  } else {
    lines.add(0, 1, text);
    // The lines of a selection not read show the verse each names, as counted ones do.
    for (const Line& quoted : item.quoted)
      lines.add(quoted.number, 2,
                quoted.verse != 0 ? verse_label(quoted.verse, report) : quoted.text);
  }
  // Each fix gets its own line below the item and its quoted lines.
  for (const Fix& fix : item.fixes) lines.add(0, 2, fix_words(fix));
}

void add_selection(ReportLines& lines, const Selection& selection, const Post& post,
                   const Report& report) {
  lines.add(selection.start.number, 1, selection_head(selection));
  for (const Item& item : selection.items) add_item(lines, item, &selection, &post, report);
}

void add_post(ReportLines& lines, const Post& post, const Report& report) {
  lines.add(post.header.number, 0,
            "■" + (post.has_header ? post.header.text : "（最初の見出しより前の行）"));
  // Such a post still prints its notes below.
  if (post.selections.empty()) lines.add(0, 1, "－選句なし");
  // Notes and selections in the order of their lines.
  auto note = post.notes.begin();
  for (const Selection& selection : post.selections) {
    // Notes are assumed to be in line order. Those before each selection's start line are printed
    // before it and the rest after the last selection: notes at 5 and 20 around a selection at 10
    // print 5, the selection, then 20.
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
  // A verse count not divisible by three is flagged in the heading.
  if (list.verses % 3 != 0) head += "：３の倍数ではありません";
  lines.add(0, 0, head + "）");
  for (const Item& note : list.notes) add_item(lines, note, nullptr, nullptr, report);
}

void add_summary(ReportLines& lines, const Report& report) {
  // The structured binding takes Summary's members in declaration order, so these names must
  // follow that order.
  auto [without_selection, not_counted, errors, withdrawn_errors, reposts] = summary(report);
  lines.add("");
  lines.add("◆まとめ");
  lines.add("発言 " + std::to_string(report.posts.size()) + "件（選句のない発言 " +
            std::to_string(without_selection) + "件、無効の選句 " +
            std::to_string(not_counted) + "件）");
  lines.add("集計：選句者 " + std::to_string(report.selectors) + "名、選句 " +
            std::to_string(report.selections) + "句");

  std::vector<std::string> unselected;
  // points is indexed from 0 for verse 1; every verse with zero points is listed, indented under
  // the count.
  for (std::size_t v = 1; v <= report.points.size(); ++v)
    if (report.points[v - 1] == 0) unselected.push_back("  " + verse_label(v, report));
  if (unselected.empty()) {
    lines.add("点の入らなかった句はありません");
  } else {
    lines.add("点の入らなかった句 " + std::to_string(unselected.size()) + "句");
    for (std::string& verse : unselected) lines.add(std::move(verse));
  }

  if (errors + withdrawn_errors == 0) {
    lines.add("エラー・警告はありません");
  } else {
    lines.add("エラー・警告 " + std::to_string(errors + withdrawn_errors) +
              "ヶ所：集計した発言に " + std::to_string(errors) + "ヶ所、無効の発言に " +
              std::to_string(withdrawn_errors) + "ヶ所");
    if (reposts) lines.add("（選句発言の重複は、無効になった発言の方に数えます）");
  }
  for (std::string& line : closing_lines(report)) lines.add(std::move(line));
}

}  // namespace

bool render(const Report& report, const Out& each) {
  // The kaiku.log section is printed only when it has notes; only then can its line numbers be
  // wider than senku.log's.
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
  // False when any line was refused; the lines after the refusal were not sent.
  return lines.taken();
}

std::vector<std::string> render(const Report& report) {
  std::vector<std::string> lines;
  // The callback always accepts, so every line is collected.
  render(report, [&](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  return lines;
}

}  // namespace hvn::check
