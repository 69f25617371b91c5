#include "check/page.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "check/folding.h"
#include "check/render.h"
#include "text/conversion.h"

namespace hvn::check {

namespace {

// The page's style: the system's Japanese fonts (Windows, macOS, Linux), a line per row
// that folds its verdict under the text on a narrow screen, marks that never depend on
// colour alone, and bars that print.
constexpr std::string_view kStyle = R"(
:root{--ink:#1b1b1b;--muted:#666;--line:#ddd;--ok:#1d6b32;--bad:#a11;--pale:#f4f4f1}
*{box-sizing:border-box}
body{margin:0 auto;max-width:64em;padding:.5em 1em 3em;color:var(--ink);background:#fff;
font-family:"Hiragino Sans","Hiragino Kaku Gothic ProN","Yu Gothic UI","Yu Gothic",YuGothic,
Meiryo,"MS PGothic","Noto Sans CJK JP","Noto Sans JP","Source Han Sans JP","IPAexGothic",
"IPAPGothic","TakaoPGothic","VL PGothic",sans-serif;line-height:1.6;overflow-wrap:anywhere}
h1{font-size:1.4em;margin:.6em 0 .2em}h2{font-size:1.2em;border-bottom:2px solid var(--ink);
margin:1.6em 0 .5em}h3{font-size:1em;margin:1em 0 .3em}
nav a{margin-right:1em;white-space:nowrap}
a{color:#0645ad}
table{border-collapse:collapse}
.figures th,.figures td{border:1px solid var(--line);padding:.2em .6em;text-align:left;
vertical-align:top}
.figures td a{margin-right:.4em}
ul.fix{padding-left:1.2em}ul.fix li{margin:.2em 0}
.bars{list-style:none;padding:0}
.bars li{display:grid;grid-template-columns:3.5em minmax(8em,18em) 1fr 3em;gap:.5em;
align-items:center;border-bottom:1px solid var(--pale)}
.bars .bar{display:block;height:1em;border:1px solid var(--ok)}
.bars .bar span{display:block;height:100%;background:var(--ok);
-webkit-print-color-adjust:exact;print-color-adjust:exact}
.bars b{text-align:right}
.wide{overflow-x:auto}
.grid th,.grid td{border:1px solid var(--line);padding:.1em .3em;text-align:center;
white-space:nowrap}
.grid tbody th{text-align:left}
.log p{display:grid;grid-template-columns:3.5em 1fr minmax(6em,auto);gap:.6em;margin:0;
padding:.05em 0;border-bottom:1px solid var(--pale)}
.log p>b{text-align:right;color:var(--muted);font-weight:normal}
.log p>em{font-style:normal;color:var(--muted)}
.log p.h{border-top:2px solid var(--ink);margin-top:.8em;font-weight:bold}
.log p.ok>em{color:var(--ok)}.log p.x>em,.log p.x>span{color:var(--bad)}
.log p.x>span{text-decoration:line-through}
.log p.p>span{color:var(--muted)}
.log p.st>em{color:var(--ink);font-weight:bold}
.log div.n{margin:0 0 .2em 4.1em;padding:.1em .5em;border-left:4px solid var(--muted);
background:var(--pale)}
.log div.s{border-color:var(--bad)}.log div.w{border-color:#c80}
.v,.r{border:1px dotted var(--bad);border-radius:2px;padding:0 1px;color:var(--bad);
font-size:.85em}
mark{background:#fe3;outline:1px solid #a80}
.m{display:block}
.legend{color:var(--muted);font-size:.9em}
@media (max-width:40em){body{padding:.3em .5em 2em}
.log p{grid-template-columns:2.8em 1fr}.log p>em{grid-column:2}
.log div.n{margin-left:1em}
.bars li{grid-template-columns:3em 1fr 2.5em}.bars .bar{grid-column:2}}
@media print{nav{display:none}body{max-width:none}.log p,.log div.n{break-inside:avoid}
a{color:inherit;text-decoration:none}}
)";

// Shift-JIS (the report's words, verses and names) into UTF-8, characters it cannot
// take as U+FFFD and control bytes as their pictures.
std::string to_utf8(std::string_view shift_jis) {
  std::string out;
  text::to_utf8(shift_jis, out);
  return out;
}

// A space other than the ASCII and the ideographic one, as the conversion tells them:
// it shows as a space, and is one to the programs.
bool is_other_space(char32_t c) {
  const text::Unseen* kind = text::unseen_kind(c);
  return kind != nullptr && kind->copy == text::Unseen::Copy::kSpace && c != '\t';
}

// A voiced or semi-voiced mark on its own, as a Mac's file names give it after its kana.
constexpr bool is_combining_mark(char32_t c) { return c == 0x3099 || c == 0x309A; }

// A piece of the page as it goes out: large enough that its writes cost little, small
// beside the posts.
constexpr std::size_t kPiece = 64 * 1024;

// The page as it is written: text escaped and drawn, markup as given. With `out`, each
// piece goes out once it is full; without, the text stays until taken.
class Writer {
 public:
  explicit Writer(bool as_written, const Out* out = nullptr)
      : as_written_(as_written), page_out_(out) {
    replaced_title_ = to_utf8(" title=\"集計では 〓（Shift-JIS にない文字）\"");
    dropped_title_ = to_utf8(" title=\"集計では消えています\"");
    space_title_ = to_utf8(" title=\"集計では半角の空白\"");
    mark_title_ = to_utf8(
        " title=\"かなから分かれた濁点・半濁点（Mac のファイル名などから写すと分かれます）。"
        "集計では 〓\"");
    composed_title_ =
        to_utf8(" title=\"かなから分かれた濁点・半濁点。集計では前のかなと一つの字\"");
  }

  void raw(std::string_view html) {
    out_.append(html);
    spill();
  }
  void number(std::size_t n) { out_.append(std::to_string(n)); }
  // Words of the page or the report, in Shift-JIS.
  void say(std::string_view shift_jis) { text(to_utf8(shift_jis), false); }
  // Text in UTF-8: every character as a character. `post` marks what the programs' copy
  // holds otherwise, when the text is a post as written.
  void text(std::string_view utf8, bool post) {
    std::size_t previous = 0;  // where the character before began
    for (std::size_t at = 0; at < utf8.size();) {
      auto byte = static_cast<unsigned char>(utf8[at]);
      if (byte >= 0x20 && byte < 0x7F) {
        previous = at;
        switch (byte) {
          case '&': out_.append("&amp;"); break;
          case '<': out_.append("&lt;"); break;
          case '>': out_.append("&gt;"); break;
          case '"': out_.append("&quot;"); break;
          case '\'': out_.append("&#39;"); break;
          default: out_.push_back(static_cast<char>(byte));
        }
        ++at;
        continue;
      }
      text::Utf8Char c = text::utf8_char(utf8.substr(at));
      character(c.code, utf8.substr(at, c.length), post && as_written_,
                at > 0 ? utf8.substr(previous, at - previous) : std::string_view());
      previous = at;
      at += c.length;
    }
    spill();
  }
  std::string take() { return std::move(out_); }
  // Sends what is held; false once a piece could not be written.
  bool finish() {
    send();
    return sent_;
  }

 private:
  enum class Held { kAsIs, kReplaced, kSpace, kDropped, kMark, kComposed };

  void spill() {
    if (page_out_ != nullptr && out_.size() >= kPiece) send();
  }
  void send() {
    if (page_out_ == nullptr) return;
    // After a failure the rest is dropped: the page is not written anyway.
    if (sent_ && !out_.empty()) sent_ = (*page_out_)(out_);
    out_.clear();
  }

  void character(char32_t code, std::string_view raw, bool post, std::string_view before) {
    if (code == text::kNotUtf8) return drawn("\xEF\xBF\xBD");  // U+FFFD
    // A control character as its picture, as every text of the organiser's shows it.
    if (code < 0x20 || code == 0x7F) return drawn(text::shown(raw));
    if (is_combining_mark(code)) {
      // Drawn apart, as the marks ゛ and ゜ that stand alone: on its own it would sit on
      // whatever came before it, a bracket too.
      Held how = post ? held_after(before, raw) : Held::kMark;
      return drawn(text::utf8_of(code + 2), how, "r");
    }
    if ((code >= 0x80 && code < 0xA0) || text::is_invisible(code) || is_other_space(code)) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
      return drawn("\xE2\x9F\xA8" + std::string(name) + "\xE2\x9F\xA9",
                   post ? held(code) : Held::kAsIs);
    }
    Held how = post ? held(code) : Held::kAsIs;
    if (how == Held::kAsIs) {
      out_.append(raw);
      return;
    }
    drawn(raw, how, "r");
  }

  void drawn(std::string_view shown, Held how = Held::kAsIs, std::string_view kind = "v") {
    out_.append("<span class=\"").append(kind).append("\"");
    if (how == Held::kReplaced) out_.append(replaced_title_);
    if (how == Held::kSpace) out_.append(space_title_);
    if (how == Held::kDropped) out_.append(dropped_title_);
    if (how == Held::kMark) out_.append(mark_title_);
    if (how == Held::kComposed) out_.append(composed_title_);
    out_.append(">").append(shown).append("</span>");
  }

  // A mark after `before` (UTF-8): one character with it in the programs' copy, or 〓.
  Held held_after(std::string_view before, std::string_view mark) {
    std::string alone, with;
    text::to_shift_jis("a" + std::string(before), alone);
    text::to_shift_jis("a" + std::string(before) + std::string(mark), with);
    return with.size() == alone.size() && with != alone ? Held::kComposed : Held::kMark;
  }

  // What the programs' copy holds for a character of a post: the conversion's own
  // answer, asked once per character.
  Held held(char32_t code) {
    auto known = held_.find(code);
    if (known != held_.end()) return known->second;
    std::string copy;
    // After another character: a byte-order mark is dropped only at the start.
    text::to_shift_jis("a" + text::utf8_of(code), copy);
    std::string_view got = std::string_view(copy).substr(1);
    Held how = got.empty()                           ? Held::kDropped
               : got == "\x81\xAC" && code != 0x3013 ? Held::kReplaced
               : got == " " && code != ' '           ? Held::kSpace
                                                     : Held::kAsIs;
    held_.emplace(code, how);
    return how;
  }

  bool as_written_;
  const Out* page_out_;
  bool sent_ = true;
  std::string out_;
  std::string replaced_title_, dropped_title_, space_title_, mark_title_, composed_title_;
  std::unordered_map<char32_t, Held> held_;
};

}  // namespace

PostLines::PostLines(std::string_view whole)
    : more_([whole, given = false](std::string& bytes) mutable {
        if (given) return false;
        bytes.append(whole);
        return given = true;
      }) {}

bool PostLines::read_more() {
  if (ended_) return false;
  held_.erase(0, at_);
  at_ = 0;
  std::size_t had = held_.size();
  // A piece may be empty: read on until one adds a byte, or the post ends.
  while (held_.size() == had)
    if (!more_(held_)) {
      ended_ = true;
      return false;
    }
  return true;
}

bool PostLines::next(std::string_view& line) {
  if (!started_) {
    started_ = true;
    while (held_.size() < 3 && read_more()) {
    }
    if (std::string_view(held_).starts_with("\xEF\xBB\xBF")) at_ = 3;
  }
  std::size_t searched = 0;  // the bytes from at_ on that hold no line end
  for (;;) {
    std::size_t end = held_.find_first_of("\r\n", at_ + searched);
    // A CR that ends what is held may be the first of a CR LF.
    bool cr_open =
        end != std::string::npos && end + 1 == held_.size() && held_[end] == '\r' && !ended_;
    if (end != std::string::npos && !cr_open) {
      line = std::string_view(held_).substr(at_, end - at_);
      at_ = end + 1;
      if (held_[end] == '\r' && at_ < held_.size() && held_[at_] == '\n') ++at_;
      return true;
    }
    searched = (end == std::string::npos ? held_.size() : end) - at_;
    // At the end of the post a CR held open ends its line after all.
    if (!read_more() && end == std::string::npos) break;
  }
  if (at_ == held_.size()) return false;
  line = std::string_view(held_).substr(at_);
  at_ = held_.size();
  return true;
}

namespace {

// A note of the report, with the selection and post it belongs to.
struct Note {
  const Item* item;
  const Selection* selection;
  const Post* post;
};

class Page {
 public:
  Page(const Report& report, const PageInput& input, PostLines& senku, PostLines& kaiku,
       const Out* out)
      : report_(report),
        input_(input),
        senku_lines_(senku),
        kaiku_lines_(kaiku),
        w_(input.as_written, out) {
    for (std::size_t v = 1; v <= report.verses.size(); ++v) {
      Writer verse(false);
      verse.say(shown_whole(report.verses[v - 1]));
      verses_.push_back(verse.take());
    }
    // Held for the whole page, and as many as the posts' lines: no room to spare.
    std::size_t notes = 0, starts = 0;
    for (const Post& post : report.posts) {
      notes += post.notes.size();
      starts += post.selections.size();
      for (const Selection& selection : post.selections) notes += selection.items.size();
    }
    senku_notes_.reserve(notes);
    starts_.reserve(starts);
    for (const Post& post : report.posts) {
      for (const Item& item : post.notes) senku_notes_.push_back({&item, nullptr, &post});
      for (const Selection& selection : post.selections) {
        starts_.push_back(&selection);
        for (const Item& item : selection.items) senku_notes_.push_back({&item, &selection, &post});
      }
    }
    for (const Item& item : report.verse_list.notes)
      kaiku_notes_.push_back({&item, nullptr, nullptr});
    auto by_line = [](const Note& a, const Note& b) { return a.item->line < b.item->line; };
    std::stable_sort(senku_notes_.begin(), senku_notes_.end(), by_line);
    std::stable_sort(kaiku_notes_.begin(), kaiku_notes_.end(), by_line);
    std::stable_sort(starts_.begin(), starts_.end(), [](const Selection* a, const Selection* b) {
      return a->start.number < b->start.number;
    });
  }

  Writer& write() {
    head();
    summary();
    fixes();
    result();
    table();
    senku();
    kaiku();
    w_.raw("</main>\n</body>\n</html>\n");
    return w_;
  }

 private:
  void head();
  void summary();
  void fix_links(std::string_view mark);
  void fixes();
  void result();
  void table();
  void senku();
  void kaiku();
  void log_line(std::string_view id, std::size_t n, std::string_view css,
                const std::string_view* text, std::string_view label, std::string_view verse);
  void item_link(const Item& item, bool senku);
  void note(const Note& note, bool senku, std::size_t line);
  void finding_of(const Note& note, bool senku, std::size_t line);
  void line_link(std::size_t number, bool senku, bool named = false);
  void verse_meant(const Item& item);
  void fixes_of(const Item& item);
  std::string_view mark_of(const Note& n) const { return mark(*n.item, n.selection); }
  bool is_fix(const Note& n) const { return n.item->kind != Item::kChosen; }

  const Report& report_;
  const PageInput& input_;
  PostLines &senku_lines_, &kaiku_lines_;
  Writer w_;
  std::vector<std::string> verses_;              // each verse's text, ready for the page
  std::vector<Note> senku_notes_, kaiku_notes_;  // in line order
  std::vector<const Selection*> starts_;         // in line order
};

void Page::head() {
  w_.raw(
      "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>");
  std::string title = input_.number != 0 ? "第" + std::to_string(input_.number) + "回 " : "";
  w_.say(title + "選句チェック");
  w_.raw("</title>\n<style>");
  w_.raw(kStyle);
  w_.raw("</style>\n</head>\n<body>\n<header>\n<h1>");
  w_.say(title + "選句チェック");
  w_.raw("</h1>\n<p>");
  w_.say(report_.ascending ? "senku.log を、ログ昇順（古い発言が先）として集計しました。"
                           : "senku.log を、ログ降順（新しい発言が先）として集計しました。");
  w_.say(
      "投稿の一行ごとに、集計（HVNR200）がどう読んだかを示します。"
      "中身は check.utf-8.txt と同じです。");
  w_.raw("</p>\n<nav>");
  for (auto [id, label] : {std::pair{"summary", "まとめ"},
                           {"fix", "直すところ"},
                           {"result", "結果"},
                           {"table", "選句表"},
                           {"senku", "senku.log"},
                           {"kaiku", "kaiku.log"}}) {
    w_.raw("<a href=\"#");
    w_.raw(id);
    w_.raw("\">");
    w_.say(label);
    w_.raw("</a>");
  }
  w_.raw("</nav>\n</header>\n<main>\n");
}

// The lines a mark is on, as links, in line order.
void Page::fix_links(std::string_view which) {
  for (const Note& n : senku_notes_)
    if (is_fix(n) && mark_of(n) == which) item_link(*n.item, true);
  for (const Note& n : kaiku_notes_)
    if (is_fix(n) && mark_of(n) == which) item_link(*n.item, false);
}

// Where an item is: its line, kaiku.log's named so; the verse list for one of no line.
void Page::item_link(const Item& item, bool senku) {
  if (item.line == 0)
    w_.raw("<a href=\"#kaiku\">kaiku.log</a>");
  else
    line_link(item.line, senku, !senku);
  w_.raw(" ");
}

void Page::summary() {
  Summary figures = check::summary(report_);
  std::size_t notes = 0;
  for (const std::vector<Note>* list : {&senku_notes_, &kaiku_notes_})
    for (const Note& n : *list)
      if (is_fix(n) && mark_of(n) == "※") ++notes;
  w_.raw("<section id=\"summary\">\n<h2>");
  w_.say("まとめ");
  w_.raw("</h2>\n<table class=\"figures\">\n<tr><th>");
  w_.say("開句");
  w_.raw("</th><td><a href=\"#kaiku\"><span id=\"f-verses\">");
  w_.number(report_.verses.size());
  w_.raw("</span>");
  w_.say("句");
  w_.raw("</a></td></tr>\n<tr><th>");
  w_.say("選句者（集計）");
  w_.raw("</th><td><a href=\"#table\"><span id=\"f-selectors\">");
  w_.number(report_.selectors);
  w_.raw("</span>");
  w_.say("名");
  w_.raw("</a></td></tr>\n<tr><th>");
  w_.say("選句（集計）");
  w_.raw("</th><td><a href=\"#result\"><span id=\"f-selections\">");
  w_.number(report_.selections);
  w_.raw("</span>");
  w_.say("句");
  w_.raw("</a></td></tr>\n<tr><th>");
  w_.say("発言");
  w_.raw("</th><td><span id=\"f-posts\">");
  w_.number(report_.posts.size());
  w_.raw("</span>");
  w_.say("件（選句のない発言 ");
  w_.number(static_cast<std::size_t>(figures.without_selection));
  w_.say("件、無効の選句 ");
  w_.number(static_cast<std::size_t>(figures.not_counted));
  w_.say("件）");
  w_.raw("</td></tr>\n");
  struct Row {
    std::string_view mark, label, id;
    std::size_t count;
  };
  for (const Row& row : {Row{"★", "★ エラー・警告", "f-errors", std::size_t(figures.errors)},
                         Row{"☆", "☆ 無効になった発言のエラー・警告", "f-withdrawn",
                             std::size_t(figures.withdrawn_errors)},
                         Row{"※", "※ 確認", "f-notes", notes}}) {
    w_.raw("<tr><th>");
    w_.say(row.label);
    w_.raw("</th><td><span id=\"");
    w_.raw(row.id);
    w_.raw("\">");
    w_.number(row.count);
    w_.raw("</span>");
    w_.say("ヶ所");
    if (row.count > 0) {
      w_.say("：");
      fix_links(row.mark);
    }
    w_.raw("</td></tr>\n");
  }
  w_.raw("</table>\n");
  for (const std::string& line : closing_lines(report_)) {
    w_.raw("<p class=\"legend\">");
    w_.say(line);
    w_.raw("</p>\n");
  }
  w_.raw("</section>\n");
}

void Page::fixes() {
  w_.raw("<section id=\"fix\">\n<h2>");
  w_.say("直すところ");
  w_.raw("</h2>\n");
  bool any = false;
  for (const std::pair<std::string_view, std::string_view>& group :
       {std::pair<std::string_view, std::string_view>{"★",
                                                      "★ エラー・警告：集計した発言にあるもの"},
        {"☆", "☆ 無効になった発言のエラー・警告"},
        {"※", "※ 確認：集計には数えませんが、見てください"}}) {
    std::string_view which = group.first, heading = group.second;
    bool opened = false;
    auto list = [&](const std::vector<Note>& notes, bool senku) {
      for (const Note& n : notes) {
        if (!is_fix(n) || mark_of(n) != which) continue;
        if (!opened) {
          w_.raw("<h3>");
          w_.say(heading);
          w_.raw("</h3>\n<ul class=\"fix\">\n");
          opened = any = true;
        }
        w_.raw("<li>");
        item_link(*n.item, senku);
        finding_of(n, senku, n.item->line);
        fixes_of(*n.item);
        w_.raw("</li>\n");
      }
    };
    list(kaiku_notes_, false);
    list(senku_notes_, true);
    if (opened) w_.raw("</ul>\n");
  }
  if (!any) {
    w_.raw("<p>");
    w_.say("直すところはありません。");
    w_.raw("</p>\n");
  }
  w_.raw("</section>\n");
}

void Page::result() {
  std::vector<std::size_t> order(report_.points.size());
  for (std::size_t v = 0; v < order.size(); ++v) order[v] = v + 1;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return report_.points[a - 1] > report_.points[b - 1];
  });
  std::size_t most = order.empty() ? 0 : report_.points[order.front() - 1];
  w_.raw("<section id=\"result\">\n<h2>");
  w_.say("結果");
  w_.raw("</h2>\n<p class=\"legend\">");
  w_.say("点の多い順（同じ点は句の番号順）。点は kekka.txt の（　）の数と同じです。");
  w_.raw("</p>\n<ol class=\"bars\">\n");
  for (std::size_t v : order) {
    std::size_t points = report_.points[v - 1];
    w_.raw("<li id=\"v");
    w_.number(v);
    w_.raw("\"><span>");
    w_.number(v);
    w_.say("番");
    w_.raw("</span><span>");
    w_.raw(verses_[v - 1]);
    w_.raw("</span><span class=\"bar\"><span style=\"width:");
    w_.number(most == 0 ? 0 : points * 100 / most);
    w_.raw("%\"></span></span><b>");
    w_.number(points);
    w_.raw("</b></li>\n");
  }
  w_.raw("</ol>\n</section>\n");
}

void Page::table() {
  std::vector<std::size_t> chosen;  // the verses with points, by number
  for (std::size_t v = 1; v <= report_.points.size(); ++v)
    if (report_.points[v - 1] > 0) chosen.push_back(v);
  w_.raw("<section id=\"table\">\n<h2>");
  w_.say("選句表");
  w_.raw("</h2>\n<p class=\"legend\">");
  w_.say("集計した選句者と、その選んだ句（○）。名前はその選句の行へ、番号は結果の句へ飛びます。");
  w_.raw("</p>\n<div class=\"wide\"><table class=\"grid\">\n<thead><tr><th>");
  w_.say("選句者");
  w_.raw("</th>");
  for (std::size_t v : chosen) {
    w_.raw("<th><a href=\"#v");
    w_.number(v);
    w_.raw("\">");
    w_.number(v);
    w_.raw("</a></th>");
  }
  w_.raw("</tr></thead>\n<tbody>\n");
  std::vector<bool> took(report_.points.size() + 1);
  for (const Selection* selection : starts_) {
    if (selection->fate != Selection::kCounted) continue;
    std::fill(took.begin(), took.end(), false);
    for (const Item& item : selection->items)
      if (item.kind == Item::kChosen && item.verse < took.size()) took[item.verse] = true;
    w_.raw("<tr><th><a href=\"#s");
    w_.number(selection->start.number);
    w_.raw("\">");
    w_.say(shown_whole(selection->selector));
    w_.raw("</a></th>");
    for (std::size_t v : chosen) w_.raw(took[v] ? "<td>\xE2\x97\x8B</td>" : "<td></td>");  // ○
    w_.raw("</tr>\n");
  }
  w_.raw("</tbody>\n<tfoot><tr><th>");
  w_.say("点");
  w_.raw("</th>");
  for (std::size_t v : chosen) {
    w_.raw("<td>");
    w_.number(report_.points[v - 1]);
    w_.raw("</td>");
  }
  w_.raw("</tr></tfoot>\n</table></div>\n</section>\n");
}

// The verse a line probably means, its characters that differ from the line marked.
void Page::verse_meant(const Item& item) {
  if (item.verse == 0 || item.verse > report_.verses.size()) return;
  const std::string& verse = report_.verses[item.verse - 1];
  std::vector<bool> marked;
  for (const Unit& unit : folded_units(verse, Folding::kVerse))
    if (unit.original != " " && unit.original != "　") marked.push_back(false);
  for (const Difference& d : item.differences)
    for (std::size_t u = d.verse_at; !d.leading && u < d.verse_at + d.verse_length; ++u)
      if (u < marked.size()) marked[u] = true;
  w_.raw("<span class=\"m\">");
  w_.number(item.verse);
  w_.say("番 ");
  std::size_t at = 0;
  for (const Unit& unit : folded_units(verse, Folding::kVerse)) {
    bool space = unit.original == " " || unit.original == "　";
    bool mark = !space && at < marked.size() && marked[at];
    if (!space) ++at;
    if (mark) w_.raw("<mark>");
    w_.say(unit.original);
    if (mark) w_.raw("</mark>");
  }
  w_.raw("</span>");
}

void Page::note(const Note& n, bool senku, std::size_t line) {
  std::string_view which = mark_of(n);
  w_.raw(which == "★"   ? "<div class=\"n s\">"
         : which == "☆" ? "<div class=\"n w\">"
                        : "<div class=\"n\">");
  finding_of(n, senku, line);
  if (n.item->kind == Item::kNear || n.item->kind == Item::kNotRead) verse_meant(*n.item);
  fixes_of(*n.item);
  w_.raw("</div>\n");
}

// A finding's fix, tried: what to change and what it does, in the report's words.
void Page::fixes_of(const Item& item) {
  for (const Fix& fix : item.fixes) {
    w_.raw("<span class=\"m fix\">");
    w_.say(fix_words(fix));
    w_.raw("</span>");
  }
}

// A note's mark and words, then links to the lines it names: all of them after words
// that list them, else those besides its own line.
void Page::finding_of(const Note& n, bool senku, std::size_t line) {
  std::string words = std::string(mark_of(n)) + finding(*n.item, n.selection, n.post, report_);
  w_.say(words);
  bool lists = words.ends_with("：");
  // A re-post names the post it yields to, or the one it withdrew.
  std::vector<std::size_t> named;
  if ((n.item->kind == Item::kRepost || n.item->kind == Item::kRepeatedPost ||
       n.item->kind == Item::kSplitSelection) &&
      senku)
    named.push_back(n.item->post);
  for (const Line& quoted : n.item->quoted)
    if (lists || quoted.number != line) named.push_back(quoted.number);
  for (std::size_t number : named) {
    w_.raw(" ");
    line_link(number, senku);
  }
}

void Page::line_link(std::size_t number, bool senku, bool named) {
  w_.raw(senku ? "<a href=\"#s" : "<a href=\"#k");
  w_.number(number);
  w_.raw("\">");
  if (named) w_.raw("kaiku.log ");
  w_.number(number);
  w_.say("行");
  w_.raw("</a>");
}

void Page::senku() {
  w_.raw("<section id=\"senku\" class=\"log\">\n<h2>senku.log</h2>\n<div class=\"legend\">");
  w_.say(
      "左は行番号、右は集計がその行をどう読んだかです。"
      "◎集計した　×数えない・無効　－選句として読まない行（あいさつなど）。");
  // ⟨U+200B⟩ and ␉ have no Shift-JIS form: written as UTF-8.
  w_.raw("<span class=\"v\">\xE2\x9F\xA8U+200B\xE2\x9F\xA9</span>");
  w_.say(" や ");
  w_.raw("<span class=\"v\">\xE2\x90\x89</span>");
  w_.say(" は見えない文字やタブ、点線で囲んだ文字は集計では別の文字になっています。");
  w_.raw("</div>\n");
  auto note = senku_notes_.begin();
  auto start = starts_.begin();
  auto post = report_.posts.begin();
  std::string_view text;
  for (std::size_t n = 1;; ++n) {
    // Every line of the post and every line the scan read, should they differ.
    bool written = senku_lines_.next(text);
    if (!written && n > report_.took.size()) break;
    Took took = n <= report_.took.size() ? report_.took[n - 1] : Took::kBlank;
    while (post != report_.posts.end() && post->header.number < n) ++post;
    bool header = post != report_.posts.end() && post->has_header && post->header.number == n;
    while (start != starts_.end() && (*start)->start.number < n) ++start;
    const Selection* selection =
        start != starts_.end() && (*start)->start.number == n ? *start : nullptr;
    // The item of a selection line: what was counted.
    const Note* tallied = nullptr;
    for (auto it = note; it != senku_notes_.end() && it->item->line == n; ++it)
      if (it->item->is_tally()) tallied = &*it;
    std::string_view css = "z";
    switch (took) {
      case Took::kBlank: css = "b"; break;
      case Took::kChatter: break;
      case Took::kHeader: css = "h"; break;
      case Took::kStart: css = "st"; break;
      case Took::kSelectionLine:
        css = tallied != nullptr && tallied->item->kind == Item::kChosen &&
                      tallied->selection->fate == Selection::kCounted
                  ? "ok"
                  : "x";
        break;
      case Took::kEndMarker: css = "e"; break;
      case Took::kAfterEndMarker:
      case Took::kAfterFifth: css = "p"; break;
    }
    if (header) css = "h";
    std::string label = line_words(took, selection, tallied != nullptr ? tallied->item : nullptr,
                                   tallied != nullptr ? tallied->selection : nullptr, report_);
    std::string_view verse;
    if (tallied != nullptr && tallied->item->kind == Item::kChosen)
      verse = verses_[tallied->item->verse - 1];
    log_line("s", n, css, written ? &text : nullptr, label, verse);
    for (; note != senku_notes_.end() && note->item->line <= n; ++note)
      if (note->item->kind != Item::kChosen) this->note(*note, true, n);
  }
  w_.raw("</section>\n");
}

// One line of a post as written, anchored `id`+`n`: its number, its text, and what was
// made of it (`label`, then the verse it was counted for, if any).
void Page::log_line(std::string_view id, std::size_t n, std::string_view css,
                    const std::string_view* text, std::string_view label, std::string_view verse) {
  w_.raw("<p class=\"");
  w_.raw(css);
  w_.raw("\" id=\"");
  w_.raw(id);
  w_.number(n);
  w_.raw("\"><b>");
  w_.number(n);
  w_.raw("</b><span>");
  if (text != nullptr) w_.text(*text, true);
  w_.raw("</span>");
  if (!label.empty()) {
    w_.raw("<em>");
    w_.say(label);
    w_.raw(verse);
    w_.raw("</em>");
  }
  w_.raw("</p>\n");
}

void Page::kaiku() {
  const VerseList& list = report_.verse_list;
  w_.raw("<section id=\"kaiku\" class=\"log\">\n<h2>kaiku.log</h2>\n<div class=\"legend\">");
  w_.say(
      "開句は区切り線（行頭の「-----」）から次の区切り線までです。右は開句の解析（HVNR100）がどう読んだかです。");
  w_.raw("</div>\n");
  auto note = kaiku_notes_.begin();
  for (; note != kaiku_notes_.end() && note->item->line == 0; ++note) this->note(*note, false, 0);
  auto verse = list.verse_lines.begin();
  std::string_view text;
  for (std::size_t n = 1;; ++n) {
    bool written = kaiku_lines_.next(text);
    if (!written && n > list.lines) break;
    while (verse != list.verse_lines.end() && *verse < n) ++verse;
    bool read = n <= list.fates.size();
    hvnr100::ListLine::Fate fate = read ? list.fates[n - 1] : hvnr100::ListLine::kBlank;
    std::size_t v = static_cast<std::size_t>(verse - list.verse_lines.begin()) + 1;
    std::string label = list_line_words(fate, v, read);
    std::string_view css = !read ? "p" : "z";
    switch (fate) {
      case hvnr100::ListLine::kVerse: css = "ok"; break;
      case hvnr100::ListLine::kOpensList:
      case hvnr100::ListLine::kClosesList: css = "e"; break;
      case hvnr100::ListLine::kBeforeList: css = "p"; break;
      case hvnr100::ListLine::kBlank: css = read ? "b" : "p"; break;
    }
    log_line("k", n, css, written ? &text : nullptr, label, {});
    for (; note != kaiku_notes_.end() && note->item->line <= n; ++note) this->note(*note, false, n);
  }
  w_.raw("</section>\n");
}

}  // namespace

bool write_page(const Report& report, const PageInput& input, PostLines& senku, PostLines& kaiku,
                const Out& out) {
  return Page(report, input, senku, kaiku, &out).write().finish();
}

std::string render_page(const Report& report, const PageInput& input, std::string_view senku,
                        std::string_view kaiku) {
  PostLines senku_lines(senku), kaiku_lines(kaiku);
  return Page(report, input, senku_lines, kaiku_lines, nullptr).write().take();
}

}  // namespace hvn::check
