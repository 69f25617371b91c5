// The check report's watchers: told by HVNR200's scan, and by HVNR100's reading of the
// verse list, what they decide, line by line, they build the Report. They read nothing of
// a program's state while it runs but the facts they are told; the rules they need besides
// (a blank line, a selection start, the verse a line names, the end marker) are the
// program's own functions.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "check/near.h"
#include "check/report.h"
#include "selection/hvnr200.h"
#include "verselist/hvnr100.h"

namespace hvn::check {

class ScanWatch final : public hvnr200::ScanObserver {
 public:
  ScanWatch(const hvnr200::Hvnr200& program, Report& report);

  void verse_stored(std::size_t verse, const hvnr200::KaikuEntry& entry) override;
  void line_read(std::size_t number, std::string_view text) override;
  void post_header(std::size_t number) override;
  void start_taken(std::size_t number, std::string_view name) override;
  void start_refused(std::size_t number, StartRefusal why) override;
  void no_start(std::size_t number) override;
  void selector_registered(std::string_view name, std::size_t slot) override;
  void selector_withdrawn(std::string_view name) override;
  void repost_refused(std::string_view name) override;
  void selection_counted(std::size_t number, std::size_t verse) override;
  void names_no_verse(std::size_t number) override;
  void chosen_twice(std::size_t number, std::size_t verse) override;
  void closed_short(std::size_t number, std::size_t count) override;
  void over_after_fifth(std::size_t number) override;
  void next_post_before_end_marker(std::size_t number) override;
  void passed_over(std::size_t number, PassedOver why) override;
  void log_ended_in_selection(std::size_t count) override;
  void ended_abnormally(const Stop& why) override;

  // After the run: the last post, and the tally as the program holds it.
  void finish();

 private:
  // Where a note goes: the post's own notes, or the items of one of its selections.
  struct Place {
    std::size_t post = 0;
    bool in_selection = false;
    std::size_t selection = 0;
  };
  // What the scan did with the line told last, gathered until the next line is read.
  struct Fate {
    bool tallied = false;   // a selection line, counted or not
    bool no_verse = false;  // a selection line that names no verse
    bool passed = false;    // passed over to the next post header
    PassedOver why = PassedOver::kAfterEndMarker;
    bool no_start = false;  // examined while no selection is open: no start
    bool header = false;    // a post header
    bool started = false;   // a selection start taken
    bool refused = false;   // a line ending in 選 refused as a start
  };
  // A line that would open a selection among lines the scan did not read as one, with the
  // lines after it, until it is known whether they name verses.
  struct Unread {
    bool open = false;
    Place place;
    std::size_t at = 0;  // where the note goes among the place's items
    Item item{Item::kUnread};
    std::size_t naming = 0;  // lines that name a verse, or are near one
    std::size_t lines = 0;   // lines after it
  };

  // The line told last, settled once the next event shows whether it is a post header.
  void settle();
  void settle_as(bool header);
  // The notes on the line told last, once all the scan did with it is known.
  void conclude();
  Took took() const;  // what the scan made of the line told last
  Post& post() { return report_.posts.back(); }
  Selection& open() { return report_.posts[open_.first].selections[open_.second]; }
  Selection& at(std::pair<std::size_t, std::size_t> where) {
    return report_.posts[where.first].selections[where.second];
  }
  std::vector<Item>& items(const Place& place);
  Place here() const;  // where the notes on the current line go
  void add_selection(Selection selection);
  void end_post();
  void close_unread();

  const hvnr200::Hvnr200& p_;
  Report& report_;
  VerseMatcher matcher_;
  bool pending_ = false;    // a non-blank line told and not yet settled
  bool concluded_ = true;   // the notes on current_ are made
  Line current_;            // the line the scan examines
  Text<78> normalised_;     // current_ as the scan examines it
  Fate fate_;
  Unread unread_;
  std::string taken_name_;  // of the selection start just taken
  std::vector<Line> sen_lines_;  // lines of the current post that hold 選
  std::pair<std::size_t, std::size_t> open_ = {0, 0};  // the last selection opened
  // Where each selector's counted selection stands: a re-post finds it at once.
  std::map<std::string, std::pair<std::size_t, std::size_t>> counted_;
  // Each selector's name folded, with the first name and start line met for it.
  std::map<std::vector<Code>, std::pair<std::string, Line>> folded_names_;
  std::vector<std::size_t> withdrawn_;  // posts withdrawn by the start being registered
  std::size_t passed_over_ = 0;  // the open selection's note quoting the lines passed over
};

class ListWatch final : public hvnr100::VerseListObserver {
 public:
  explicit ListWatch(Report& report);

  void line_read(std::size_t number, std::string_view text) override;
  void dashed_line(std::size_t number, Dashed what) override;
  void verse_taken(std::size_t number, std::size_t verse, const hvnr100::OtRec& record) override;
  void passed_over(std::size_t number, PassedOver why) override;
  void ended_abnormally(const Stop& why) override;

  // After the run: the list's end.
  void finish();
  // The verses read, as HVNR100 writes them (the text as written, trailing spaces gone).
  const std::vector<std::string>& verses() const { return verses_; }

 private:
  VerseList& list_;
  Report& report_;
  Line current_;
  bool opened_ = false, closed_ = false;
  std::vector<std::string> verses_;
  std::map<std::string, std::pair<std::size_t, Line>> compared_;  // first verse of a text
  Line last_verse_;
  std::size_t first_remark_ = 0;  // the first verse line that is no verse, 0 none
  std::size_t first_remark_verse_ = 0;
  bool dashes_first_ = false;  // that line looks like a dashed line
};

}  // namespace hvn::check
