#include <gtest/gtest.h>

#include <string>

#include "common/run_log_call.h"

namespace hvn {
namespace {

std::string g_seen;
const char* g_answer = "OK";

int stand_in(void* block) {
  auto* area = static_cast<LogArea*>(block);
  g_seen.assign(text_of(*area));
  area->LOG_STATUS = g_answer;
  return 0;
}

TEST(RunLogCall, FillsTheWholeBlockAndTestsForNg) {
  use_run_log_entry(stand_in);
  LogArea LOG_AREA;
  assign_text(bytes_of(LOG_AREA), std::string(77, 'x'));  // leftovers of an earlier call

  g_answer = "OK";
  EXPECT_TRUE(call_run_log(LOG_AREA, kLogWrite, "HVN200  ", "abc"));
  EXPECT_EQ(g_seen, "WRITEHVN200  abc" + std::string(59, ' ') + "  ");

  g_answer = "NG";
  EXPECT_FALSE(call_run_log(LOG_AREA, kLogClose, "HVN300  "));
  EXPECT_EQ(g_seen, "CLOSEHVN300  " + std::string(64, ' '));

  g_answer = "  ";  // anything but "NG" counts as success
  EXPECT_TRUE(call_run_log(LOG_AREA, kLogOpenNew, "HVNR100 ", std::string(70, 'm')));
  EXPECT_EQ(g_seen, "OPENOHVNR100 " + std::string(62, 'm') + "  ");
  use_run_log_entry(nullptr);
}

}  // namespace
}  // namespace hvn
