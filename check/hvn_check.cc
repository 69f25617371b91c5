#include "check/hvn_check.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "common/console.h"
#include "common/log_area.h"
#include "common/program_end.h"
#include "common/record_file.h"
#include "common/run_log_call.h"
#include "selection/hvnr200.h"

namespace hvn::check {

namespace {

using hvnr200::Hvnr200;

// --- Shift-JIS text, a character at a time ---

constexpr std::string_view kSen = "選";
constexpr std::string_view kFullWidthSpace = "　";

bool is_lead_byte(char c) {
  unsigned char b = static_cast<unsigned char>(c);
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The character at `at`: two bytes after a lead byte, else one; a lead byte without
// its second byte (a line cut inside a character) is no character: empty.
std::string_view char_at(std::string_view text, std::size_t at) {
  if (!is_lead_byte(text[at])) return text.substr(at, 1);
  return at + 1 < text.size() ? text.substr(at, 2) : std::string_view();
}

template <class Visit>
void for_each_char(std::string_view text, Visit visit) {
  for (std::size_t at = 0; at < text.size();) {
    std::string_view c = char_at(text, at);
    if (c.empty()) return;
    visit(c);
    at += c.size();
  }
}

bool is_space_char(std::string_view c) { return c == " " || c == kFullWidthSpace; }

// A line as the report quotes it: whole characters, without trailing ASCII spaces.
std::string quoted_text(std::string_view record) {
  std::string text;
  for_each_char(record, [&](std::string_view c) { text.append(c); });
  return text.erase(text.find_last_not_of(' ') + 1);
}

// A line of ASCII and full-width spaces only, which the scan never examines.
bool is_blank(std::string_view record) {
  for (std::size_t at = 0; at < record.size(); at += record[at] == ' ' ? 1 : 2)
    if (record[at] != ' ' && !record.substr(at).starts_with(kFullWidthSpace)) return false;
  return true;
}

std::string without_spaces(std::string_view text) {
  std::string out;
  for_each_char(text, [&](std::string_view c) {
    if (!is_space_char(c)) out.append(c);
  });
  return out;
}

// True when `needle` stands in `text` from a character boundary: a trail byte is never
// taken for the first byte of a character.
bool contains(std::string_view text, std::string_view needle) {
  bool found = false;
  for (std::size_t at = 0; at < text.size() && !found;) {
    std::string_view c = char_at(text, at);
    if (c.empty()) break;
    found = text.substr(at).starts_with(needle);
    at += c.size();
  }
  return found;
}

std::string trimmed(std::string_view field) {
  return std::string(field.substr(0, field.find_last_not_of(' ') + 1));
}

// --- Watching the scan ---

std::string g_shown;  // what the scan showed since the last line read

// Builds the report from what the scan does: the watch points of HVNR200 and the
// messages it gives the run log. Every value is read from the program's own state.
class ScanWatch final : public hvnr200::Watcher {
 public:
  ScanWatch(const Hvnr200& program, Report& report) : p_(program), report_(report) {}

  void seen(Point point, const Hvnr200&) override {
    switch (point) {
      case kLineRead: line_read(); break;
      case kSelectorRegistered: selector_registered(); break;
      case kSelectionCounted: open().items.push_back({Item::kChosen, current_.number,
                                                      static_cast<int>(p_.WORK_AREA.KU_NO)});
        break;
    }
  }

  // The scan asked the run log to write message MSG_NO.
  void message() {
    const hvnr200::WorkArea& w = p_.WORK_AREA;
    switch (w.MSG_NO) {
      case 11:
        post().notes.push_back({Item::kNotAStart, current_.number,
                                p_.starts_with_quote_marker() ? 1 : 0, {current_}});
        break;
      case 12: {  // ascending: the earlier post of W_SENSYA is withdrawn by this one
        auto [earlier_post, earlier] = counted(trimmed(p_.W_SENSYA));
        earlier->fate = Selection::kWithdrawn;
        earlier->items.insert(earlier->items.begin(),
                              {Item::kRepost, earlier->start.number, post().header.number});
        withdrawn_.push_back(earlier_post->header.number);
        break;
      }
      case 21:
        open().items.push_back({Item::kChosenTwice, current_.number,
                                static_cast<int>(w.KU_NO), {current_}});
        break;
      case 22:
        open().items.push_back({Item::kNotInList, current_.number, 0, {current_}});
        break;
      case 23:
        open().items.push_back({Item::kShortOfFive, current_.number, static_cast<int>(w.SCNT)});
        break;
      case 24:
        if (w.SCNT != 5) {
          open().items.push_back({Item::kNoEndMarker, current_.number});
        } else if (w.MSG_FLG == "NEW") {
          open().items.push_back({Item::kPassedOver, current_.number});
        } else {
          // The rest of the post, from this line on, is passed over.
          open().items.push_back({Item::kPassedOver, current_.number, 0, {current_}});
          passing_over_ = true;
        }
        break;
    }
  }

  // After the scan: the last post, and the tally as the program holds it.
  void finish() {
    const hvnr200::WorkArea& w = p_.WORK_AREA;
    // The scan closes no selection at the end of the input, and says nothing.
    if (w.MODE_FLG == "SEN" && w.SCNT != 5)
      open().items.push_back({Item::kEndOfLog, current_.number, static_cast<int>(w.SCNT)});
    end_post();
    report_.selectors = static_cast<int>(w.SENSYA_CNT);
    report_.selections = static_cast<int>(w.SENKU_CNT);
    for (std::size_t v = 1; v <= w.KCNT; ++v) {
      report_.verses.push_back(trimmed(p_.KAIKU_TABLE[v].T_TEXT_ORG));
      report_.points.push_back(static_cast<int>(p_.SENKU_TABLE[v].T_SUU));
    }
  }

 private:
  Post& post() { return report_.posts.back(); }
  Selection& open() { return report_.posts[open_post_].selections[open_selection_]; }

  // The counted selection of a selector: the names of the slots in use are distinct.
  std::pair<Post*, Selection*> counted(std::string_view selector) {
    for (Post& post : report_.posts)
      for (Selection& selection : post.selections)
        if (selection.fate == Selection::kCounted && selection.selector == selector)
          return {&post, &selection};
    std::abort();  // the scan withdrew or kept a selector it never registered
  }

  void line_read() {
    g_shown.clear();
    ++report_.lines;
    if (is_blank(p_.TXT_REC)) return;
    Line line{report_.lines, quoted_text(p_.TXT_REC)};
    // The program's own header test; the line is still as written, which it tests.
    if (p_.is_post_header()) {
      end_post();
      report_.posts.push_back({line});
      passing_over_ = false;
    } else if (report_.posts.empty()) {
      report_.posts.push_back({line, false});
    }
    current_ = line;
    if (contains(line.text, kSen)) sen_lines_.push_back(line);
    if (passing_over_) open().items.back().quoted.push_back(line);
  }

  void selector_registered() {
    Selection selection{Selection::kCounted, current_, trimmed(p_.W_SENSYA)};
    if (p_.WORK_AREA.ERR_FLG == "ERR") {  // descending: his newer post stands
      auto [standing_post, standing] = counted(selection.selector);
      selection.fate = Selection::kRefused;
      selection.items.push_back({Item::kRepost, current_.number, standing_post->header.number});
      standing->lost_posts.push_back(post().header.number);
    } else {
      selection.lost_posts = std::exchange(withdrawn_, {});
      open_post_ = report_.posts.size() - 1;
      open_selection_ = post().selections.size();
    }
    if (post().has_header && !contains(without_spaces(post().header.text), selection.selector))
      selection.items.push_back({Item::kNameNotInHeader, current_.number, 0, {post().header}});
    post().selections.push_back(std::move(selection));
  }

  // A post without a selection start, yet with 選 in lines not already reported.
  void end_post() {
    std::vector<Line> sen_lines = std::exchange(sen_lines_, {});
    if (report_.posts.empty() || !post().selections.empty()) return;
    Item none{Item::kNoStart};
    for (const Line& line : sen_lines) {
      bool reported = false;
      for (const Item& note : post().notes) reported = reported || note.line == line.number;
      if (!reported) none.quoted.push_back(line);
    }
    if (!none.quoted.empty()) {
      none.line = none.quoted.front().number;
      post().notes.push_back(std::move(none));
    }
  }

  const Hvnr200& p_;
  Report& report_;
  Line current_;                 // the line the scan examines
  std::vector<Line> sen_lines_;  // lines of the current post that hold 選
  bool passing_over_ = false;
  std::size_t open_post_ = 0;    // the last selection opened
  std::size_t open_selection_ = 0;
  std::vector<int> withdrawn_;   // posts withdrawn by the start being registered
};

// --- The scan run in-process ---

// While the scan runs, HVNL01, the console and the process end are the check's own.
ScanWatch* g_watch = nullptr;

int run_log_stand_in(void* block) {
  static_cast<LogArea*>(block)->LOG_STATUS = "OK";
  g_watch->message();
  return 0;
}

void keep_shown(std::string_view bytes) { g_shown.append(bytes); }

// Why the run ends: the line shown before the abnormal-end message and its prompt.
std::string_view abnormal_end_reason() {
  std::string_view shown = g_shown;
  for (int i = 0; i < 2; ++i) {
    std::size_t line_end = shown.rfind('\n');
    shown = shown.substr(0, line_end == std::string_view::npos ? 0 : line_end);
  }
  if (shown.ends_with('\r')) shown.remove_suffix(1);
  return shown.substr(shown.rfind('\n') + 1);
}

[[noreturn]] void scan_ended_abnormally(int) {
  divert_console(nullptr);
  set_process_end(nullptr);
  show_line("check.txt は書きません。選句解析処理が異常終了します：", abnormal_end_reason());
  end_process(kAbnormalEnd);
}

class Session {
 public:
  explicit Session(ScanWatch& watch) {
    g_watch = &watch;
    g_shown.clear();
    use_run_log_entry(run_log_stand_in);
    divert_console(keep_shown);
    set_process_end(scan_ended_abnormally);
  }
  ~Session() {
    set_process_end(nullptr);
    divert_console(nullptr);
    use_run_log_entry(nullptr);
    g_watch = nullptr;
  }
};

bool opened(const RecordFile& file, const Text<2>& status) {
  if (status == "00") return true;
  show_line(std::string_view(file.path()), " を開けません（状態 ", status, "）");
  return false;
}

// --- The report ---

// The report's lines: a senku.log line number in a column of its own, then the text,
// indented by its depth within the post.
class ReportLines {
 public:
  explicit ReportLines(int last_line) : width_(static_cast<int>(std::to_string(last_line).size())) {}

  void add(std::string text) { lines_.push_back(std::move(text)); }
  void add(int line, int depth, std::string_view text) {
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

std::string verse_label(int verse, const Report& report) {
  char number[8];
  std::snprintf(number, sizeof number, "%3d", verse);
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
    if (report.points[v - 1] == 0) unselected.push_back("  " + verse_label(static_cast<int>(v), report));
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

bool write_report(const std::vector<std::string>& lines) {
  Text<2> status;
  RecordFile file("../check.txt", RecordFile::kLines, status);
  file.open_output();
  bool created = status == "00";
  for (auto line = lines.begin(); status == "00" && line != lines.end(); ++line) file.write(*line);
  if (status == "00") file.close();
  if (status == "00") return true;
  show_line("../check.txt を書けません（状態 ", status, "）");
  // Half a report would mislead. Windows removes no file that is open.
  file.close();
  if (created) std::remove("../check.txt");
  return false;
}

}  // namespace

bool check_posts(char order, Report& report) {
  auto program = std::make_unique<Hvnr200>();
  Hvnr200& p = *program;
  p.WORK_AREA.ACC_SORT = std::string_view(&order, 1);
  report = Report();
  report.ascending = p.ascending();

  p.TXT_FILE.open_input();
  if (!opened(p.TXT_FILE, p.FSTATUS_AREA.FSTATUS_TXT)) return false;
  p.KAI_FILE.open_input();
  if (!opened(p.KAI_FILE, p.FSTATUS_AREA.FSTATUS_KAI)) return false;

  ScanWatch watch(p, report);
  Session session(watch);
  p.watcher = &watch;
  p.load_verse_table();
  p.scan_posts();
  watch.finish();
  return true;
}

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

int run(int argc, const char* const* argv) {
  std::string_view order = argc == 2 ? argv[1] : "";
  if (order != "1" && order != "2") {
    show_line("使い方：hvn_check 1|2（ログ昇順は 1、降順は 2）");
    return 2;
  }
  Report report;
  if (!check_posts(order[0], report) || !write_report(render(report))) return 2;
  show_line("チェック報告を ../check.txt に書きました");
  return 0;
}

}  // namespace hvn::check
