// What HVNR200's scan of senku.log decides, told to whoever watches it (the check report,
// the tests): every line as read, then for each line the scan examines one call that says
// its fate with the facts it was decided on, and at the end the tally as the scan settled
// it. Every call has a no-op default and changes nothing in the run; unwatched, telling
// costs one test of the observer pointer.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "common/field.h"
#include "common/program.h"

namespace hvn::hvnr200 {

struct KaikuEntry;
struct SenkuEntry;
struct SennameEntry;
struct SelectionStart;

// A line of senku.log the scan examined, and what became of it. Its number counts every
// line of senku.log from 1, blank ones included (ICNT keeps only four digits).
struct ScannedLine {
  enum Fate {
    // No selection is open and the line does not end in 選 (or 選句): nothing is said.
    kChatter,
    // The line ends in 選 but opens no selection: quoted, or a name of more than 16 bytes
    // (MSG_11); a name of fewer than two bytes, passed over without a word.
    kRefusedQuoted,
    kRefusedNameTooLong,
    kRefusedNameTooShort,
    // A selection start: `name` (W_SENSYA, 16 bytes) recorded in slot `value`. Replacing:
    // his earlier post was withdrawn first (ascending, MSG_12).
    kStartTaken,
    kStartReplacing,
    // A selection start of `name` refused: his newer post stands (descending, MSG_13).
    // The lines after it are examined as selection starts.
    kRepostRefused,
    // A selection line: counted for verse `value`; naming no verse (MSG_22); naming
    // verse `value` again in the same selection (MSG_21).
    kCounted,
    kNoVerse,
    kChosenTwice,
    // 以上: the selection closes with `value` valid selections (MSG_23 unless five), and
    // the rest of the post is passed over.
    kEndMarker,
    // A post header while the selection, of `value` valid selections (one to four), had
    // no 以上: the selection closes (MSG_24, MSG_23), and the header is examined no more.
    kClosesSelection,
    // Passed over to the next post header: after 以上, or after the fifth valid selection.
    kPassedAfterEndMarker,
    kPassedAfterFifth,
    // The post header where the skip after 以上 stops: read past, never examined.
    kSkippedTo,
  };
  std::size_t number = 0;
  // The line as read (TXT_REC, 78 bytes). A line examined again carries the line read
  // last, which may be a blank one after it.
  std::string_view text;
  Fate fate = kChatter;
  std::size_t value = 0;
  std::string_view name;     // the selector, for the starts
  bool post_header = false;  // the line, as read, is a post header
  // The line came after the fifth valid selection and is no 以上: the selection ended
  // here (MSG_24). Unless it is a post header, the line is passed over.
  bool after_fifth = false;
  // senku.log ended while the post was passed over after its fifth selection: the last
  // line examined, told already, is examined once more as a selection start, or as
  // chatter when blank lines follow it (the scan then examines the last one, all spaces).
  bool again = false;

  // Read in a selection as one of its lines: counted, naming no verse, or a verse twice.
  static bool in_selection(Fate fate) {
    return fate == kCounted || fate == kNoVerse || fate == kChosenTwice;
  }
};

// The tally as the scan left it, the contents of sensya.dat and senku.dat.
struct ScanTally {
  bool ascending = true;       // the log order answered: oldest post first
  std::size_t lines = 0;       // lines of senku.log read, blank ones included
  std::size_t selections = 0;  // selections counted: the points of all verses
  // senku.log ended with a selection open, of `open_count` valid selections: they count,
  // and nothing is said.
  bool ended_in_selection = false;
  std::size_t open_count = 0;
  // The selectors counted, oldest post first (the order of sensya.dat); the first is in
  // slot `first_slot`, the column of its flags in each verse's T_SENFLG.
  std::span<const SennameEntry> selectors;
  std::size_t first_slot = 1;
  std::span<const SenkuEntry> verses;  // verse n at n - 1: its points and flags
};

// The scan's rules that a watcher may call while the program runs, to judge what a line
// resembles: the program's own functions, nothing of its state.
class ScanRules {
 public:
  // `as_read` as the scan examines it: every space, ASCII or full-width, left out.
  virtual void normalise(const Text<78>& as_read, Text<78>& line) const = 0;
  // What `line` (normalised) is as a selection start; a 選句 at its end is cut in place.
  virtual SelectionStart examine_start(Text<78>& line) const = 0;
  // The verse `line` (normalised) names, 0 for none.
  virtual std::size_t find_verse(const Text<78>& line) const = 0;
  virtual bool starts_with_quote_marker(const Text<78>& line) const = 0;
  virtual bool is_end_marker(const Text<78>& line) const = 0;

 protected:
  ~ScanRules() = default;
};

class ScanObserver {
 public:
  virtual ~ScanObserver() = default;
  // Verse `verse` of the verse file, stored in the verse table as `entry`.
  virtual void verse_stored(std::size_t /*verse*/, const KaikuEntry& /*entry*/) {}
  // Every line read, blank ones too, its bytes as read (TXT_REC, 78 bytes), before the
  // scan makes anything of it. A blank line is never examined.
  virtual void line_read(std::size_t /*number*/, std::string_view /*text*/) {}
  // The fate of a line the scan examined: one call for each, where it is decided.
  virtual void line_examined(const ScannedLine& /*line*/) {}
  // After the last line: the tally, before the tally files are written.
  virtual void scan_ended(const ScanTally& /*tally*/) {}
  virtual void ended_abnormally(const Stop& /*why*/) {}
};

}  // namespace hvn::hvnr200
