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

// One line for each event: the line's number and its fate, the verse with its comparison
// text and length; the end with the lines and verses read.
class Transcript final : public VerseListObserver {
 public:
  std::string text;

  void line_read(const ListLine& line) override {
    static constexpr const char* kFates[] = {"before the list", "dashed, opens", "dashed, closes",
                                             "blank", "verse"};
    text += std::to_string(line.number) + " " + kFates[line.fate];
    if (line.fate == ListLine::kVerse) {
      std::string_view compared = line.record->O_TEXT_CMP.view();
      text += " " + std::to_string(line.verse) + " " +
              std::string(compared.substr(0, compared.find_last_not_of(' ') + 1)) + " " +
              std::to_string(line.record->O_LNG.value());
    }
    text += "\n";
  }
  void list_ended(std::size_t lines, std::size_t verses) override {
    text += "end, " + std::to_string(lines) + " lines, " + std::to_string(verses) + " verses\n";
  }
  void ended_abnormally(const Stop& why) override {
    text += "stop " + std::string(why.text) + std::string(why.status) + "\n";
  }
};

TEST(Hvnr100Observer, TellsWhatBecomesOfEachLine) {
  struct Case {
    const char* name;
    std::string kaiku_log;  // "-" for none
    int status;
    std::string transcript;
  };
  const Case kCases[] = {
      {"heading, verses, blank lines, the closing line; the remark is never read",
       "第８回\n-----\n古池や\n\n　　\n夏草や\n---------- 以上\nよろしく\n", 0,
       "1 before the list\n2 dashed, opens\n3 verse 1 古池や 6\n4 blank\n5 blank\n"
       "6 verse 2 夏草や 6\n7 dashed, closes\nend, 7 lines, 2 verses\n"},
      {"no closing line: every line after the first is a verse", "-----\n古池や\n　よろし く。　\n",
       0, "1 dashed, opens\n2 verse 1 古池や 6\n3 verse 2 よろしく。 13\nend, 3 lines, 2 verses\n"},
      {"no dashed line at all", "古池や\n夏草や\n", 0,
       "1 before the list\n2 before the list\nend, 2 lines, 0 verses\n"},
      {"no verse list", "-", 1, "stop IN-FILE OPEN ERROR 35\n"},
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
    EXPECT_FALSE(folder.exists("../data/kaiku.dat")) << "written, though discarded";
  }
}

// The stop carries what the run showed and logged before its abnormal end, as every
// other stop does: the watcher never keeps a copy of the program's text.
TEST(Hvnr100Observer, TellsTheThousandthVerseWithItsWarning) {
  std::string kaiku_log = "-----\n";
  for (int verse = 1; verse <= 1000; ++verse) kaiku_log += "句" + std::to_string(verse) + "\n";
  RunFolder folder;
  folder.put("../kaiku.log", kaiku_log);
  auto program = std::make_unique<Hvnr100>();
  Transcript transcript;
  program->observer = &transcript;
  InProcess env;
  env.working_folder = folder.path("");
  env.discard_outputs = true;
  EXPECT_EQ(env.run(*program), 1);
  EXPECT_TRUE(
      transcript.text.ends_with("1000 verse 999 句999 5\nstop ★開句数が９９９を超えました★\n"))
      << transcript.text.substr(transcript.text.size() - 80);
}

}  // namespace
}  // namespace hvn::hvnr100
