// The check report's watchers: told by HVNR200's scan, and by HVNR100's reading of the
// verse list, the fate of each line and, at the end, the tally, they build the Report.
// They read nothing of a program's state but the facts they are told, and nothing of the
// program after its run; the rules they need besides (normalising a line, a selection
// start, the verse a line names, the end marker, a quote mark) are the program's own
// functions, called while it runs.
#pragma once

#include <map>
#include <optional>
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
  void line_examined(const hvnr200::ScannedLine& line) override;
  void scan_ended(const hvnr200::ScanTally& tally) override;
  void ended_abnormally(const Stop& why) override;

 private:
  using Fate = hvnr200::ScannedLine::Fate;
  // Where a note goes: the post's own notes, or the items of one of its selections.
  struct Place {
    std::size_t post = 0;
    bool in_selection = false;
    std::size_t selection = 0;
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

  // The line told becomes the current one, in its post.
  void begin_line(const hvnr200::ScannedLine& line);
  // The notes on the current line, of fate `fate`.
  void note_line(Fate fate);
  Post& post() { return report_.posts.back(); }
  Selection& open() { return report_.posts[open_.first].selections[open_.second]; }
  Selection& at(std::pair<std::size_t, std::size_t> where) {
    return report_.posts[where.first].selections[where.second];
  }
  std::vector<Item>& items(const Place& place);
  Place place_of(Fate fate) const;  // where the notes on the current line go
  // What makes the current line, of fate `fate`, none of the selection start it looks
  // like: a kNearStart note, or nothing.
  std::optional<Item> near_start(Fate fate) const;
  void take_start(const std::string& name);
  void withdraw_earlier(const std::string& name);
  void refuse_repost(const std::string& name);
  void add_selection(Selection selection);
  void end_post();
  void close_unread();

  const hvnr200::Hvnr200& p_;
  Report& report_;
  VerseMatcher matcher_;
  Line read_;               // the line read last, as the report quotes it
  Text<78> read_as_is_;     // and as read
  Line current_;            // the line the scan examines
  Text<78> normalised_;     // current_ as the scan examines it
  Unread unread_;
  std::vector<Line> sen_lines_;  // lines of the current post that hold 選
  // Lines of the current post, before any selection start, probably meant as one.
  std::vector<Item> near_starts_;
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

  void line_read(const hvnr100::ListLine& line) override;
  void list_ended(std::size_t lines, std::size_t verses) override;
  void ended_abnormally(const Stop& why) override;

  // The verses read, as HVNR100 writes them (the text as written, trailing spaces gone).
  const std::vector<std::string>& verses() const { return verses_; }

 private:
  void verse_taken(std::size_t verse, const hvnr100::OtRec& record);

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
