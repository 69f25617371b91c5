// hvn_gather's command line and what the organiser gives besides the posts (the post
// numbers, the log order they tell, the gathering number and the answers as typed),
// in-process. Literals are UTF-8, as hvn_gather's console is.
#include "gather/gather.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/tests/run_folder.h"
#include "gather/gathering_input.h"
#include "text/tests/sample.h"

namespace hvn::gather {
namespace {

using test::hex;

struct OptionsCase {
  const char* name;
  std::vector<std::string> arguments;
  bool taken;
  Options options;  // when taken
  std::string why;          // when not
};

TEST(GatherOptions, TakesTheFolderTheNumberAndTheOrder) {
  const OptionsCase cases[] = {
      {"folder alone", {"g"}, true, {"g", "", false, 0, false}, ""},
      {"the page opened", {"--open", "g"}, true, {"g", "", false, 0, false, true}, ""},
      {"number and order", {"--number", "第８回", "g", "--order", "2"}, true, {"g", "第８回", true, 2, false}, ""},
      {"with =", {"g", "--number=12", "--order=1"}, true, {"g", "12", true, 1, false}, ""},
      {"the last number counts", {"g", "--number", "1", "--number", "2"}, true, {"g", "2", true, 0, false}, ""},
      {"help before anything wrong", {"-h", "--bogus"}, true, {"", "", false, 0, true}, ""},
      {"help after a folder", {"g", "--help"}, true, {"g", "", false, 0, true}, ""},
      {"no folder", {"--number", "3"}, false, {}, "句会フォルダを指定してください"},
      {"an empty folder name", {""}, false, {}, "句会フォルダを指定してください"},
      {"two folders", {"a", "b"}, false, {}, "句会フォルダは一つだけです：「a」と「b」"},
      {"an unknown option", {"g", "--bogus"}, false, {}, "「--bogus」というオプションはありません"},
      {"a number without its value", {"g", "--number"}, false, {}, "--number には値が要ります"},
      {"an order of 3", {"g", "--order", "3"}, false, {}, "--order は 1（古い投稿が先）か 2（新しい投稿が先）です"},
      {"an option shown safely", {"-\x1B[2J"}, false, {}, "「-␛[2J」というオプションはありません"},
      {"-- ends the options", {"--number", "3", "--", "-x"}, true, {"-x", "3", true, 0, false}, ""},
      {"a second -- is a folder", {"--", "--"}, true, {"--", "", false, 0, false}, ""},
      {"two folders after --", {"--", "a", "b"}, false, {}, "句会フォルダは一つだけです：「a」と「b」"},
  };
  for (const OptionsCase& c : cases) {
    SCOPED_TRACE(c.name);
    Options got;
    std::string why;
    ASSERT_EQ(parse_options(c.arguments, got, why), c.taken) << why;
    if (!c.taken) {
      EXPECT_EQ(why, c.why);
      continue;
    }
    EXPECT_EQ(got.folder, c.options.folder);
    EXPECT_EQ(got.number, c.options.number);
    EXPECT_EQ(got.number_given, c.options.number_given);
    EXPECT_EQ(got.order, c.options.order);
    EXPECT_EQ(got.open, c.options.open);
    EXPECT_EQ(got.help, c.options.help);
  }
}


std::vector<PostNumber> post_numbers_of(std::string_view post) {
  PostNumbers numbers;
  text::Surveyor surveyor = post_header_survey(numbers);
  surveyor.feed(post);
  surveyor.finish();
  return numbers.kept();
}

TEST(GatherPostNumbers, FindsThePostHeadersAsHvnr200Does) {
  // Line 1 behind a byte-order mark, a CR LF and a lone CR: the lines HVNR200 counts.
  std::vector<PostNumber> got = post_numbers_of("\xEF\xBB\xBF" "00001/00009 a\r\nchat\r00002/00001\n\n"
                                                " 00003/00001\n00004-00001\n00010/00002");
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].number, 1u);
  EXPECT_EQ(got[0].line, 1u);
  EXPECT_EQ(got[1].number, 2u);
  EXPECT_EQ(got[1].line, 3u);
  EXPECT_EQ(got[2].number, 10u);
  EXPECT_EQ(got[2].line, 7u);
  EXPECT_EQ(post_numbers_of(text::sample("senku.log")).size(), 13u);
}

struct OrderCase {
  const char* name;
  std::vector<std::uint32_t> numbers;  // on lines 1, 3, 5 ...
  int order;
  std::string why;
};

std::vector<PostNumber> headers_of(const std::vector<std::uint32_t>& numbers) {
  std::vector<PostNumber> headers;
  for (std::size_t i = 0; i < numbers.size(); ++i) headers.push_back({numbers[i], 2 * i + 1});
  return headers;
}

TEST(GatherLogOrder, ReadsThePostNumbersAndNamesThePostsOutOfPlace) {
  const std::string untold = "、順が読めません";
  const OrderCase cases[] = {
      {"rising", {1, 2, 10}, 1,
       "投稿番号 3 個が 00001（1 行目）から 00010（5 行目）へ増えています：古い投稿が先、順 1"},
      {"falling", {452, 451}, 2,
       "投稿番号 2 個が 00452（1 行目）から 00451（3 行目）へ減っています：新しい投稿が先、順 2"},
      {"one post out of place among rising ones", {451, 449, 453, 454, 455}, 0,
       "投稿 00449（3 行目）が順から外れています。ほかの投稿番号は増えています"},
      {"two, among falling ones", {9, 8, 3, 7, 6, 12, 5}, 0,
       "投稿 00003（5 行目）と 00012（11 行目）が順から外れています。ほかの投稿番号は減っています"},
      {"the same number twice", {5, 5, 6, 7}, 0,
       "投稿 00005（3 行目）が順から外れています。ほかの投稿番号は増えています"},
      {"too few in order to tell", {1, 3, 2}, 0,
       "投稿番号が増えても減ってもいません：00003（3 行目）が 00001（1 行目）のあと、"
       "00002（5 行目）が 00003（3 行目）のあと"},
      {"no order at all", {1, 4, 2, 5, 3, 6, 1}, 0,
       "投稿番号が増えても減ってもいません：00004（3 行目）が 00001（1 行目）のあと、"
       "00002（5 行目）が 00004（3 行目）のあと"},
      {"one header", {1}, 0, "投稿の見出しが 00001（1 行目）の一つだけなので" + untold},
      {"none", {}, 0, "投稿の見出し（行頭に 5 桁の数字、「/」、5 桁の数字）がないので" + untold},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    LogOrder got = read_log_order(headers_of(c.numbers));
    EXPECT_EQ(got.order, c.order);
    EXPECT_EQ(got.why, c.why);
  }
}

// Beyond the headers it keeps, the survey keeps what the order needs: the same order and
// the same words but for the posts out of place, which it no longer names.
TEST(GatherLogOrder, ReadsALogOfAnyLengthInTheSameMemory) {
  const std::size_t many = PostNumbers::kKept + 3;
  struct Case {
    const char* name;
    std::function<std::uint32_t(std::size_t)> number;
    int order;
    std::string why;
  };
  const Case cases[] = {
      {"rising", [](std::size_t i) { return static_cast<std::uint32_t>(i); }, 1,
       "投稿番号 " + std::to_string(many) + " 個が 00000（1 行目）から " +
           std::to_string(many - 1) + "（" + std::to_string(2 * many - 1) + " 行目）へ増えています"},
      {"falling", [&](std::size_t i) { return static_cast<std::uint32_t>(many - i); }, 2, "へ減っています"},
      {"a turn at the end", [&](std::size_t i) { return static_cast<std::uint32_t>(i + 1 == many ? 0 : i); }, 0,
       "投稿番号が増えても減ってもいません：00001（3 行目）が 00000（1 行目）のあと、00000（" +
           std::to_string(2 * many - 1) + " 行目）が "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PostNumbers numbers;
    for (std::size_t i = 0; i < many; ++i) numbers.add({c.number(i), 2 * i + 1});
    EXPECT_TRUE(numbers.kept().empty());
    LogOrder got = read_log_order(numbers);
    EXPECT_EQ(got.order, c.order);
    EXPECT_NE(got.why.find(c.why), std::string::npos) << got.why;
  }
}

struct NumberCase {
  std::string typed;
  unsigned number;
  std::string why;  // a part of it
};

TEST(GatherGatheringNumber, TakesTheOneNumberInWhatWasTyped) {
  const NumberCase cases[] = {
      {"8", 8, ""},
      {"８", 8, ""},
      {"第８回", 8, ""},
      {"第8回", 8, ""},
      {" 第１２回 ", 12, ""},
      {"１2", 12, ""},
      {"007", 7, ""},
      {"999", 999, ""},
      {"", 0, "「」には数字の回数がありません"},
      {"第十二回", 0, "「第十二回」には数字の回数がありません"},
      {"8回 2024", 0, "「8回 2024」には数がいくつもあります"},
      {"0", 0, "「0」は 1 から 999 の回数ではありません"},
      {"1000", 0, "は 1 から 999 の回数ではありません"},
      {"0001000", 0, "は 1 から 999 の回数ではありません"},
      {"\x1B[J", 0, "「␛[J」には数字の回数がありません"},
      {"-5", 0, "「-5」の回数には符号が付いています"},
      {"第+5回", 0, "の回数には符号が付いています"},
      {"－５", 0, "の回数には符号が付いています"},
      // Signs apart from the number, and what an input method gives for a minus.
      {"- 5", 0, "「- 5」の回数には符号が付いています"},
      {"+　５", 0, "の回数には符号が付いています"},
      {"第 − 5 回", 0, "の回数には符号が付いています"},
      {"\u20105", 0, "の回数には符号が付いています"},  // hyphen
      {"\u20115", 0, "の回数には符号が付いています"},  // non-breaking hyphen
      {"\u20135", 0, "の回数には符号が付いています"},  // en dash
      {"\uFE635", 0, "の回数には符号が付いています"},  // small hyphen-minus
      {"\u207B5", 0, "の回数には符号が付いています"},  // superscript minus
      {"第5回 -", 5, ""},  // after the number: no sign of it
      {"5-6", 0, "には数がいくつもあります"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(hex(c.typed));
    std::string why;
    EXPECT_EQ(gathering_number_in(c.typed, why), c.number);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_EQ(why.empty(), c.number != 0);
  }
}

TEST(GatherHalfWidth, TakesFullWidthDigitsAndSpacesAsTheirAsciiForms) {
  EXPECT_EQ(half_width("第１２回　8"), "第12回 8");
  EXPECT_EQ(half_width("０９"), "09");
  EXPECT_EQ(half_width("\xEF\xBC"), "\xEF\xBC");        // cut before its third byte
  EXPECT_EQ(half_width("ＡＢ"), "ＡＢ");                  // other full-width forms stay
}

// Double-clicked on Windows, it has a console window of its own and no folder: it says
// how to give one (and main then waits for Enter). Started from a command line without
// a folder, it gives the usage, as ever.
TEST(GatherStart, DoubleClickedSaysToDropTheGatheringFolder) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  int status = run({"C:\\句会\\hvn\\hvn_gather.exe"}, true);
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string error = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, kNothingRun);
  EXPECT_EQ(out, "hvn_gather: 集計する句会フォルダ（kaiku.log と senku.log を置いたフォルダ）を、"
                 "hvn_gather のアイコンの上にドラッグしてください。ダブルクリックしただけでは、"
                 "どのフォルダを集計するのかわかりません\n");
  EXPECT_EQ(error, "");

  ::testing::internal::CaptureStderr();
  status = run({"hvn_gather"}, false);
  error = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, kNothingRun);
  EXPECT_EQ(error.rfind("hvn_gather: 句会フォルダを指定してください\n使い方：hvn_gather 句会フォルダ", 0), 0u)
      << error;
}

}  // namespace
}  // namespace hvn::gather
