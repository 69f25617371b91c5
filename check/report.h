// The check report's data: what HVNR200's scan did with every post of senku.log, as its
// watcher (watcher.h) records it from what the scan tells, the findings on it with the
// fixes tried for them (trial.h), and as render() writes it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/program.h"
#include "verselist/hvnr100.h"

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

// One change of one of the posts, by the numbers of its lines as they are now. Texts are
// Shift-JIS, as the programs read them.
struct Edit {
  enum Kind {
    kReplace,  // line `line` becomes the lines `lines` (one or more)
    kInsert,   // the lines `lines` go before line `line`
    kDelete,   // the lines `line` to `last` go
    kJoin,     // the lines `line` to `last` go after line `after`
  };
  enum File { kSenku, kKaiku };
  Kind kind = kReplace;
  File file = kSenku;
  std::size_t line = 0;
  std::size_t last = 0;
  std::size_t after = 0;
  std::vector<std::string> lines = {};
  // kReplace: the line as the scan read it (trailing spaces left out). A line that holds
  // more, or other, than this is not replaced, and the fix is not tried.
  std::string was = {};
};

// What a fix is for, said when it is proposed: its trial holds it to this, and a fix whose
// tally differs in anything else is never shown.
struct Claim {
  enum Kind {
    // `selector` counts verses he did not (a new selector too); verses counted for `from`
    // (if given) may leave him, only for `selector`. No other selector changes. An empty
    // `selector`: the one selector who gains, whoever he is.
    kCounts,
    // The selector `from` is `selector` from now on: one selector of two posts, his
    // selection the one of the post that stands by the log order. No other changes.
    kMerges,
    kSame,  // the tally stays as it is: every selector, every verse
    kList,  // the verse list reads otherwise; every selector's verses stay the same
  };
  Kind kind = kCounts;
  std::string selector = {};
  std::string from = {};
};

// What the trial of a fix made of the tally, in the figures the report tells.
struct Outcome {
  std::string selector = {};    // kCounts: who gained
  std::size_t verses = 0;       // kCounts, kMerges: his verses counted after the fix
  std::size_t before = 0;       // kCounts: his verses counted before it
  std::size_t from_verses = 0;  // kCounts with `from`: his verses left
  std::size_t list_verses = 0;  // kList: the verses of the list after the fix
};

// A fix of a finding: its edits, what they are for, and, once tried, what they did.
struct Fix {
  std::vector<Edit> edits;
  Claim claim;
  Outcome outcome = {};
};

// One entry of a post in the report, about the line `line`, quoting the lines `quoted`.
// Each kind fills the facts it names; the others stay empty.
struct Item {
  enum Kind {
    kChosen,  // a selection line counted for verse `verse`
    // Errors and warnings HVNR200 counts:
    kNotInList,    // a selection line that names no verse of the list
    kChosenTwice,  // verse `verse` again in one selection
    kShortOfFive,  // the selection closed with `valid` valid selections
    kRepost,       // the selector posted again; the post headed at line `post` stands
    // Notes for the organiser, not counted:
    kNotAStart,  // a line ending in 選 not taken as a start, for `refusal`
    kNoStart,    // no selection start in the post, though these lines hold 選
    // The line (quoted) of a post without a selection start, before its verse lines, that
    // was probably meant as the start: `near_start` says what makes it none; `signs` the
    // characters after 選, `name` a name of one byte.
    kNearStart,
    kNameNotInHeader,  // the selector's name is not in the post header (quoted)
    kNoEndMarker,      // the next post began before 以上
    kPassedOver,       // no 以上 after the fifth selection: the quoted lines were passed over
    kEndOfLog,         // senku.log ended in the selection, with `valid` valid selections
    kNotAHeader,       // the line `line_text` looks like a post header but is none
    // The line `line_text` would open a selection, unread, for `unread`. The lines that
    // follow it are quoted, each with the verse it names, unless they stand in the
    // selection it is read in.
    kUnread,
    // The selection start (quoted) of `name` begins a selection only because a line ending
    // in 選 came before it: its verses count for that line's words. `line_text` the start.
    kFalseStart,
    // A line equal to verse `verse`, or near it (`differences`), where the scan reads no
    // selection: before the selection start of its post, or in a post without one.
    kNotRead,
    kNear,           // the line names no verse; verse `verse` is near, by `differences`
    kSimilarName,    // the selector's name folds as `name` does, at the quoted start
    kHalfCharacter,  // the selector's name, as tallied, ends inside a character
    // The selection's verses and `verses`, those of his other post (headed at line `post`,
    // its start quoted), make one selection together: sent in two posts.
    kSplitSelection,
    // A selection line of verse numbers as the posted list numbers them: `verses` the
    // verses they are, in the order written.
    kVerseNumbers,
    kRepeatedPost,  // the post is the one headed at line `post` again, line for line
    // The verse list, kaiku.log (`verse` the verse the line was taken as, 0 for none):
    kDashLike,      // a line that looks like a dashed line typed otherwise
    kSameVerse,     // verse `verse` compares as verse `same_as` (quoted, with its line)
    kCutVerse,      // verse `verse` is longer than 56 bytes: the rest is not compared
    kRemark,        // verse `verse` reads as a remark, not a verse
    kGroupHeading,  // verse `verse` reads as the heading of a group of verses
    // No dashed line closes the list; the verses run into remarks at this line, verse
    // `verse`, which looks like a dashed line when `dash_like`.
    kListNotClosed,
    kNoList,        // no dashed line opens a list: no verse is read
    kListMismatch,  // ../data/kaiku.dat does not hold these verses: verse `verse` the first apart
  };
  // Why the lines of a kUnread note were not read as a selection.
  enum Unread { kAfterEndMarker, kAfterFifth, kInSelection };
  // What makes a line that was probably meant as a selection start none.
  enum NearStart {
    kOtherKanji,  // 撰 where 選 belongs
    kAfterSen,    // characters after 選 (：, 〓 ...)
    kBracketed,   // the start stands in brackets: 【もも選】
    kNoName,      // no name before 選 (選句 alone, or a name of one byte)
    kLongName,    // a name of more than 16 bytes: refused, and said so
  };
  // Why HVNR200 refused a line ending in 選 as a start.
  enum Refusal { kQuoted, kNameTooLong };

  Kind kind;
  std::size_t line = 0;
  std::vector<Line> quoted = {};
  std::size_t verse = 0;
  std::size_t same_as = 0;
  std::size_t valid = 0;
  std::size_t post = 0;
  std::vector<std::size_t> verses = {};
  Unread unread = kAfterEndMarker;
  NearStart near_start = kOtherKanji;
  Refusal refusal = kQuoted;
  bool dash_like = false;
  std::vector<Difference> differences = {};
  std::string line_text = {};  // a line as written
  std::string name = {};       // a selector's name, or what stands before 選
  std::string signs = {};      // the characters after 選
  // Before the trials, the fixes to try in this order; after them, the one shown, if
  // any: the first whose trial did what it claims.
  std::vector<Fix> fixes = {};

  // A selection line's own item: what the tally made of it.
  bool is_tally() const { return kind == kChosen || kind == kNotInList || kind == kChosenTwice; }
  // An error or warning HVNR200 counts.
  bool counted() const {
    return kind == kNotInList || kind == kChosenTwice || kind == kShortOfFive || kind == kRepost;
  }
  // Where the item stands among those of its line: the report lists a line's items in
  // this order, whatever the order they were found in.
  int rank() const;
};

// A selection start the scan took, and what came of it.
struct Selection {
  enum Fate { kCounted, kWithdrawn, kRefused };  // refused: an older re-post, newest first
  Fate fate = kCounted;
  Line start;
  std::string selector;  // the name before 選, spaces removed, as tallied
  std::vector<std::size_t> lost_posts = {};  // counted: his posts that no longer count
  std::vector<Item> items = {};              // its lines and errors, in line order
  // Refused, so never read: the lines after its start to 以上 or the next post, with the
  // verse each names, as they would have been read.
  std::vector<Line> unread_lines = {};
};

// The lines from one post header to the next; the lines before the first header form a
// post without header.
struct Post {
  Line header;  // the header line; for the lines before it, the first line
  bool has_header = true;
  std::vector<Item> notes = {};  // lines not taken as starts; no start at all
  std::vector<Selection> selections = {};
  std::size_t near_start = 0;  // without selections: the line probably meant as the start
  std::size_t last = 0;        // its last line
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
  std::vector<hvnr100::ListLine::Fate> fates = {};  // what HVNR100 made of line n, at n - 1
  std::vector<std::size_t> verse_lines = {};        // the line of verse n at n - 1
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

// All the fixes shown, tried together: what the tally would be with every one made.
struct Together {
  bool tried = false;
  std::size_t selectors = 0, selections = 0;
  std::size_t list_verses = 0;        // the verses of the list, when it has fixes
  bool senku = false, kaiku = false;  // the posts with fixes shown
};

struct Report {
  bool ascending = true;
  VerseList verse_list = {};
  std::size_t lines = 0;  // lines of senku.log read
  std::vector<Took> took = {};  // what the scan made of line n, at n - 1
  std::vector<Post> posts;
  // Lines read as no selection's that hold a character Shift-JIS lacks (〓): harmless.
  std::vector<std::size_t> geta_lines = {};
  // The tally as the scan left it, what HVNR200 writes to sensya.dat and senku.dat:
  std::size_t selectors = 0;        // selectors counted
  std::size_t selections = 0;       // selections counted, the points of all verses
  std::vector<std::string> verses;  // verse n at n - 1, as written, trailing spaces dropped
  std::vector<std::size_t> points;  // the points of verse n at n - 1
  std::vector<Stopped> stopped = {};  // one entry when the analysis stops: no report
  Together together = {};
  std::size_t untried = 0;         // findings whose fixes were not tried: too many trials
  std::string trials_failed = {};  // the copy the trials could not make or read
};

// Calls `each` with every item of the report and where it stands: its selection, if any,
// and its post (none in the verse list's section).
void for_each_item(const Report& report,
                   const std::function<void(const Item&, const Selection*, const Post*)>& each);
void for_each_item(Report& report, const std::function<void(Item&, Selection*, Post*)>& each);

// Puts items in the order the report lists them: by line, then by rank; in the verse
// list's section the notes on the list as a whole first.
void sort_items(std::vector<Item>& items);

// Takes a report's line or a piece of its page as it is made; false when it could not be
// written, and then nothing more is sent.
using Out = std::function<bool(std::string_view text)>;

// The report as text lines, Shift-JIS, without line ends, each handed to `each` as it is
// made, never all held at once; false when `each` refused one: no more are made.
bool render(const Report& report, const Out& each);
// All of them.
std::vector<std::string> render(const Report& report);

}  // namespace hvn::check
