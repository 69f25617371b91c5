// The check report's data: what HVNR200's scan did with every post of senku.log, as its
// watcher (watcher.h) records it from what the scan tells, and as render() writes it.
#pragma once

#include <string>
#include <vector>

#include "common/program.h"

namespace hvn::check {

// A line of senku.log: its number (from 1, blank lines counted) and its text as written,
// as far as the scan reads it (78 bytes), without trailing spaces or a cut character.
struct Line {
  std::size_t number = 0;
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
  std::size_t line = 0;
  std::size_t value = 0;
  std::vector<Line> quoted = {};
  bool counted() const { return kind >= kNotInList && kind <= kRepost; }
};

// A selection start the scan took, and what came of it.
struct Selection {
  enum Fate { kCounted, kWithdrawn, kRefused };  // refused: an older re-post, newest first
  Fate fate = kCounted;
  Line start;
  std::string selector;  // the name before 選, spaces removed, as tallied
  std::vector<std::size_t> lost_posts = {};  // counted: his posts that no longer count
  std::vector<Item> items = {};              // its lines and errors, in the order met
};

// The lines from one post header to the next; the lines before the first header form a
// post without header.
struct Post {
  Line header;  // the header line; for the lines before it, the first line
  bool has_header = true;
  std::vector<Item> notes = {};  // lines not taken as starts; no start at all
  std::vector<Selection> selections = {};
};

// Why there is no report: the analysis would end abnormally on these files.
struct Stopped {
  Stop::Kind kind;
  std::string line;    // what HVNR200 shows before its abnormal-end message
  std::string path;    // the file, where one failed
  std::string status;  // its status
};

struct Report {
  bool ascending = true;
  std::size_t lines = 0;  // lines of senku.log read
  std::vector<Post> posts;
  // The tally as the scan left it, what HVNR200 writes to sensya.dat and senku.dat:
  std::size_t selectors = 0;        // selectors counted
  std::size_t selections = 0;       // selections counted, the points of all verses
  std::vector<std::string> verses;  // verse n at n - 1, as written, trailing spaces dropped
  std::vector<std::size_t> points;  // the points of verse n at n - 1
  std::vector<Stopped> stopped = {};  // one entry when the analysis stops: no report
};

// The report as text lines, Shift-JIS, without line ends.
std::vector<std::string> render(const Report& report);

}  // namespace hvn::check
