// check.html from hvn_check --page, end to end: the sample's page as the guide shows it,
// byte for byte, and a hostile gathering whose every character reaches the page as text;
// and the lines of a post as the page reads them, a piece at a time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "check/page.h"
#include "check/tests/page_markup.h"
#include "common/tests/run_folder.h"
#include "text/conversion.h"

namespace hvn::check {
namespace {

using namespace test;  // RunFolder, read_file ...
using ::testing::HasSubstr;

// This file's literals are Shift-JIS; the posts as written are UTF-8.
std::string u(const char8_t* utf8) { return reinterpret_cast<const char*>(utf8); }

// The posts of a gathering as hvn_gather leaves them in hvn-run/: the programs' copies,
// converted, and the posts as written beside them; then the verse file of HVNR100.
void put_posts(const RunFolder& folder, const std::string& kaiku, const std::string& senku,
               bool as_written = true) {
  for (auto [name, post] : {std::pair{"kaiku", &kaiku}, {"senku", &senku}}) {
    std::string copy;
    text::to_shift_jis(*post, copy);
    folder.put("../" + std::string(name) + ".log", copy);
    if (as_written) folder.put("../" + std::string(name) + ".utf-8.log", *post);
  }
  ASSERT_EQ(folder.program("HVNR100", "\n").status, 0);
}

// The sample's page, as the guide's pictures show it and hvn_gather publishes it: the
// same from the posts as written as from the programs' copies alone.
TEST(HvnCheckPage, ShowsTheSampleGathering) {
  std::string kaiku, senku;
  text::to_utf8(read_file(HVN_SOURCE_DIR "/examples/sample/kaiku.log"), kaiku);
  text::to_utf8(read_file(HVN_SOURCE_DIR "/examples/sample/senku.log"), senku);
  for (bool as_written : {true, false}) {
    SCOPED_TRACE(as_written ? "as written" : "the copies");
    RunFolder folder;
    put_posts(folder, kaiku, senku, as_written);
    RunResult run = folder.program("hvn_check", "", "", {"1", "--page", "12"});
    EXPECT_EQ(run.status, 0);
    std::string written;
    text::to_shift_jis(u(u8"チェック報告を ../check.txt に書きました\n"
                         u8"チェック報告のページを ../check.html に書きました\n"),
                       written);
    EXPECT_EQ(run.console, written);
    std::string page = folder.get("../check.html");
    EXPECT_EQ(page, read_file(HVN_SOURCE_DIR "/examples/sample/expected/check.html"));
    EXPECT_EQ(page_markup_fault(page), "");
  }
}

// The lines of a post are the same however its pieces are cut: a CR LF or a byte-order
// mark split between two pieces, an empty piece, a piece of one byte.
TEST(CheckPostLines, AreTheSameHoweverThePostIsCut) {
  const struct {
    const char* name;
    std::string post;
    std::vector<std::string> lines;
  } kCases[] = {
      {"LF, CR LF and a lone CR", "a\nb\r\nc\rd", {"a", "b", "c", "d"}},
      {"a line end last", "a\r\n", {"a"}},
      {"a lone CR last", "a\r", {"a"}},
      {"blank lines", "\n\r\n\r\rx\n\n", {"", "", "", "", "x", ""}},
      {"CR LF twice: two lines", "a\r\n\r\nb", {"a", "", "b"}},
      {"LF CR: two line ends", "a\n\rb", {"a", "", "b"}},
      {"a byte-order mark",
       "\xEF\xBB\xBF"
       "a\nb",
       {"a", "b"}},
      {"a byte-order mark alone", "\xEF\xBB\xBF", {}},
      {"a mark later is text", "a\n\xEF\xBB\xBF", {"a", "\xEF\xBB\xBF"}},
      {"half a mark", "\xEF\xBB", {"\xEF\xBB"}},
      {"nothing", "", {}},
  };
  for (const auto& c : kCases) {
    for (std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{3}, c.post.size() + 1}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(size));
      std::size_t at = 0;
      bool empty_next = true;
      PostLines lines([&](std::string& bytes) {
        // An empty piece between any two: the lines wait for the next byte.
        empty_next = !empty_next;
        if (!empty_next) return at < c.post.size();
        bytes.append(c.post, at, size);
        at += size;
        return at - size < c.post.size();
      });
      std::vector<std::string> got;
      for (std::string_view line; lines.next(line);) got.emplace_back(line);
      EXPECT_EQ(got, c.lines);
      std::string_view line;
      EXPECT_FALSE(lines.next(line)) << "asked again after the last";
    }
    std::vector<std::string> whole;
    PostLines held(c.post);
    for (std::string_view line; held.next(line);) whole.emplace_back(line);
    EXPECT_EQ(whole, c.lines) << c.name;
  }
}

// A line of a post as written, and what the page's text shows of it.
struct Shown {
  std::string line, shown;
};

// Every character a post may hold: markup, entities, quotes, direction marks, control
// characters, characters that show nothing, bytes that are no UTF-8.
const std::vector<Shown>& hostile_lines() {
  static const std::vector<Shown> lines = {
      {"<script>alert('x')</script>", "<script>alert('x')</script>"},
      {"</table></div></section></main><p class=\"x\">",
       "</table></div></section></main><p class=\"x\">"},
      {"&amp; &lt; &#x41; &#0; \"quoted\" 'single'", "&amp; &lt; &#x41; &#0; \"quoted\" 'single'"},
      {u(u8"右から\u202E左へ\u2066"), u(u8"右から⟨U+202E⟩左へ⟨U+2066⟩")},
      {"C0 \x01\x1B[2J\x7F", u(u8"C0 ␁␛[2J␡")},
      {u(u8"\tタブ\r"), u(u8"␉タブ")},  // a CR before the LF ends the line with it
      {u(u8"見えない\u200B空白\u00A0\uFEFF"), u(u8"見えない⟨U+200B⟩空白⟨U+00A0⟩⟨U+FEFF⟩")},
      {u(u8"C1 \u0085\u009B"), u(u8"C1 ⟨U+0085⟩⟨U+009B⟩")},
      {u(u8"絵文字🍊"), u(u8"絵文字🍊")},
      // A voiced mark a Mac's file names left apart from its kana, here on a bracket.
      {u(u8"「\u309A」"), u(u8"「゜」")},
      {"\xFF\xFE bytes", u(u8"\uFFFD\uFFFD bytes")},
      {"<!-- -->]]><![CDATA[", "<!-- -->]]><![CDATA["},
  };
  return lines;
}

const std::string kHostileHeading = u(u8"第7回 <b>句会</b> & \"開句\"");

// The hostile gathering: every hostile line in senku.log, one in kaiku.log, and a
// selector named in markup, who shows in the table and the labels too.
std::pair<std::string, std::string> hostile_posts() {
  std::string kaiku =
      kHostileHeading + u(u8"\n-----\n古池や　蛙飛び込む　水の音\n"
                          u8"閑さや　岩にしみ入る　蝉の声\n夏草や　兵どもが　夢の跡\n-----\n");
  std::string senku = "00001/00000 <i>kanji</i>\n";
  for (const Shown& c : hostile_lines()) senku += c.line + "\n";
  senku += u(u8"<i>x</i>選\n古池や蛙飛び込む水の音\n閑さや岩にしみ入る蝉の声\n以上\n");
  kaiku += hostile_lines()[3].line + "\n";
  return {kaiku, senku};
}

// Every character a post may hold reaches the page as itself, escaped, or drawn where it
// would show nothing or act; none makes an element or an attribute.
TEST(HvnCheckPage, ShowsEveryCharacterOfAPostAsText) {
  auto [kaiku, senku] = hostile_posts();
  RunFolder folder;
  put_posts(folder, kaiku, senku);
  RunResult run = folder.program("hvn_check", "", "", {"2", "--page", "7"});
  ASSERT_EQ(run.status, 0);
  std::string page = folder.get("../check.html"), text;
  EXPECT_EQ(page_markup_fault(page, &text), "");
  for (const Shown& c : hostile_lines()) EXPECT_THAT(text, HasSubstr(c.shown)) << c.line;
  EXPECT_THAT(text, HasSubstr("<i>x</i>"));
  EXPECT_THAT(text, HasSubstr(kHostileHeading));
  // The emoji is shown, and marked as what the tally holds instead.
  EXPECT_THAT(
      page,
      HasSubstr(u(u8"<span class=\"r\" title=\"集計では 〓（Shift-JIS にない文字）\">🍊</span>")));
  // A mark on its own is drawn apart, and said to be one.
  EXPECT_THAT(page, HasSubstr(u(u8"「<span class=\"r\" title=\"かなから分かれた濁点・半濁点"
                                u8"（Mac のファイル名などから写すと分かれます）。集計では 〓\">゜"
                                u8"</span>」")));
}

// Chromium, headless, as a reader's browser: the page's document as it parsed it, and
// pictures of the page at a width, each within a bounded time, in a profile of its own.
class Chromium {
 public:
  explicit Chromium(const RunFolder& folder) : folder_(folder) { folder.make_dir("../profile"); }
  static bool installed() { return std::system("command -v chromium >/dev/null 2>&1") == 0; }

  std::string document(const std::string& page) {
    run({"--dump-dom"}, page, "../dom.html");
    return folder_.get("../dom.html");
  }
  // The PNG of the page's top at `width` x `height`.
  std::string picture(const std::string& page, int width, int height) {
    folder_.remove("../picture.png");
    run({"--hide-scrollbars",
         "--window-size=" + std::to_string(width) + "," + std::to_string(height),
         "--screenshot=" + folder_.path("../picture.png")},
        page, "/dev/null");
    return folder_.get("../picture.png");
  }

 private:
  void run(std::vector<std::string> arguments, const std::string& page, const std::string& out) {
    // As root, chromium needs --no-sandbox; its complaints about the missing desktop bus
    // go to /dev/null with the rest of its standard error.
    std::string command =
        "exec timeout 90 chromium --headless --no-sandbox --disable-gpu "
        "--no-first-run --user-data-dir=\"$1\"";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " \"$2\" >\"$3\" 2>/dev/null";
    std::string url = page == "about:blank" ? page : "file://" + folder_.path(page);
    RunResult r = folder_.run("sh", "",
                              {"-c", command, "sh", folder_.path("../profile"), url,
                               out == "/dev/null" ? out : folder_.path(out)});
    EXPECT_EQ(r.status, 0) << "chromium " << url << ": " << r.console;
  }

  const RunFolder& folder_;
};

// The text of element `id`'s first child text in a document: "12" of <span
// id="f-selectors">12</span>.
std::string text_of(const std::string& document, const std::string& id) {
  std::size_t at = document.find("id=\"" + id + "\">");
  if (at == std::string::npos) return "";
  at = document.find('>', at) + 1;
  return document.substr(at, document.find('<', at) - at);
}

// The bars of a document, in order: each verse's text and its points.
std::vector<std::pair<std::string, int>> bars_of(const std::string& document) {
  std::vector<std::pair<std::string, int>> bars;
  for (std::size_t at = document.find("<ol class=\"bars\">"); at != std::string::npos;) {
    at = document.find("<li id=\"v", at);
    if (at == std::string::npos) break;
    std::size_t text = document.find("</span><span>", at) + 13;
    std::string verse = document.substr(text, document.find("</span>", text) - text);
    std::size_t points = document.find("<b>", at) + 3;
    bars.emplace_back(verse, std::atoi(document.c_str() + points));
    at = points;
  }
  return bars;
}

// kekka.txt's verses with their points: "春風や　窓をすり抜け　紙の鶴　（１）", in UTF-8.
std::map<std::string, int> listing_points(const std::string& listing) {
  std::string utf8;
  text::to_utf8(listing, utf8);
  std::map<std::string, int> points;
  const std::string open = u(u8"　（"), close = u(u8"）"), digits = u(u8"０１２３４５６７８９");
  for (std::size_t end = 0, start = 0; (end = utf8.find('\n', start)) != std::string::npos;
       start = end + 1) {
    std::string line = utf8.substr(start, end - start);
    std::size_t at = line.rfind(open);
    if (at == std::string::npos || !line.ends_with(close)) continue;
    std::string number =
        line.substr(at + open.size(), line.size() - close.size() - at - open.size());
    int n = 0;
    for (std::size_t d = 0; d + 3 <= number.size(); d += 3)  // full-width digits, 3 bytes each
      n = n * 10 + static_cast<int>(digits.find(number.substr(d, 3)) / 3);
    points[line.substr(0, at)] = n;
  }
  return points;
}

// The figure the text report gives after `before`: "選句者 " in "集計：選句者 10名".
std::string report_figure(const std::string& report, const std::string& before) {
  std::size_t at = report.find(before);
  if (at == std::string::npos) return "?";
  at += before.size();
  return report.substr(at, report.find_first_not_of("0123456789", at) - at);
}

// The sample and the hostile gathering, each as a reader's browser shows them: the
// document holds every line of the posts as text and nothing of the posts as an element
// or attribute; the summary's figures are the text report's, the bars kekka.txt's; a
// picture at a desktop's and at a phone's width shows something. The pictures of the
// sample are the guide's (doc/check-page*.png), refreshed from the test's folder.
TEST(CheckPageInBrowser, ShowsThePostsAsTextAndTheTallyAsTheReportAndListingDo) {
  if (!Chromium::installed()) {
    std::printf(
        "check_page_in_browser: skipped: chromium is not installed (the Debian package chromium)\n");
    GTEST_SKIP() << "chromium is not installed";
  }
  std::string sample_kaiku, sample_senku;
  text::to_utf8(read_file(HVN_SOURCE_DIR "/examples/sample/kaiku.log"), sample_kaiku);
  text::to_utf8(read_file(HVN_SOURCE_DIR "/examples/sample/senku.log"), sample_senku);
  auto [hostile_kaiku, hostile_senku] = hostile_posts();
  auto advice = [](const char* name) {
    return read_file(HVN_SOURCE_DIR "/check/tests/fixtures/advice/" + std::string(name));
  };
  const struct {
    const char* name;
    std::string kaiku, senku;
    std::vector<std::string> shown;  // what the document's text holds
  } gatherings[] = {
      {"sample", sample_kaiku, sample_senku, {}},
      {"hostile", hostile_kaiku, hostile_senku, {kHostileHeading, "<i>x</i>", "<i>kanji</i>"}},
      {"fixes", advice("kaiku.utf-8.log"), advice("senku.utf-8.log"), {}},
  };
  for (const auto& g : gatherings) {
    SCOPED_TRACE(g.name);
    RunFolder folder;
    put_posts(folder, g.kaiku, g.senku);
    ASSERT_EQ(folder.program("HVNR200", "1\n\n").status, 0);
    ASSERT_EQ(folder.program("HVNR300", "12\n\n").status, 0);
    ASSERT_EQ(folder.program("hvn_check", "", "", {"1", "--page", "12"}).status, 0);
    Chromium browser(folder);
    std::string document = browser.document("../check.html"), text;
    ASSERT_NE(document, "");
    EXPECT_EQ(page_markup_fault(document, &text, true), "");
    std::vector<std::string> shown = g.shown;
    if (g.shown.empty()) {  // every line of the sample as written
      for (std::size_t end = 0, start = 0; (end = g.senku.find('\n', start)) != std::string::npos;
           start = end + 1)
        shown.push_back(g.senku.substr(start, end - start));
    } else {
      for (const Shown& c : hostile_lines()) shown.push_back(c.shown);
    }
    std::string report;
    text::to_utf8(folder.get("../check.txt"), report);
    // Each fix, in the report's words.
    const std::string fixed = u(u8"→直し：");
    for (std::size_t at = 0; (at = report.find(fixed, at)) != std::string::npos; ++at)
      shown.push_back(report.substr(at, report.find('\n', at) - at));
    for (const std::string& line : shown) EXPECT_THAT(text, HasSubstr(line));

    EXPECT_EQ(text_of(document, "f-selectors"), report_figure(report, u(u8"集計：選句者 ")));
    EXPECT_EQ(text_of(document, "f-selections"), report_figure(report, u(u8"名、選句 ")));
    std::string errors = report_figure(report, u(u8"集計した発言に "));
    EXPECT_EQ(text_of(document, "f-errors"), errors == "?" ? "0" : errors);
    std::string withdrawn = report_figure(report, u(u8"無効の発言に "));
    EXPECT_EQ(text_of(document, "f-withdrawn"), withdrawn == "?" ? "0" : withdrawn);

    std::map<std::string, int> listed = listing_points(folder.get("../kekka.txt"));
    std::size_t with_points = 0;
    int last = 1 << 30;
    for (const auto& [verse, points] : bars_of(document)) {
      EXPECT_LE(points, last) << "the highest first";
      last = points;
      if (points == 0) continue;
      ++with_points;
      EXPECT_EQ(listed[verse], points) << verse;
    }
    EXPECT_EQ(with_points, listed.size());
    EXPECT_GT(listed.size(), 0u);

    const std::string blank = browser.picture("about:blank", 1100, 1400);
    for (auto [width, height, name] :
         {std::tuple{1100, 1400, "check-page.png"}, {390, 1400, "check-page-phone.png"}}) {
      std::string picture = browser.picture("../check.html", width, height);
      ASSERT_TRUE(picture.starts_with("\x89PNG")) << name;
      // A blank picture packs to almost nothing; a page of text does not.
      EXPECT_GT(picture.size(), 4 * blank.size()) << name;
      if (std::string(g.name) == "sample") {
        std::FILE* out = std::fopen((std::string(HVN_BINARY_DIR "/") + name).c_str(), "wb");
        if (out != nullptr) {
          std::fwrite(picture.data(), 1, picture.size(), out);
          std::fclose(out);
        }
      }
    }
  }
}

}  // namespace
}  // namespace hvn::check
