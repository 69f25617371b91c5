// What the tests of the organiser's side share: the sample gathering's files, and text in
// either encoding through the converters under test (a failure to convert fails the test).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/tests/run_folder.h"
#include "text/conversion.h"

namespace hvn::text {

inline std::string sample(const std::string& name) {
  return test::read_file(HVN_SOURCE_DIR "/examples/sample/" + name);
}

inline std::string as_utf8(std::string_view shift_jis) {
  std::string out;
  EXPECT_TRUE(text::to_utf8(shift_jis, out).empty());
  return out;
}

inline std::string as_shift_jis(std::string_view utf8) {
  std::string out;
  EXPECT_TRUE(text::to_shift_jis(utf8, out).empty()) << utf8;
  return out;
}

}  // namespace hvn::text
