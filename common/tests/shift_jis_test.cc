// The system's texts must compile to Shift-JIS bytes; a wrong compiler setting fails here.
#include <gtest/gtest.h>

#include <string_view>

#include "common/program.h"
#include "common/tests/run_folder.h"

namespace hvn {
namespace {

TEST(ShiftJisLiterals, CompileToCp932) {
  struct Pin {
    std::string_view literal, bytes;
  };
  const Pin kPins[] = {
      {"選", "\x91\x49"},          {"　", "\x81\x40"},  {"表", "\x95\x5C"},
      {"選句", "\x91\x49\x8B\xE5"}, {"以上", "\x88\xC8\x8F\xE3"},
      {"～", "\x81\x60"},          {"＞", "\x81\x84"},  {"・", "\x81\x45"},
  };
  // Compares hex strings, so a failure shows the bytes rather than mojibake.
  for (const Pin& pin : kPins) EXPECT_EQ(test::hex(pin.literal), test::hex(pin.bytes));
}

TEST(ShiftJisLiterals, PromptsHaveTheirWidths) {
  // Both prompts must be 28 bytes, differ in the case of the k within the first 7 bytes, and (for
  // kEnterPrompt) end in " : ".
  EXPECT_EQ(kEnterPrompt.size(), 28u);
  EXPECT_EQ(kEnterPromptCapitalK.size(), 28u);
  EXPECT_EQ(kEnterPrompt.substr(0, 7), "Enter k");
  EXPECT_EQ(kEnterPromptCapitalK.substr(0, 7), "Enter K");
  EXPECT_EQ(kEnterPrompt.substr(25), " : ");
}

}  // namespace
}  // namespace hvn
