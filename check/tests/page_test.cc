// check.html from hvn_check --page, end to end: the sample's page as the guide shows it,
// byte for byte, and a hostile gathering whose every character reaches the page as text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/tests/page_markup.h"
#include "common/tests/run_folder.h"
#include "tools/hvn_text.h"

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

// Every character a post may hold reaches the page as itself, escaped, or drawn where it
// would show nothing or act; none makes an element or an attribute.
TEST(HvnCheckPage, ShowsEveryCharacterOfAPostAsText) {
  const struct {
    std::string line, shown;  // a line as written; what the page's text shows of it
  } cases[] = {
      {"<script>alert('x')</script>", "<script>alert('x')</script>"},
      {"</table></div></section></main><p class=\"x\">", "</table></div></section></main><p class=\"x\">"},
      {"&amp; &lt; &#x41; &#0; \"quoted\" 'single'", "&amp; &lt; &#x41; &#0; \"quoted\" 'single'"},
      {u(u8"右から\u202E左へ\u2066"), u(u8"右から⟨U+202E⟩左へ⟨U+2066⟩")},
      {"C0 \x01\x1B[2J\x7F", u(u8"C0 ␁␛[2J␡")},
      {u(u8"\tタブ\r"), u(u8"␉タブ")},  // a CR before the LF ends the line with it
      {u(u8"見えない\u200B空白\u00A0\uFEFF"), u(u8"見えない⟨U+200B⟩空白⟨U+00A0⟩⟨U+FEFF⟩")},
      {u(u8"C1 \u0085\u009B"), u(u8"C1 ⟨U+0085⟩⟨U+009B⟩")},
      {u(u8"絵文字🍊"), u(u8"絵文字🍊")},
      {"\xFF\xFE bytes", u(u8"\uFFFD\uFFFD bytes")},
      {"<!-- -->]]><![CDATA[", "<!-- -->]]><![CDATA["},
  };
  std::string kaiku = u(u8"第7回 <b>句会</b> & \"開句\"\n-----\n古池や　蛙飛び込む　水の音\n"
                        u8"閑さや　岩にしみ入る　蝉の声\n夏草や　兵どもが　夢の跡\n-----\n");
  std::string senku = "00001/00000 <i>kanji</i>\n";
  for (const auto& c : cases) senku += c.line + "\n";
  // A selector named in markup, in the table and the labels too.
  senku += u(u8"<i>x</i>選\n古池や蛙飛び込む水の音\n閑さや岩にしみ入る蝉の声\n以上\n");
  kaiku += cases[3].line + "\n";

  RunFolder folder;
  put_posts(folder, kaiku, senku);
  RunResult run = folder.program("hvn_check", "", "", {"2", "--page", "7"});
  ASSERT_EQ(run.status, 0);
  std::string page = folder.get("../check.html"), text;
  EXPECT_EQ(page_markup_fault(page, &text), "");
  for (const auto& c : cases) EXPECT_THAT(text, HasSubstr(c.shown)) << c.line;
  EXPECT_THAT(text, HasSubstr("<i>x</i>"));
  EXPECT_THAT(text, HasSubstr(u(u8"第7回 <b>句会</b> & \"開句\"")));
  // The emoji is shown, and marked as what the tally holds instead.
  EXPECT_THAT(page, HasSubstr(u(u8"<span class=\"r\" title=\"集計では 〓（Shift-JIS にない文字）\">🍊</span>")));
}

}  // namespace
}  // namespace hvn::check
