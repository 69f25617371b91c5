// The text layer in-process: a post surveyed and converted however it is cut, the
// programs' files and console in UTF-8, Shift-JIS a character at a time. Literals
// here are UTF-8 (this target's execution character set); Shift-JIS is written in hex or
// read from the sample.
#include "text/conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "common/tests/run_folder.h"
#include "text/shift_jis.h"
#include "text/tests/sample.h"

namespace hvn::text {
namespace {

using namespace test;  // RunFolder, hex, padded ...: the helpers every test uses

using text::Encoding;
using text::Problem;

// `bytes` fed in pieces of `size` bytes (the last one shorter).
template <class Converter>
std::string fed_in_pieces(Converter& converter, std::string_view bytes, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += size) converter.feed(bytes.substr(i, size), out);
  converter.finish(out);
  return out;
}

struct SurveyCase {
  const char* name;
  std::string bytes;
  Encoding encoding;
  std::size_t not_utf8_line, not_shift_jis_line;
  bool blank;
};

TEST(TextSurvey, TellsAsciiUtf8ShiftJisNeitherAndBlank) {
  const SurveyCase cases[] = {
      {"empty", "", Encoding::kAscii, 0, 0, true},
      {"spaces, tabs and line ends", " \t\r\n\n \r", Encoding::kAscii, 0, 0, true},
      {"a byte-order mark and a line end", "\xEF\xBB\xBF\r\n", Encoding::kUtf8, 0, 0, true},
      {"a full-width space is text", "\xE3\x80\x80\n", Encoding::kUtf8, 0, 0, false},
      {"ascii", "00123/00045 abc\r\n", Encoding::kAscii, 0, 0, false},
      {"utf-8", "春の風\n以上\n", Encoding::kUtf8, 0, 0, false},
      {"shift-jis", as_shift_jis("春の風\n以上\n"), Encoding::kShiftJis, 0, 0, false},
      {"shift-jis half-width katakana", "\xB1\xB2\n", Encoding::kShiftJis, 0, 0, false},
      {"overlong utf-8 is no utf-8", "\xC0\xAF", Encoding::kShiftJis, 0, 0, false},
      {"neither", "abc\n\n\xFF\xFE\n", Encoding::kNeither, 3, 3, false},
      {"lone cr and cr lf each end one line", "a\rb\r\nc\n\xFF", Encoding::kNeither, 4, 4, false},
      // A NUL is a control character like any other; UTF-16 shows in its line ends.
      {"utf-16", std::string("a\0b\0", 4), Encoding::kNeither, 0, 0, false},
      {"utf-8 with a nul", std::string("春の\0風\n", 11), Encoding::kUtf8, 0, 0, false},
      {"shift-jis with a nul", as_shift_jis("春の") + std::string("\0\n", 2), Encoding::kShiftJis,
       0, 0, false},
      {"shift-jis, then utf-8", as_shift_jis("以上\n") + "以上\n", Encoding::kNeither, 1, 2, false},
      {"utf-8 cut at the end is no utf-8", "ab\n\xE4\xB8", Encoding::kShiftJis, 0, 0, false},
      {"a lead byte at the end", "abc\n\x88", Encoding::kNeither, 2, 2, false},
      // Cut after E3 81 in pieces of four: the failure after the character completed.
      {"a failure after a cut character", "abあ\n\x80", Encoding::kNeither, 2, 1, false},
  };
  for (const SurveyCase& c : cases) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{4}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      text::Surveyor surveyor;
      for (std::size_t i = 0; i < c.bytes.size(); i += piece) surveyor.feed(std::string_view(c.bytes).substr(i, piece));
      text::Survey got = surveyor.finish();
      EXPECT_EQ(got.encoding, c.encoding);
      EXPECT_EQ(got.not_utf8_line, c.not_utf8_line);
      EXPECT_EQ(got.not_shift_jis_line, c.not_shift_jis_line);
      EXPECT_EQ(got.blank, c.blank);
    }
  }
}

TEST(TextSurvey, TellsEachLineStartHoweverTheInputIsCut) {
  // Line 1 behind a byte-order mark; a CR LF, a lone CR and an LF each end one line.
  const std::string post = "\xEF\xBB\xBF" "abcdef\r\nxy\rlong line\n\nz";
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
    SCOPED_TRACE(piece);
    std::vector<std::string> told;
    text::Surveyor surveyor(4, [&](std::string_view start, std::size_t line) {
      told.push_back(std::to_string(line) + ":" + std::string(start));
    });
    for (std::size_t i = 0; i < post.size(); i += piece) surveyor.feed(std::string_view(post).substr(i, piece));
    EXPECT_EQ(surveyor.finish().encoding, Encoding::kUtf8);
    EXPECT_EQ(told, (std::vector<std::string>{"1:abcd", "2:xy", "3:long", "4:", "5:z"}));
  }
  EXPECT_EQ(text::survey(sample("senku.log")).encoding, Encoding::kShiftJis);
}

struct ConvertCase {
  const char* name;
  std::string utf8, shift_jis;
};

TEST(TextPostConverter, ConvertsWhatHasAShiftJisFormLineForLine) {
  const ConvertCase cases[] = {
      {"verse and line ends", "春の風　ゆるり\r\n夏\r秋\n", "\x8F\x74\x82\xCC\x95\x97\x81\x40\x82\xE4\x82\xE9\x82\xE8\n\x89\xC4\n\x8F\x48\n"},
      {"byte-order mark dropped", "\uFEFF以上\n", "\x88\xC8\x8F\xE3\n"},
      {"a tab is a space", "a\tb", "a b"},
      // A browser writes 81 60 as U+301C or U+FF5E, 81 7C as U+2212 or U+FF0D, and so on.
      {"wave dash and minus, both forms", "〜～−－", "\x81\x60\x81\x60\x81\x7C\x81\x7C"},
      {"double bar, dash, cent, pound, not", "‖∥—―¢£¬", "\x81\x61\x81\x61\x81\x5C\x81\x5C\x81\x91\x81\x92\x81\xCA"},
      {"yen sign and overline: their Shift-JIS bytes", "¥‾", "\x5C\x7E"},
      {"half-width katakana", "ｱｲ", "\xB1\xB2"},
  };
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    EXPECT_TRUE(text::to_shift_jis(c.utf8, out).empty());
    EXPECT_EQ(out, c.shift_jis) << hex(out);
  }
}

TEST(TextPostConverter, MakesEveryOtherCharacterGetaWithAProblem) {
  const Problem expected[] = {
      {2, "「😀」(U+1F600) は Shift-JIS にないので 〓 にしました"},
      {4, "「🌸」(U+1F338) は Shift-JIS にないので 〓 にしました"},
      {4, "「é」(U+00E9) は Shift-JIS にないので 〓 にしました"},
      {5, "制御文字 U+009B を 〓 にしました"},
      {5, "UTF-8 の文字にならないバイト C3 を 〓 にしました"},
      {6, "制御文字 U+001B を 〓 にしました"},
      {6, "制御文字 U+007F を 〓 にしました"},
      {7, "表示されない文字 U+E0041 を 〓 にしました"},
      {7, "表示されない文字 U+202E を 〓 にしました"},
      {8, "「\uF8F0」(U+F8F0) は Shift-JIS にないので 〓 にしました"},
      {8, "「\uF8F3」(U+F8F3) は Shift-JIS にないので 〓 にしました"},
  };
  // U+F8F0 to U+F8F3: Windows gives them single bytes that are no Shift-JIS character.
  std::string input = "春の風\n風😀と\n\n🌸 café\n\u009B\xC3(\n\x1B[2J\x7F\n"
                      "a\U000E0041\u202E\u200Bb\n\uF8F0\uF8F3";
  std::string out;
  std::vector<Problem> problems = text::to_shift_jis(input, out);
  const std::string geta = "\x81\xAC";
  EXPECT_EQ(out, as_shift_jis("春の風\n風") + geta + as_shift_jis("と\n\n") + geta + " caf" +
                     geta + "\n" + geta + geta + "(\n" + geta + "[2J" + geta + "\na" + geta +
                     geta + "b\n" + geta + geta)
      << hex(out);
  ASSERT_EQ(problems.size(), std::size(expected));
  for (std::size_t i = 0; i < problems.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(problems[i].line, expected[i].line);
    EXPECT_EQ(problems[i].message, expected[i].message);
  }
}

TEST(TextPostConverter, ChecksAShiftJisPostAsItCopiesIt) {
  text::PostConverter converter(Encoding::kShiftJis);
  std::string in = sample("senku.log") + "\x1B[31m\x80\r\n\x88";
  std::size_t lines = static_cast<std::size_t>(std::count(in.begin(), in.end(), '\n'));
  std::string out = fed_in_pieces(converter, in, 7);
  EXPECT_EQ(out, sample("senku.log") + "\x81\xAC[31m\x81\xAC\n\x81\xAC");
  ASSERT_EQ(converter.problems().total(), 3u);
  EXPECT_EQ(converter.problems().kept()[0].message, "制御文字 U+001B を 〓 にしました");
  EXPECT_EQ(converter.problems().kept()[0].line, lines);
  EXPECT_EQ(converter.problems().kept()[1].message, "Shift-JIS の文字にならないバイト 80 を 〓 にしました");
  EXPECT_EQ(converter.problems().kept()[2].line, lines + 1);
}

// What an editor shows as a space is a space in the copy, what it shows as nothing is
// left out; each kind is told once, with its count and first lines, in the order it came.
TEST(TextPostConverter, MakesWhatReadsAsASpaceASpaceAndLeavesOutWhatShowsNothing) {
  const std::string input =
      "春\u00A0の\t風\n"                                                          // 1
      "[\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u202F\u205F]\n"  // 2
      "夏\u200B\u200C\u200D\u2060\u00AD\uFEFFの雲\n"                                   // 3
      "葛\U000E0100城※\uFE0F\n"                                                   // 4
      "\u00A0\u00A0\n\u00A0\n\u00A0\n\u200B";                                      // 5 to 8
  text::PostConverter converter(Encoding::kUtf8);
  std::string out = fed_in_pieces(converter, input, 3);
  EXPECT_EQ(out, as_shift_jis("春 の 風\n[             ]\n夏の雲\n葛城※\n  \n \n \n")) << hex(out);
  EXPECT_EQ(converter.problems().total(), 0u);
  const std::vector<std::string> told = {
      "U+00A0（ノーブレークスペース）を空白にしました：5 か所、1、5、6 行ほか",
      "U+0009（タブ）を空白にしました：1 か所、1 行",
      "U+2000（En クワッド）を空白にしました：1 か所、2 行",
      "U+2001（Em クワッド）を空白にしました：1 か所、2 行",
      "U+2002（En スペース）を空白にしました：1 か所、2 行",
      "U+2003（Em スペース）を空白にしました：1 か所、2 行",
      "U+2004（1/3 Em スペース）を空白にしました：1 か所、2 行",
      "U+2005（1/4 Em スペース）を空白にしました：1 か所、2 行",
      "U+2006（1/6 Em スペース）を空白にしました：1 か所、2 行",
      "U+2007（数字幅のスペース）を空白にしました：1 か所、2 行",
      "U+2008（句読点幅のスペース）を空白にしました：1 か所、2 行",
      "U+2009（細いスペース）を空白にしました：1 か所、2 行",
      "U+200A（ごく細いスペース）を空白にしました：1 か所、2 行",
      "U+202F（狭いノーブレークスペース）を空白にしました：1 か所、2 行",
      "U+205F（数式用のスペース）を空白にしました：1 か所、2 行",
      "U+200B（ゼロ幅スペース）を除きました：2 か所、3、8 行",
      "U+200C（ゼロ幅非接合子）を除きました：1 か所、3 行",
      "U+200D（ゼロ幅接合子）を除きました：1 か所、3 行",
      "U+2060（ワードジョイナー）を除きました：1 か所、3 行",
      "U+00AD（ソフトハイフン）を除きました：1 か所、3 行",
      "U+FEFF（バイト順マーク）を除きました：1 か所、3 行",
      "U+E0100〜U+E01EF（漢字の異体字セレクタ）を除きました：1 か所、4 行",
      "U+FE00〜U+FE0F（異体字セレクタ）を除きました：1 か所、4 行",
  };
  EXPECT_EQ(converter.unseen().messages(), told);

  // A Shift-JIS post has tabs alone of them.
  text::PostConverter shift_jis(Encoding::kShiftJis);
  std::string tabbed = "\t" + as_shift_jis("春") + "\t" + as_shift_jis("の風\n");
  EXPECT_EQ(fed_in_pieces(shift_jis, tabbed, 1), as_shift_jis(" 春 の風\n"));
  EXPECT_EQ(shift_jis.unseen().messages(),
            std::vector<std::string>{"U+0009（タブ）を空白にしました：2 か所、1 行"});
}

// A kana and the combining voiced or semi-voiced mark after it, as a Mac's file names
// give them, are the one kana in the copy: only those pairs, and only right after it.
TEST(TextPostConverter, JoinsAKanaAndItsCombiningMark) {
  const std::string voiced = "\u3099", semi_voiced = "\u309A", geta = "\x81\xAC";
  const struct {
    const char* name;
    std::string utf8, copy;
    std::vector<std::string> problems;
  } cases[] = {
      {"voiced",
       "か" + voiced + "き" + voiced + "つ" + voiced + "ほ" + voiced,
       as_shift_jis("がぎづぼ"),
       {}},
      {"semi-voiced", "は" + semi_voiced + "ホ" + semi_voiced, as_shift_jis("ぱポ"), {}},
      {"katakana and iteration marks",
       "ウ" + voiced + "ゝ" + voiced + "ヽ" + voiced,
       as_shift_jis("ヴゞヾ"),
       {}},
      {"in a verse",
       "秋風" + voiced + "や　と" + voiced + "こまて" + voiced + "も",
       as_shift_jis("秋風") + geta + as_shift_jis("や　どこまでも"),
       {"「\u3099」(U+3099) は Shift-JIS にないので 〓 にしました"}},
      {"joined, without a form",
       "う" + voiced + "ワ" + voiced,
       geta + geta,
       {"「ゔ」(U+3094) は Shift-JIS にないので 〓 にしました",
        "「ヷ」(U+30F7) は Shift-JIS にないので 〓 にしました"}},
      {"a kana that takes no mark",
       "あ" + voiced,
       as_shift_jis("あ") + geta,
       {"「\u3099」(U+3099) は Shift-JIS にないので 〓 にしました"}},
      {"a lone mark",
       voiced + "か",
       geta + as_shift_jis("か"),
       {"「\u3099」(U+3099) は Shift-JIS にないので 〓 にしました"}},
      {"a second mark",
       "か" + voiced + voiced,
       as_shift_jis("が") + geta,
       {"「\u3099」(U+3099) は Shift-JIS にないので 〓 にしました"}},
      {"a semi-voiced mark on a kana that takes only the other",
       "か" + semi_voiced,
       as_shift_jis("か") + geta,
       {"「\u309A」(U+309A) は Shift-JIS にないので 〓 にしました"}},
      {"a line end between",
       "か\n" + voiced,
       as_shift_jis("か\n") + geta,
       {"「\u3099」(U+3099) は Shift-JIS にないので 〓 にしました"}},
      {"a character left out between",
       "か\u200B" + voiced,
       as_shift_jis("か") + geta,
       {"「\u3099」(U+3099) は Shift-JIS にないので 〓 にしました"}},
      {"half-width kana",
       "ｶ" + voiced,
       "\xB6" + geta,
       {"「\u3099」(U+3099) は Shift-JIS にないので 〓 にしました"}},
      {"the spacing marks are characters of their own", "か゛は゜", as_shift_jis("か゛は゜"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string whole;
    std::vector<Problem> problems = text::to_shift_jis(c.utf8, whole);
    EXPECT_EQ(whole, c.copy) << hex(whole);
    std::vector<std::string> messages;
    for (const Problem& p : problems) messages.push_back(p.message);
    EXPECT_EQ(messages, c.problems);
    for (std::size_t piece = 1; piece <= 4; ++piece) {
      text::PostConverter converter(Encoding::kUtf8);
      EXPECT_EQ(fed_in_pieces(converter, c.utf8, piece), whole) << piece;
    }
  }
}

// Every pair Unicode composes, and no other, each kana in turn with each mark.
TEST(TextPostConverter, JoinsThePairsUnicodeComposes) {
  const std::u16string kana =
      u"うかきくけこさしすせそたちつてとはひふへほゝウカキクケコサシスセソタチツテトハヒフヘホヽワヰヱヲ";
  const std::u16string voiced =
      u"ゔがぎぐげござじずぜぞだぢづでどばびぶべぼゞヴガギグゲゴザジズゼゾダヂヅデドバビブベボヾヷヸヹヺ";
  const std::u16string semi_kana = u"はひふへほハヒフヘホ", semi_voiced = u"ぱぴぷぺぽパピプペポ";
  for (char32_t c = 0x3040; c <= 0x30FF; ++c) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    std::size_t at = kana.find(static_cast<char16_t>(c)),
                semi_at = semi_kana.find(static_cast<char16_t>(c));
    EXPECT_EQ(text::joined_kana(c, 0x3099), at == std::u16string::npos ? 0 : char32_t{voiced[at]});
    EXPECT_EQ(text::joined_kana(c, 0x309A),
              semi_at == std::u16string::npos ? 0 : char32_t{semi_voiced[semi_at]});
  }
  EXPECT_EQ(text::joined_kana(U'か', U'゛'), 0u);  // the spacing mark is no combining one
}

// Each mark joined is told once as a kind, with its count and first lines.
TEST(TextPostConverter, TellsTheMarksItJoined) {
  text::PostConverter converter(Encoding::kUtf8);
  std::string input = "か\u3099\nは\u309A\n\nく\u3099け\u3099\n";
  fed_in_pieces(converter, input, 2);
  EXPECT_EQ(converter.unseen().messages(),
            (std::vector<std::string>{
                "U+3099（結合用の濁点）を前のかなと合わせて一文字にしました：3 か所、1、4 行",
                "U+309A（結合用の半濁点）を前のかなと合わせて一文字にしました：1 か所、2 行"}));
  EXPECT_EQ(converter.problems().total(), 0u);
}

// UTF-16 with its mark (Notepad's "Unicode" and "Unicode big endian") reads as its UTF-8,
// however it is cut; any other file passes as it is.
TEST(TextPostBytes, ReadUtf16WithItsMarkAsUtf8) {
  const std::u16string text = u"\uFEFF春の風\r\n😀 a\n以上";
  const std::string utf8 = "\uFEFF春の風\r\n😀 a\n以上";
  for (bool little : {true, false}) {
    std::string bytes;
    for (char16_t unit : text) {
      char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      bytes += little ? std::string{low, high} : std::string{high, low};
    }
    EXPECT_EQ(text::utf16_mark(bytes), little ? text::ByteOrder::kLittle : text::ByteOrder::kBig);
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(little ? "little" : "big") + ", pieces of " + std::to_string(piece));
      text::PostBytes post;
      std::string got;
      // The first piece tells the mark: a file's first read holds its first bytes.
      std::size_t first = std::max<std::size_t>(piece, 2);
      got += post.take(std::string_view(bytes).substr(0, first));
      for (std::size_t i = first; i < bytes.size(); i += piece)
        got += post.take(std::string_view(bytes).substr(i, piece));
      got += post.finish();
      EXPECT_EQ(got, utf8);
    }
  }
  struct {
    const char* name;
    std::string bytes, utf8;
  } cases[] = {
      {"a surrogate without its pair", std::string("\xFF\xFE" "a\0\x00\xD8" "b\0", 8), "\uFEFFa\uFFFDb"},
      {"a low surrogate alone", std::string("\xFE\xFF" "\xDC\x00", 4), "\uFEFF\uFFFD"},
      {"a byte left at the end", std::string("\xFF\xFE" "a\0b", 5), "\uFEFFa\uFFFD"},
      {"utf-32 passes as it is", std::string("\xFF\xFE\0\0a\0\0\0", 8), std::string("\xFF\xFE\0\0a\0\0\0", 8)},
      {"utf-8 passes as it is", "\uFEFF春", "\uFEFF春"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    text::PostBytes post;
    std::string got(post.take(c.bytes));
    got += post.finish();
    EXPECT_EQ(got, c.utf8) << hex(got);
  }
}

// `utf8` in UTF-16 without a byte-order mark.
std::string utf16_without_mark(std::string_view utf8, bool little) {
  std::string bytes;
  for (std::size_t at = 0; at < utf8.size();) {
    text::Utf8Char c = text::utf8_char(utf8.substr(at));
    at += c.length;
    char high = static_cast<char>(c.code >> 8), low = static_cast<char>(c.code & 0xFF);
    bytes += little ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

// A file neither UTF-8 nor Shift-JIS is named where its bytes tell what it is; UTF-16
// without its mark by its line ends, whatever else puts NUL bytes where: the full-width
// space U+3000 is 00 30, a NUL on the other side of a unit from ASCII's.
TEST(TextSurvey, NamesUtf16WithoutAMarkAndUtf32) {
  using Unread = text::Survey::Unread;
  const std::string japanese = "　夏草や　風の行方の　白き雲\r\n00012/00034 佐藤　一郎\n以上\n";
  struct {
    const char* name;
    std::string bytes;
    Unread looks_like;
  } cases[] = {
      {"utf-16, little endian", std::string("a\0b\0\n\0\x25\x66", 8), Unread::kUtf16Little},
      {"utf-16, big endian", std::string("\0a\0b\0\n\x66\x25", 8), Unread::kUtf16Big},
      {"japanese utf-16, little endian", utf16_without_mark(japanese, true), Unread::kUtf16Little},
      {"japanese utf-16, big endian", utf16_without_mark(japanese, false), Unread::kUtf16Big},
      {"ascii utf-16 of one line", utf16_without_mark("00001/00001 a\n", false), Unread::kUtf16Big},
      {"utf-32, little endian", std::string("\xFF\xFE\0\0a\0\0\0", 8), Unread::kUtf32},
      {"utf-32, big endian", std::string("\0\0\xFE\xFF\0\0\0a", 8), Unread::kUtf32},
      {"broken", "abc\n\xFF\xFE\n", Unread::kUnknown},
      {"nul bytes on both sides", std::string("\0\0\xFF", 3), Unread::kUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
      text::Surveyor surveyor;
      for (std::size_t i = 0; i < c.bytes.size(); i += piece)
        surveyor.feed(std::string_view(c.bytes).substr(i, piece));
      text::Survey got = surveyor.finish();
      EXPECT_EQ(got.encoding, Encoding::kNeither);
      EXPECT_EQ(got.looks_like, c.looks_like);
    }
  }
}

// NUL bytes in a post in UTF-8 or Shift-JIS, however many, are no UTF-16: the post is
// read, and each NUL is a control character the copy does not keep (制御文字 U+0000).
TEST(TextSurvey, ReadsNulBytesInTextAsText) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string bytes;
    Encoding encoding;
  } cases[] = {
      {"one in utf-8", "春の風\n夏\0草\n以上\n"s, Encoding::kUtf8},
      {"beside line ends", "ab\n\0cd\n\0ef\ngh\nij\nkl\nmn\nop\nqr\n"s, Encoding::kAscii},
      {"zeros after the last line", "春の風\n" + std::string(4096, '\0'), Encoding::kUtf8},
      {"lines padded with nul bytes", "00001/00002 a\0\0\0\n00003/00004 b\0\0\n"s,
       Encoding::kAscii},
      {"shift-jis", as_shift_jis("春の風\n") + "\0\0\n"s, Encoding::kShiftJis},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text::survey(c.bytes).encoding, c.encoding);
  }
  std::string copy;
  std::vector<Problem> problems = text::to_shift_jis("夏\0草"s, copy);
  EXPECT_EQ(copy, as_shift_jis("夏") + "\x81\xAC" + as_shift_jis("草"));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].message, "制御文字 U+0000 を 〓 にしました");
}

// However the input is cut, the copy is the same, with as many lines, and all of it
// Shift-JIS without a control byte.
TEST(TextPostConverter, GivesTheSameCopyHoweverTheInputIsCut) {
  std::string input = "\uFEFF春の風\r\n😀\r\r\n〜\x1B\xE3\x81\n\xF0\x9F\x98\x80\xC3(\xE0\x80\xAF"
                      "\t\U000E0001\u00A0\u200B\U000E0100end";
  std::string whole;
  text::to_shift_jis(input, whole);
  for (std::size_t piece = 1; piece <= 5; ++piece) {
    SCOPED_TRACE(piece);
    text::PostConverter converter(Encoding::kUtf8);
    EXPECT_EQ(fed_in_pieces(converter, input, piece), whole);
  }
  EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 4);
  EXPECT_EQ(text::survey(whole).encoding, Encoding::kShiftJis);
}

// The fault of old: each character without a form counted the lines from the start. A
// megabyte of emoji now takes about as long as a megabyte of anything, its problems kept
// to the first 20 and the rest counted, and the converter holds no more than a character.
TEST(TextPostConverter, TakesAMegabyteOfEmojiInWellUnderASecond) {
  std::string line;
  for (int i = 0; i < 25; ++i) line += "😀";
  line += "\n";
  std::string post;
  while (post.size() < (1 << 20)) post += line;
  text::PostConverter converter(Encoding::kUtf8);
  std::string out;
  std::clock_t start = std::clock();
  for (std::size_t i = 0; i < post.size(); i += 65536) {
    converter.feed(std::string_view(post).substr(i, 65536), out);
    out.clear();
  }
  converter.finish(out);
  double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(seconds, 0.5);
#endif
  std::printf("a megabyte of emoji: %.3f s\n", seconds);
  EXPECT_EQ(converter.problems().kept().size(), text::kProblemsShown);
  EXPECT_EQ(converter.problems().total(), post.size() / line.size() * 25);
  EXPECT_EQ(converter.problems().kept().back().line, 1u);
}

TEST(TextUtf8Converter, SampleRoundTrips) {
  for (const char* name : {"kaiku.log", "senku.log", "expected/kekka.txt"}) {
    SCOPED_TRACE(name);
    std::string shift_jis = sample(name), there, back;
    EXPECT_TRUE(text::to_utf8(shift_jis, there).empty());
    EXPECT_EQ(text::survey(there).encoding, Encoding::kUtf8);
    EXPECT_TRUE(text::to_shift_jis(there, back).empty());
    EXPECT_EQ(back, shift_jis);
  }
}

TEST(TextUtf8Converter, ShowsACutCharacterAsReplacementAndControlsAsMarks) {
  // Cut at a field's width: 88 is the first byte of a character whose second byte is lost.
  std::string out;
  std::vector<Problem> problems =
      text::to_utf8(as_shift_jis("以上") + "\r\n" + as_shift_jis("（小春・") + "\x88\n\x1B[2J\t\x7F\x88", out);
  EXPECT_EQ(out, "以上\r\n（小春・\uFFFD\n␛[2J\t␡\uFFFD");
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].line, 2u);
  EXPECT_EQ(problems[0].message, "Shift-JIS の文字にならないバイト 88 を U+FFFD（\uFFFD）で表しました");
  EXPECT_EQ(problems[1].line, 3u);
}

TEST(TextConsoleFilter, WritesEachCharacterOnceComplete) {
  text::ConsoleFilter filter;
  EXPECT_EQ(filter.feed("\x83\x8D"), "ロ");
  EXPECT_EQ(filter.feed("\x83"), "");  // the first byte of グ alone
  EXPECT_EQ(filter.feed("\x4F : \x88 x"), "グ : \uFFFD x");
  EXPECT_EQ(filter.feed("\x88"), "");
  EXPECT_EQ(filter.finish(), "\uFFFD\n");
  EXPECT_EQ(filter.finish(), "");
}

struct ConsoleCase {
  const char* name;
  std::vector<text::Answer> answers;
  std::vector<std::string> feeds;  // Shift-JIS
  std::string shown;               // UTF-8, with what finish adds
};

TEST(TextConsoleFilter, ShowsLinesWithoutTrailingSpacesControlsAsMarksAnswersAfterPrompts) {
  using namespace std::string_literals;
  const std::string order_prompt = as_shift_jis("ログ昇順：1  降順：2  Key-in  ");
  const ConsoleCase cases[] = {
      {"trailing spaces go, inner ones stay", {}, {"ab  cd   \n", "x \n"}, "ab  cd\nx\n"},
      {"spaces wait for what follows", {}, {"ab ", " \n", "c ", " d"}, "ab\nc  d\n"},
      {"full-width spaces stay", {}, {"\x81\x40\x81\xA6\x81\x40\n"}, "　※　\n"},
      {"control bytes as marks", {}, {"\x1b[2J\tx\x7f\x00y\x1f\n"s}, "␛[2J␉x␡␀y␟\n"},
      {"cr lf is a line end, a lone cr a mark", {}, {"a \r", "\nb\rc\r\n"}, "a\nb␍c\n"},
      {"bytes that lead nothing", {}, {"\x80\xA0\xFD\xFF\x85\x40\n"}, "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD@\n"},
      {"the closing prompt ends its line at the end", {}, {as_shift_jis("Enter keyを押してください : ")},
       "Enter keyを押してください :\n"},
      {"the answer after its prompt, once", {{order_prompt, "1"}},
       {order_prompt.substr(0, 9), order_prompt.substr(9), as_shift_jis("小春選\nKey-in  ")},
       "ログ昇順：1  降順：2  Key-in  1\n小春選\nKey-in\n"},
      {"answers in their order", {{"A:", "1"}, {"B:", "2"}}, {"B: A: B: A:\n"}, "B: A:1\n B:2\n A:\n"},
  };
  for (const ConsoleCase& c : cases) {
    SCOPED_TRACE(c.name);
    text::ConsoleFilter filter(c.answers);
    std::string shown;
    for (const std::string& bytes : c.feeds) shown += filter.feed(bytes);
    shown += filter.finish();
    EXPECT_EQ(shown, c.shown) << hex(shown);
  }
}

// The one statement of the marks that control characters show as, wherever they show.
TEST(TextControlPicture, IsTheControlPicturesMarkForC0AndDelOnly) {
  EXPECT_EQ(text::control_picture(0x00), U'␀');
  EXPECT_EQ(text::control_picture('\t'), U'␉');
  EXPECT_EQ(text::control_picture(0x1B), U'␛');
  EXPECT_EQ(text::control_picture(0x1F), U'␟');
  EXPECT_EQ(text::control_picture(0x7F), U'␡');
  for (char32_t none :
       {char32_t{' '}, char32_t{'~'}, char32_t{0x80}, char32_t{0x9F}, char32_t{0x2400}})
    EXPECT_EQ(text::control_picture(none), 0u) << static_cast<unsigned>(none);
  EXPECT_TRUE(text::is_control(0x85));
  EXPECT_FALSE(text::is_control(0xA0));
}

TEST(TextShown, MakesAnyTextSafeOnATerminal) {
  EXPECT_EQ(text::shown("句会/12"), "句会/12");
  EXPECT_EQ(text::shown("g\n\x1B[2J\xFF\u202E\x80"), "g␊␛[2J\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(text::shown("\xE5\x8F"), "\uFFFD\uFFFD");
}

}  // namespace
}  // namespace hvn::text
