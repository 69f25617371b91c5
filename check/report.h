// The check report's data: what HVNR200's scan did with every post of senku.log, as its
// watcher (watcher.h) records it from what the scan tells, and as render() writes it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/program.h"

namespace hvn::check {

// A line of senku.log (or, in the verse-list section, of kaiku.log): its number (from 1,
// blank lines counted) and its text as written, as far as the program reads it (78 bytes,
// 80 of kaiku.log), without trailing spaces or a cut character.
struct Line {
  std::size_t number = 0;
  std::string text;
  std::size_t verse = 0;  // in a selection not read: the verse the line names, if any
};

// How a line differs from the verse it probably means: a run of characters of the line
// against the verse's there; either may be empty (a character missing, one too many).
struct Difference {
  std::string line, verse;
  bool leading = false;   // a mark or number before the verse (◎, 1., ①), left out
  bool trailing = false;  // a remark in brackets after the verse (（特選）), left out
  bool cut = false;       // the line ends in … or ... there: `verse` is the rest of it
  // Where the run stands in the verse: its first character and how many it spans,
  // counted in the verse's characters without spaces.
  std::size_t verse_at = 0, verse_length = 0;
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
    // The line (quoted) of a post without a selection start, before its verse lines, that
    // was probably meant as the start: `value` says what makes it none (NearStart), `text`
    // the characters after 選 where they do.
    kNearStart,
    kNameNotInHeader,  // the selector's name is not in the post header (quoted)
    kNoEndMarker,   // the next post began before 以上
    kPassedOver,    // no 以上 after the fifth selection: the quoted lines were passed over
    kEndOfLog,      // senku.log ended in the selection, with `value` valid selections
    kNotAHeader,    // the line `text` looks like a post header but is none
    // The line `text` would open a selection, unread: `value` says why (Unread). The lines
    // that follow it are quoted, each with the verse it names, unless they stand in the
    // selection it is read in.
    kUnread,
    // A line equal to verse `value`, or near it (`differences`), where the scan reads no
    // selection: before the selection start of its post, or in a post without one.
    kNotRead,
    kNear,          // the line names no verse; verse `value` is near, by `differences`
    kSimilarName,   // the selector's name folds as `text` does, at the quoted start
    kHalfCharacter, // the selector's name, as tallied, ends inside a character
    // The verse list, kaiku.log (`verse` the verse the line was taken as, 0 for none):
    kDashLike,      // a line that looks like a dashed line typed otherwise
    kSameVerse,     // verse `verse` compares as verse `value` (quoted, with its line)
    kCutVerse,      // verse `verse` is longer than 56 bytes: the rest is not compared
    kRemark,        // verse `verse` reads as a remark, not a verse
    kGroupHeading,  // verse `verse` reads as the heading of a group of verses
    // No dashed line closes the list; the verses run into remarks at this line, which
    // looks like a dashed line when `value` is 1.
    kListNotClosed,
    kNoList,        // no dashed line opens a list: no verse is read
    kListMismatch,  // ../data/kaiku.dat does not hold these verses: `value` the first apart
  };
  // Why the lines of a kUnread note were not read as a selection.
  enum Unread { kAfterEndMarker, kAfterFifth, kInSelection };
  // What makes a line that was probably meant as a selection start none.
  enum NearStart {
    kOtherKanji,  // 撰 where 選 belongs
    kAfterSen,    // characters after 選 (：, 〓 ...)
    kNoName,      // no name before 選 (選句 alone, or a name of one byte)
    kLongName,    // a name of more than 16 bytes: refused, and said so
  };
  Kind kind;
  std::size_t line = 0;
  std::size_t value = 0;
  std::vector<Line> quoted = {};
  std::vector<Difference> differences = {};
  std::string text = {};  // a line or a name the note is about, as written
  std::size_t verse = 0;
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
  std::size_t near_start = 0;  // without selections: the line probably meant as the start

};

// Why there is no report: the analysis would end abnormally on these files.
struct Stopped {
  Stop::Kind kind;
  std::string line;    // what HVNR200 shows before its abnormal-end message
  std::string path;    // the file, where one failed
  std::string status;  // its status
  bool verse_list = false;  // HVNR100's reading of kaiku.log stopped, not HVNR200's
};

// What HVNR100 did with kaiku.log, as far as it needs a word: the notes of the report's
// first section, with kaiku.log's own line numbers.
struct VerseList {
  std::size_t lines = 0;   // lines of kaiku.log read
  std::size_t verses = 0;  // verses taken
  std::vector<Item> notes = {};
  std::size_t opened = 0, closed = 0;   // the dashed lines' numbers, 0 for none
  std::vector<std::size_t> verse_lines;  // the line of verse n at n - 1
};

// What the scan made of a line of senku.log, for the page that shows every line.
enum class Took : unsigned char {
  kBlank,           // nothing but spaces: never examined
  kChatter,         // examined with no selection open: no selection start
  kHeader,          // a post header
  kStart,           // a selection start taken
  kSelectionLine,   // read in a selection: its item says what was counted
  kEndMarker,       // the end marker that closed a selection
  kAfterEndMarker,  // passed over after an end marker, to the next post header
  kAfterFifth,      // passed over after a fifth valid selection
};

struct Report {
  bool ascending = true;
  VerseList verse_list = {};
  std::size_t lines = 0;  // lines of senku.log read
  std::vector<Took> took = {};  // what the scan made of line n, at n - 1
  std::vector<Post> posts;
  // The tally as the scan left it, what HVNR200 writes to sensya.dat and senku.dat:
  std::size_t selectors = 0;        // selectors counted
  std::size_t selections = 0;       // selections counted, the points of all verses
  std::vector<std::string> verses;  // verse n at n - 1, as written, trailing spaces dropped
  std::vector<std::size_t> points;  // the points of verse n at n - 1
  std::vector<Stopped> stopped = {};  // one entry when the analysis stops: no report
};

// Takes a report's line or a piece of its page as it is made; false when it could not be
// written, and then nothing more is sent.
using Out = std::function<bool(std::string_view text)>;

// The report as text lines, Shift-JIS, without line ends, each handed to `each` as it is
// made, never all held at once; false when `each` refused one: no more are made.
bool render(const Report& report, const Out& each);
// All of them.
std::vector<std::string> render(const Report& report);

}  // namespace hvn::check
