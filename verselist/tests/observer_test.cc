// What HVNR100 tells its observer of each line of the verse list: the program run whole
// in-process, its events written down as a transcript.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/in_process.h"
#include "common/tests/run_folder.h"
#include "verselist/hvnr100.h"

namespace hvn::hvnr100 {
namespace {

using test::RunFolder;

class Transcript final : public VerseListObserver {
 public:
  std::string text;
  std::size_t lines = 0;

  void line_read(std::size_t number, std::string_view) override { lines = number; }
  void dashed_line(std::size_t n, Dashed what) override {
    add(n, what == Dashed::kOpensList ? "dashed, opens" : "dashed, closes");
  }
  void verse_taken(std::size_t n, std::size_t verse, const OtRec& record) override {
    std::string_view compared = record.O_TEXT_CMP.view();
    add(n, "verse " + std::to_string(verse) + " " +
               std::string(compared.substr(0, compared.find_last_not_of(' ') + 1)) + " " +
               std::to_string(record.O_LNG.value()));
  }
  void passed_over(std::size_t n, PassedOver why) override {
    add(n, why == PassedOver::kBeforeList ? "before the list" : "blank");
  }
  void ended_abnormally(const Stop& why) override {
    text += "stop " + std::string(why.text) + std::string(why.status) + "\n";
  }

 private:
  void add(std::size_t number, const std::string& event) {
    text += std::to_string(number) + " " + event + "\n";
  }
};

TEST(Hvnr100Observer, TellsWhatBecomesOfEachLine) {
  struct Case {
    const char* name;
    std::string kaiku_log;  // "-" for none
    int status;
    std::size_t lines;
    std::string transcript;
  };
  const Case kCases[] = {
      {"heading, verses, blank lines, the closing line; the remark is never read",
       "第８回\n-----\n古池や\n\n　　\n夏草や\n---------- 以上\nよろしく\n", 0, 7,
       "1 before the list\n2 dashed, opens\n3 verse 1 古池や 6\n4 blank\n5 blank\n"
       "6 verse 2 夏草や 6\n7 dashed, closes\n"},
      {"no closing line: every line after the first is a verse", "-----\n古池や\n　よろし く。　\n",
       0, 3, "1 dashed, opens\n2 verse 1 古池や 6\n3 verse 2 よろしく。 13\n"},
      {"no dashed line at all", "古池や\n夏草や\n", 0, 2, "1 before the list\n2 before the list\n"},
      {"no verse list", "-", 1, 0, "stop IN-FILE OPEN ERROR 35\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    if (c.kaiku_log != "-") folder.put("../kaiku.log", c.kaiku_log);
    auto program = std::make_unique<Hvnr100>();
    Transcript transcript;
    program->observer = &transcript;
    InProcess env;
    env.working_folder = folder.path("");
    env.discard_outputs = true;
    EXPECT_EQ(env.run(*program), c.status);
    EXPECT_EQ(transcript.text, c.transcript);
    EXPECT_EQ(transcript.lines, c.lines);
    EXPECT_FALSE(folder.exists("../data/kaiku.dat")) << "written, though discarded";
  }
}

}  // namespace
}  // namespace hvn::hvnr100
