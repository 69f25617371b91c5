// The caller's side of the run log: the block each call hands HVNL01, and its answer.
#include <gtest/gtest.h>

#include <string>

#include "common/in_process.h"
#include "common/program.h"

namespace hvn {
namespace {

// An environment whose run log shows each whole block and answers as told.
class Answering final : public Environment {
 public:
  std::string seen;
  std::string_view answer = "OK";

  void call_run_log(LogArea& LOG_AREA) override {
    seen.assign(text_of(LOG_AREA));
    LOG_AREA.LOG_STATUS = answer;
  }
  void write_console(std::string_view) override {}
  bool flush_console() override { return true; }
  std::optional<std::string_view> read_console_line() override { return std::nullopt; }
  std::FILE* open_file(const char*, const char*) override { return nullptr; }
  [[noreturn]] void end_process(int) override { std::abort(); }
};

TEST(RunLogCall, FillsTheWholeBlockAndTestsForNg) {
  Answering env;
  ProgramBase program;
  program.env = &env;
  LogArea LOG_AREA;
  assign_text(bytes_of(LOG_AREA), std::string(77, 'x'));  // leftovers of an earlier call

  EXPECT_TRUE(program.call_run_log(LOG_AREA, kLogWrite, "HVN200  ", "abc"));
  EXPECT_EQ(env.seen, "WRITEHVN200  abc" + std::string(59, ' ') + "  ");

  env.answer = "NG";
  EXPECT_FALSE(program.call_run_log(LOG_AREA, kLogClose, "HVN300  "));
  EXPECT_EQ(env.seen, "CLOSEHVN300  " + std::string(64, ' '));

  env.answer = "  ";  // anything but "NG" counts as success
  EXPECT_TRUE(program.call_run_log(LOG_AREA, kLogOpenNew, "HVNR100 ", std::string(70, 'm')));
  EXPECT_EQ(env.seen, "OPENOHVNR100 " + std::string(62, 'm') + "  ");
}

}  // namespace
}  // namespace hvn
