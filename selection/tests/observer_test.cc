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

// Cuts trailing ASCII spaces only, so a padded field such as "甲" followed by spaces prints as "甲".
// An all-space name makes find_last_not_of return npos, and npos + 1 wraps to 0, which gives an
// empty string.
std::string trimmed(std::string_view name) {
  return std::string(name.substr(0, name.find_last_not_of(' ') + 1));
}

// One line for each line examined: its number, what it is besides (a post header, after
// the fifth valid selection, examined again), its fate and the facts told with it; then the
// tally. The verses stored are written down apart, before the scan; the lines read are
// held against the lines examined.
class Transcript final : public ScanObserver {
 public:
  // text receives every examined line, the tally and any stop. verses is filled only by
  // verse_stored, so the stored verses can be checked apart from the scan.
  std::string text, verses;
  // The number and text of the latest line_read, kept so that line_examined can mark an examined
  // line that is not the one just read.
  std::size_t last_read = 0;
  std::string last_text;

  // Writes the verse number and its trimmed comparison text, one per line. The first test expects
  // 1 to 6, in that order, whatever the log holds.
  void verse_stored(std::size_t verse, const KaikuEntry& entry) override {
    verses += std::to_string(verse) + " " + trimmed(entry.T_TEXT_CMP.view()) + "\n";
  }
  // Records the line without writing anything. The transcript only shows what is examined, and
  // this record is what that is held against.
  void line_read(std::size_t number, std::string_view as_read) override {
    last_read = number;
    last_text = as_read;
  }
  void line_examined(const ScannedLine& line) override {
    // Indexed directly by line.fate, so the strings must stand in the numeric order of
    // ScannedLine's fate values.
    static constexpr const char* kFates[] = {
        "chatter", "refused quoted", "refused too long", "refused too short", "start",
        "start replacing", "refused repost", "counted", "no verse", "twice", "end marker",
        "closes selection", "passed over after end", "passed over after fifth", "skipped to"};
    if (line.number != last_read && !line.again) text += "(not the line read last) ";
    // The text check has no exemption for again: even a line examined again must carry exactly the
    // text read last.
    if (line.text != last_text) text += "(not the text read last) ";
    text += std::to_string(line.number) + " ";
    if (line.post_header) text += "header, ";
    if (line.after_fifth) text += "after fifth, ";
    if (line.again) text += "again, ";
    text += kFates[line.fate];
    // Adds the facts each fate is told with: name and slot for starts, name for a refused re-post,
    // and a count for counted, twice, end marker and closes selection.
    switch (line.fate) {
      case ScannedLine::kStartTaken:
      case ScannedLine::kStartReplacing:
        // The slot runs 1, 2 … in ascending order and 100, 99 … in descending order, as the
        // expected transcripts show.
        text += " " + trimmed(line.name) + " in " + std::to_string(line.value);
        break;
      case ScannedLine::kRepostRefused: text += " " + trimmed(line.name); break;
      case ScannedLine::kCounted:
      case ScannedLine::kChosenTwice:
      case ScannedLine::kEndMarker:
      case ScannedLine::kClosesSelection: text += " " + std::to_string(line.value); break;
      default: break;
    }
    text += "\n";
  }
  // The order, the lines read, a selection left open, then each selector, oldest post
  // first, with the verses counted for him, and the points of every verse.
  void scan_ended(const ScanTally& tally) override {
    text += std::string("end ") + (tally.ascending ? "ascending" : "descending") + ", " +
            std::to_string(tally.lines) + " lines";
    if (tally.ended_in_selection) text += ", open with " + std::to_string(tally.open_count);
    text += ", " + std::to_string(tally.selections) + " counted:";
    // Selector s owns flag column first_slot + s. The selectors therefore sit in one run of slots
    // starting at first_slot, in both orders.
    for (std::size_t s = 0; s < tally.selectors.size(); ++s) {
      text += " " + trimmed(tally.selectors[s].T_SENNAME.view()) + " (";
      for (std::size_t v = 0; v < tally.verses.size(); ++v)
        if (tally.verses[v].T_SENFLG[tally.first_slot + s] == 1) text += std::to_string(v + 1);
      text += ")";
    }
    text += "; points";
    for (const SenkuEntry& verse : tally.verses) text += " " + std::to_string(verse.T_SUU);
    text += "\n";
  }
  // The three parts are joined with no separator. The second test compares the resulting line,
  // "stop" plus the overflow text, as the last event.
  void ended_abnormally(const Stop& why) override {
    text +=
        "stop " + std::string(why.before) + std::string(why.text) + std::string(why.status) + "\n";
  }
};

// kFive is the first five verses, one per line: a full selection body for the cases.
const std::vector<std::string> kVerses = {"春の風", "夏の雨", "秋の月", "冬の雪", "花の色", "鳥の声"};
const std::string kFive = "春の風\n夏の雨\n秋の月\n冬の雪\n花の色\n";

// Status and transcript travel together. The program's observer pointer into this transcript is
// used only while env.run runs inside watch.
struct Watched {
  int status;
  Transcript transcript;
};

// Places the verse file and the log relative to the working folder, runs the program in-process
// and answers its prompt with the order character: '1' gives an ascending scan, '2' a descending
// one.
Watched watch(const std::string& senku_log, char order,
              const std::vector<std::string>& verses = kVerses) {
  RunFolder folder;
  folder.put("../data/kaiku.dat", verse_file(verses));
  folder.put("../senku.log", senku_log);
  auto program = std::make_unique<Hvnr200>();
  Watched watched;
  // Set before run, so the verse_stored events, told before the scan, are caught too.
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
       "1 header, chatter\n2 chatter\n3 start 甲 in 1\n5 counted 1\n6 counted 2\n7 counted 3\n"
       "8 counted 4\n9 counted 5\n10 end marker 5\n11 passed over after end\n"
       "end ascending, 12 lines, 5 counted: 甲 (12345); points 1 1 1 1 1 0\n"},

      {"a sixth line: the rest of the post up to its header is passed over", '1',
       "甲選\n" + kFive + "鳥の声\n乙選\n00002/00001\n",
       "1 start 甲 in 1\n2 counted 1\n3 counted 2\n4 counted 3\n5 counted 4\n6 counted 5\n"
       "7 after fifth, passed over after fifth\n8 passed over after fifth\n9 header, chatter\n"
       "end ascending, 9 lines, 5 counted: 甲 (12345); points 1 1 1 1 1 0\n"},

      {"a header right after the fifth is examined, not passed over", '1',
       "甲選\n" + kFive + "00002/00001 乙選\n",
       "1 start 甲 in 1\n2 counted 1\n3 counted 2\n4 counted 3\n5 counted 4\n6 counted 5\n"
       "7 header, after fifth, start 00002/00001乙 in 2\n"
       "end ascending, 7 lines, open with 0, 5 counted: 甲 (12345) 00002/00001乙 (); "
       "points 1 1 1 1 1 0\n"},

      {"the log ends while passing over: its last line is examined again as a start", '1',
       "甲選\n" + kFive + "鳥の声\n乙選\n",
       "1 start 甲 in 1\n2 counted 1\n3 counted 2\n4 counted 3\n5 counted 4\n6 counted 5\n"
       "7 after fifth, passed over after fifth\n8 passed over after fifth\n8 again, start 乙 in 2\n"
       "end ascending, 8 lines, open with 0, 5 counted: 甲 (12345) 乙 (); points 1 1 1 1 1 0\n"},

      {"the same with a blank line after it: the blank is examined, as chatter", '1',
       "甲選\n" + kFive + "乙選\n\n",
       "1 start 甲 in 1\n2 counted 1\n3 counted 2\n4 counted 3\n5 counted 4\n6 counted 5\n"
       "7 after fifth, passed over after fifth\n7 again, chatter\n"
       "end ascending, 8 lines, 5 counted: 甲 (12345); points 1 1 1 1 1 0\n"},

      {"the next post before 以上, short of five", '1', "甲選\n春の風\n夏の雨\n00002/00001\n",
       "1 start 甲 in 1\n2 counted 1\n3 counted 2\n4 header, closes selection 2\n"
       "end ascending, 4 lines, 2 counted: 甲 (12); points 1 1 0 0 0 0\n"},

      {"a line naming no verse, a verse twice, 以上 short of five", '1',
       "甲選\n春の風\n春の 風\n秋の月。\n以上\n",
       "1 start 甲 in 1\n2 counted 1\n3 twice 1\n4 no verse\n5 end marker 1\n"
       "end ascending, 5 lines, 1 counted: 甲 (1); points 1 0 0 0 0 0\n"},

      {"starts refused: quoted, too long, too short; chatter with 選 is none", '1',
       "＞甲選\nABCDEFGHIJKLMNOPQ選\nA選\n甲の選です\n",
       "1 refused quoted\n2 refused too long\n3 refused too short\n4 chatter\n"
       "end ascending, 4 lines, 0 counted:; points 0 0 0 0 0 0\n"},

      {"the log ends inside a selection", '1', "甲選\n春の風\n\n",
       "1 start 甲 in 1\n2 counted 1\n"
       "end ascending, 3 lines, open with 1, 1 counted: 甲 (1); points 1 0 0 0 0 0\n"},

      {"ascending: a re-post withdraws the earlier one", '1',
       "甲選\n春の風\n以上\n00002/00001\n甲選\n夏の雨\n以上\n",
       "1 start 甲 in 1\n2 counted 1\n3 end marker 1\n4 header, skipped to\n"
       "5 start replacing 甲 in 1\n6 counted 2\n7 end marker 1\n"
       "end ascending, 7 lines, 1 counted: 甲 (2); points 0 1 0 0 0 0\n"},

      {"ascending: a second selector's re-post moves the later slots down", '1',
       "甲選\n春の風\n以上\n00002/00001\n乙選\n夏の雨\n以上\n00003/00001\n甲選\n秋の月\n以上\n",
       "1 start 甲 in 1\n2 counted 1\n3 end marker 1\n4 header, skipped to\n5 start 乙 in 2\n"
       "6 counted 2\n7 end marker 1\n8 header, skipped to\n9 start replacing 甲 in 2\n"
       "10 counted 3\n11 end marker 1\n"
       "end ascending, 11 lines, 2 counted: 乙 (2) 甲 (3); points 0 1 1 0 0 0\n"},

      {"descending: an older re-post is refused, its lines examined as starts only", '2',
       "甲選\n春の風\n以上\n00001/00000\n甲選\n夏の雨\n乙選\n以上\n",
       "1 start 甲 in 100\n2 counted 1\n3 end marker 1\n4 header, skipped to\n"
       "5 refused repost 甲\n6 chatter\n7 start 乙 in 99\n8 end marker 0\n"
       "end descending, 8 lines, 1 counted: 乙 () 甲 (1); points 1 0 0 0 0 0\n"},
  };
  // Every case must finish with status 0, and the verse list must be the same in each, since it
  // comes only from the verse file.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Watched watched = watch(c.senku_log, c.order);
    EXPECT_EQ(watched.status, 0);
    EXPECT_EQ(watched.transcript.text, c.transcript);
    EXPECT_EQ(watched.transcript.verses,
              "1 春の風\n2 夏の雨\n3 秋の月\n4 冬の雪\n5 花の色\n6 鳥の声\n");
  }
}

// Both overflows are run descending. Only the last event is pinned, because the events before it
// are long and of no interest here. On a mismatch, the whole transcript is printed.
TEST(Hvnr200Observer, TellsWhyTheRunStopsAndTheDriverGoesOn) {
  std::string hundred_and_one;
  // Each round adds a header, a distinct selector 選者n and 以上: 101 empty selections by 101 names.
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
