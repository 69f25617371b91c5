// hvn_check, the organiser's check report: runs HVNR200's own scan of ../senku.log on
// the verses of ../data/kaiku.dat in-process, watches it, and tells for every post what
// the scan did with it, in ../check.txt (Shift-JIS). The report can never disagree with
// the tally: it is the tally's own run, observed. It writes no tally file, no run log.
//
//   hvn_check 1|2     the log order, as answered to HVNR200: 1 oldest post first
//
// Exit status: 0 the report is written; 1 the selection analysis itself would end
// abnormally (a damaged verse file, over 300 verses, over 100 selectors, a failed read):
// nothing is written; 2 a wrong argument, or a file that cannot be read or written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hvn::check {

// A line of senku.log: its number (from 1, blank lines counted) and its text as written,
// as far as the scan reads it (78 bytes), without trailing spaces or a cut character.
struct Line {
  int number = 0;
  std::string text;
};

// One entry of a post in the report, about the line `line`, quoting the lines `quoted`.
struct Item {
  enum Kind {
    kChosen,        // a selection line counted for verse `value`
    // Errors and warnings HVNR200 counts:
    kNotInList,     // a selection line that names no verse of the list
    kChosenTwice,   // verse `value` again in one selection
    kShortOfFive,   // the selection closed with `value` valid selections
    kRepost,        // the selector posted again; the post at line `value` stands
    // Notes for the organiser, not counted:
    kNotAStart,     // a line ending in 選 not taken as a start: `value` 1 quoted, 0 long name
    kNoStart,       // no selection start in the post, though these lines hold 選
    kNameNotInHeader,  // the selector's name is not in the post header (quoted)
    kNoEndMarker,   // the next post began before 以上
    kPassedOver,    // no 以上 after the fifth selection: the quoted lines were passed over
    kEndOfLog,      // senku.log ended in the selection, with `value` valid selections
  };
  Kind kind;
  int line = 0;
  int value = 0;
  std::vector<Line> quoted = {};
  bool counted() const { return kind >= kNotInList && kind <= kRepost; }
};

// A selection start the scan took, and what came of it.
struct Selection {
  enum Fate { kCounted, kWithdrawn, kRefused };  // refused: an older re-post, newest first
  Fate fate = kCounted;
  Line start;
  std::string selector;         // the name before 選, spaces removed, as tallied
  std::vector<int> lost_posts = {};// counted: the posts of this selector that no longer count
  std::vector<Item> items = {};  // its lines and errors, in the order met
};

// The lines from one post header to the next; the lines before the first header form a
// post without header.
struct Post {
  Line header;                  // the header line; for the lines before it, the first line
  bool has_header = true;
  std::vector<Item> notes = {};  // lines not taken as starts; no start at all
  std::vector<Selection> selections = {};
};

struct Report {
  bool ascending = true;
  int lines = 0;                     // lines of senku.log read
  std::vector<Post> posts;
  // The tally as the scan left it, what HVNR200 writes to sensya.dat and senku.dat:
  int selectors = 0;                 // selectors counted
  int selections = 0;                // selections counted, the points of all verses
  std::vector<std::string> verses;   // verse n at n - 1, as written, trailing spaces dropped
  std::vector<int> points;           // the points of verse n at n - 1
};

// Runs the scan in the working folder with the log order `order` ('1' or '2') and fills
// `report`. Shows nothing while the scan runs. False, after showing one line, when a
// file cannot be opened; when the scan itself meets a fatal condition, shows why and
// ends the process with status 1.
bool check_posts(char order, Report& report);

// The report as text lines, Shift-JIS, without line ends.
std::vector<std::string> render(const Report& report);

// The whole program: the argument, the check, ../check.txt. Returns the exit status.
int run(int argc, const char* const* argv);

}  // namespace hvn::check
