// What HVNR200's scan tells its observer, where it decides and with what it decided: the
// program run whole in-process on small posts, its events written down as a transcript.
// A report built on these events (the check report) says what the scan did only as long
// as each event stands where the decision is made: this is where that is pinned.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/in_process.h"
#include "selection/hvnr200.h"
#include "selection/tests/gathering.h"

namespace hvn::hvnr200 {
namespace {

using test::RunFolder;

std::string trimmed(std::string_view name) {
  return std::string(name.substr(0, name.find_last_not_of(' ') + 1));
}

// Every event but line_read and verse_stored, one line each: its line number first where
// it has one. The verses stored are written down apart, before the scan.
class Transcript final : public ScanObserver {
 public:
  std::string text, verses;
  std::size_t lines = 0;

  void verse_stored(std::size_t verse, const KaikuEntry& entry) override {
    verses += std::to_string(verse) + " " + trimmed(entry.T_TEXT_CMP.view()) + "\n";
  }
  void line_read(std::size_t number, std::string_view) override { lines = number; }
  void post_header(std::size_t n) override { add(n, "header"); }
  void start_taken(std::size_t n, std::string_view name) override {
    add(n, "start " + trimmed(name));
  }
  void start_refused(std::size_t n, StartRefusal why) override {
    add(n, why == StartRefusal::kQuoted        ? "refused quoted"
           : why == StartRefusal::kNameTooLong ? "refused too long"
                                               : "refused too short");
  }
  void no_start(std::size_t n) override { add(n, "no start"); }
  void selector_registered(std::string_view name, std::size_t slot) override {
    add(0, "registered " + trimmed(name) + " in " + std::to_string(slot));
  }
  void selector_withdrawn(std::string_view name) override { add(0, "withdrawn " + trimmed(name)); }
  void repost_refused(std::string_view name) override { add(0, "refused repost " + trimmed(name)); }
  void selection_counted(std::size_t n, std::size_t verse) override {
    add(n, "counted " + std::to_string(verse));
  }
  void names_no_verse(std::size_t n) override { add(n, "no verse"); }
  void chosen_twice(std::size_t n, std::size_t verse) override {
    add(n, "twice " + std::to_string(verse));
  }
  void closed_short(std::size_t n, std::size_t count) override {
    add(n, "short " + std::to_string(count));
  }
  void over_after_fifth(std::size_t n) override { add(n, "over after fifth"); }
  void next_post_before_end_marker(std::size_t n) override { add(n, "next post before end"); }
  void passed_over(std::size_t n, PassedOver why) override {
    add(n, why == PassedOver::kAfterEndMarker ? "passed over after end" : "passed over after fifth");
  }
  void log_ended_in_selection(std::size_t count) override {
    add(0, "log ended in selection " + std::to_string(count));
  }
  void ended_abnormally(const Stop& why) override {
    add(0, "stop " + std::string(why.before) + std::string(why.text) + std::string(why.status));
  }

 private:
  void add(std::size_t number, const std::string& event) {
    text += (number > 0 ? std::to_string(number) + " " : "") + event + "\n";
  }
};

const std::vector<std::string> kVerses = {"春の風", "夏の雨", "秋の月", "冬の雪", "花の色", "鳥の声"};
const std::string kFive = "春の風\n夏の雨\n秋の月\n冬の雪\n花の色\n";

struct Watched {
  int status;
  Transcript transcript;
};

Watched watch(const std::string& senku_log, char order,
              const std::vector<std::string>& verses = kVerses) {
  RunFolder folder;
  folder.put("../data/kaiku.dat", verse_file(verses));
  folder.put("../senku.log", senku_log);
  auto program = std::make_unique<Hvnr200>();
  Watched watched;
  program->observer = &watched.transcript;
  InProcess env;
  env.working_folder = folder.path("");
  env.input = std::string(1, order) + "\n";
  watched.status = env.run(*program);
  return watched;
}

TEST(Hvnr200Observer, TellsEachDecisionWhereItIsMade) {
  struct Case {
    const char* name;
    char order;
    std::string senku_log, transcript;
  };
  const Case kCases[] = {
      {"a post from header to 以上, chatter after it passed over", '1',
       "00001/00000 甲\nこんにちは\n甲選句\n\n" + kFive + "以上\nよろしく\n\n",
       "1 header\n1 no start\n2 no start\n3 start 甲\nregistered 甲 in 1\n5 counted 1\n6 counted 2\n7 counted 3\n"
       "8 counted 4\n9 counted 5\n11 passed over after end\n"},

      {"a sixth line: the rest of the post up to its header is passed over", '1',
       "甲選\n" + kFive + "鳥の声\n乙選\n00002/00001\n",
       "1 start 甲\nregistered 甲 in 1\n2 counted 1\n3 counted 2\n4 counted 3\n5 counted 4\n"
       "6 counted 5\n7 over after fifth\n7 passed over after fifth\n8 passed over after fifth\n"
       "9 header\n9 no start\n"},

      {"a header right after the fifth is examined, not passed over",
       '1', "甲選\n" + kFive + "00002/00001 乙選\n",
       "1 start 甲\nregistered 甲 in 1\n2 counted 1\n3 counted 2\n4 counted 3\n5 counted 4\n"
       "6 counted 5\n7 header\n7 over after fifth\n7 start 00002/00001乙\n"
       "registered 00002/00001乙 in 2\nlog ended in selection 0\n"},

      {"the next post before 以上, short of five", '1',
       "甲選\n春の風\n夏の雨\n00002/00001\n",
       "1 start 甲\nregistered 甲 in 1\n2 counted 1\n3 counted 2\n4 header\n"
       "4 next post before end\n4 short 2\n"},

      {"a line naming no verse, a verse twice, 以上 short of five", '1',
       "甲選\n春の風\n春の 風\n秋の月。\n以上\n",
       "1 start 甲\nregistered 甲 in 1\n2 counted 1\n3 twice 1\n4 no verse\n5 short 1\n"},

      {"starts refused: quoted, too long, too short; chatter with 選 is none", '1',
       "＞甲選\nABCDEFGHIJKLMNOPQ選\nA選\n甲の選です\n",
       "1 refused quoted\n2 refused too long\n3 refused too short\n4 no start\n"},

      {"the log ends inside a selection", '1', "甲選\n春の風\n\n",
       "1 start 甲\nregistered 甲 in 1\n2 counted 1\nlog ended in selection 1\n"},

      {"ascending: a re-post withdraws the earlier one", '1',
       "甲選\n春の風\n以上\n00002/00001\n甲選\n夏の雨\n以上\n",
       "1 start 甲\nregistered 甲 in 1\n2 counted 1\n3 short 1\n4 header\n5 start 甲\n"
       "withdrawn 甲\nregistered 甲 in 1\n6 counted 2\n7 short 1\n"},

      {"descending: an older re-post is refused, its lines examined as starts only", '2',
       "甲選\n春の風\n以上\n00001/00000\n甲選\n夏の雨\n乙選\n以上\n",
       "1 start 甲\nregistered 甲 in 100\n2 counted 1\n3 short 1\n4 header\n5 start 甲\n"
       "refused repost 甲\n6 no start\n7 start 乙\nregistered 乙 in 99\n8 short 0\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Watched watched = watch(c.senku_log, c.order);
    EXPECT_EQ(watched.status, 0);
    EXPECT_EQ(watched.transcript.text, c.transcript);
    EXPECT_EQ(watched.transcript.verses,
              "1 春の風\n2 夏の雨\n3 秋の月\n4 冬の雪\n5 花の色\n6 鳥の声\n");
  }
}

TEST(Hvnr200Observer, TellsWhyTheRunStopsAndTheDriverGoesOn) {
  std::string hundred_and_one;
  for (int n = 1; n <= 101; ++n) hundred_and_one += "00001/00000\n選者" + std::to_string(n) + "選\n以上\n";
  struct Case {
    const char* name;
    std::string senku_log;
    std::vector<std::string> verses;
    std::string last_event;
  };
  const Case kCases[] = {
      {"a 101st selector", hundred_and_one, kVerses, "stop 選句者テーブル OVER FLOW\n"},
      {"a 301st verse", "", numbered_verses(301), "stop 開句テーブル OVER FLOW\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Watched watched = watch(c.senku_log, '2', c.verses);
    EXPECT_EQ(watched.status, 1);
    const std::string& t = watched.transcript.text;
    EXPECT_EQ(t.substr(t.size() - c.last_event.size()), c.last_event) << t;
  }
}

}  // namespace
}  // namespace hvn::hvnr200
