#include <cstdio>
#include <string>
#include <utility>

#include "check/report.h"

namespace hvn::check {

namespace {

// The report's lines: a senku.log line number in a column of its own, then the text,
// indented by its depth within the post.
class ReportLines {
 public:
  explicit ReportLines(std::size_t last_line) : width_(std::to_string(last_line).size()) {}

  void add(std::string text) { lines_.push_back(std::move(text)); }
  void add(std::size_t line, std::size_t depth, std::string_view text) {
    std::string number = line > 0 ? std::to_string(line) : "";
    std::string out(width_ + 2 * depth + 2, ' ');
    out.replace(width_ - number.size(), number.size(), number);
    add(out.append(text));
  }
  std::vector<std::string> take() { return std::move(lines_); }

 private:
  std::size_t width_;
  std::vector<std::string> lines_;
};

std::string verse_label(std::size_t verse, const Report& report) {
  char number[24];
  std::snprintf(number, sizeof number, "%3zu", verse);
  return number + std::string("番 ") + report.verses[verse - 1];
}

std::string finding(const Item& item, const Selection* selection) {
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
    case Item::kNameNotInHeader:
      return "選句者名「" + selection->selector + "」が見出しにありません";
    case Item::kNoEndMarker: return "「以上」の前に次の発言が始まりました";
    case Item::kPassedOver:
      return item.quoted.empty() ? "５句の後に「以上」がありません"
                                 : "５句の後に「以上」がないので、読まなかった行：";
    case Item::kEndOfLog: return "「以上」の前に senku.log が終わりました（" + value + "句）";
  }
  return "";
}

void add_item(ReportLines& lines, const Item& item, const Selection* selection,
              const Report& report) {
  if (item.kind == Item::kChosen) return lines.add(item.line, 2, verse_label(item.value, report));
  // An error of a post that no longer counts is marked apart: it depends on the order.
  bool withdrawn = selection != nullptr && selection->fate != Selection::kCounted;
  std::string text = !item.counted() ? "※" : withdrawn ? "☆" : "★";
  text += finding(item, selection);
  if (item.quoted.empty()) {
    // A re-post is about the selection start, numbered just above it.
    lines.add(item.kind == Item::kRepost ? 0 : item.line, 1, text);
    return;
  }
  lines.add(0, 1, text);
  for (const Line& quoted : item.quoted) lines.add(quoted.number, 2, quoted.text);
}

void add_selection(ReportLines& lines, const Selection& selection, const Report& report) {
  std::string head = selection.fate == Selection::kCounted ? "◎集計　選句者 " : "×無効　選句者 ";
  head += selection.selector;
  for (std::size_t i = 0; i < selection.lost_posts.size(); ++i)
    head += (i == 0 ? "（" : "、") + std::to_string(selection.lost_posts[i]) + "行";
  if (!selection.lost_posts.empty()) head += "の発言は無効）";
  lines.add(selection.start.number, 1, head);
  for (const Item& item : selection.items) add_item(lines, item, &selection, report);
}

void add_post(ReportLines& lines, const Post& post, const Report& report) {
  lines.add(post.header.number, 0,
            "■" + (post.has_header ? post.header.text : "（最初の見出しより前の行）"));
  if (post.selections.empty()) lines.add(0, 1, "－選句なし");
  // Notes and selections in the order of their lines.
  auto note = post.notes.begin();
  for (const Selection& selection : post.selections) {
    for (; note != post.notes.end() && note->line < selection.start.number; ++note)
      add_item(lines, *note, nullptr, report);
    add_selection(lines, selection, report);
  }
  for (; note != post.notes.end(); ++note) add_item(lines, *note, nullptr, report);
}

void add_summary(ReportLines& lines, const Report& report) {
  int without_selection = 0, not_counted = 0, errors = 0, withdrawn_errors = 0;
  bool reposts = false;
  for (const Post& post : report.posts) {
    if (post.selections.empty()) ++without_selection;
    for (const Selection& selection : post.selections) {
      bool counted = selection.fate == Selection::kCounted;
      if (!counted) ++not_counted;
      for (const Item& item : selection.items) {
        if (!item.counted()) continue;
        ++(counted ? errors : withdrawn_errors);
        reposts = reposts || item.kind == Item::kRepost;
      }
    }
  }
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

std::vector<std::string> render(const Report& report) {
  ReportLines lines(report.lines);
  lines.add(std::string("選句チェック　") +
            (report.ascending ? "ログ昇順（古い発言が先）" : "ログ降順（新しい発言が先）"));
  lines.add("左の数字は senku.log の行番号です。");
  lines.add("★エラー・警告　☆無効になった発言のエラー・警告　※確認");
  for (const Post& post : report.posts) {
    lines.add("");
    add_post(lines, post, report);
  }
  add_summary(lines, report);
  return lines.take();
}

}  // namespace hvn::check
