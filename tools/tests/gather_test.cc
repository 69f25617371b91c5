// hvn_gather's command line, in-process.
#include "tools/gather.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hvn::text {
namespace {

// One row of the table, with the arguments as typed after the program's name. `options` is
// compared only when the row is taken, and `why` only when it is not.
struct OptionsCase {
  const char* name;
  std::vector<std::string> arguments;
  bool taken;
  gather::Options options;  // when taken
  std::string why;          // when not
};

// --help and -h are taken even with no folder and before an unknown option. `number` keeps the
// text as typed, 第８回 included, and the last --number given is the one kept. A control byte in an
// unknown option comes back in the message as its mark, ␛.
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
  };
  // ASSERT_EQ ends the whole test when a row is taken or refused wrongly, since the comparisons
  // after it would mean nothing. The reason is streamed with it so the failure says why.
  for (const OptionsCase& c : cases) {
    SCOPED_TRACE(c.name);
    gather::Options got;
    std::string why;
    ASSERT_EQ(gather::parse_options(c.arguments, got, why), c.taken) << why;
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

}  // namespace
}  // namespace hvn::text
