// The check report's watchers: told by HVNR200's scan, and by HVNR100's reading of the
// verse list, the fate and text of each line and, at the end, the tally, they build the
// Report, and propose a fix where one is known (tried later: trial.h). They read nothing
// of a program but the facts they are told, and the rules they need besides (normalising
// a line, a selection start, the verse a line names, the end marker, a quote mark) are
// the program's own, called through hvnr200::ScanRules while it runs.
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
  ScanWatch(const hvnr200::ScanRules& rules, Report& report);

  void verse_stored(std::size_t verse, const hvnr200::KaikuEntry& entry) override;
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
    Item item{Item::kUnread};
    std::size_t naming = 0;  // lines that name a verse, or are near one
    std::size_t lines = 0;   // lines after it
  };
  // What is known of the line examined, worked out once when a note first needs it.
  struct Facts {
    Fate fate;
    bool quoted = false;  // another post's words: never a selection, a header or a verse
    std::optional<std::size_t> verse = {};  // the verse it names
    bool near_told = false;                 // a kNear note is made, or none was near
  };

  // The line told becomes the current one, in its post.
  void begin_line(const hvnr200::ScannedLine& line);
  // What the line's fate makes of the tally's record.
  void take_fate(const hvnr200::ScannedLine& line);
  // The notes on the current line: each one's own function, in this order.
  void note_line(Fate fate);
  void note_header_shape(Facts& facts);
  bool note_unread_start(Facts& facts);  // true when the line opens a selection not read
  void note_near(Facts& facts);
  void note_unread_line(Facts& facts);
  void note_start_meant(Facts& facts);
  void note_not_read(Facts& facts);
  void note_geta(const Facts& facts);
  void note_refused_line(Facts& facts);

  std::size_t verse_of(Facts& facts);
  // A kNear note on the current line, in `place`, if a verse is near; once a line.
  bool tell_near(Facts& facts, const Place& place, bool with_fix);
  Post& post() { return report_.posts.back(); }
  Selection& open() { return report_.posts[open_.first].selections[open_.second]; }
  Selection& at(std::pair<std::size_t, std::size_t> where) {
    return report_.posts[where.first].selections[where.second];
  }
  std::vector<Item>& items(const Place& place);
  Place place_of(Fate fate) const;  // where the notes on the current line go
  // What makes the current line, of fate `fate`, none of the selection start it looks
  // like: a kNearStart note with its fix, or nothing.
  std::optional<Item> near_start(Fate fate) const;
  // The name a normalised line would be taken for as a start; empty when it is none.
  std::string start_name(std::string_view normalised) const;
  // The post header that would make `name`'s selection a post of its own here.
  std::optional<std::string> header_for(const std::string& name);
  void take_start(const std::string& name);
  void withdraw_earlier(const std::string& name);
  void refuse_repost(const std::string& name);
  void add_selection(Selection selection);
  void end_post();
  void close_unread();

  const hvnr200::ScanRules& rules_;
  Report& report_;
  VerseMatcher matcher_;
  Line current_;            // the line the scan examines
  Text<78> normalised_;     // current_ as the scan examines it
  Unread unread_;
  std::vector<Line> sen_lines_;  // lines of the current post that hold 選
  // Lines of the current post, before any selection start, probably meant as one.
  std::vector<Item> near_starts_;
  std::pair<std::size_t, std::size_t> open_ = {0, 0};  // the last selection opened
  bool refused_open_ = false;  // the last selection opened was refused: its lines follow
  // Where each selector's counted selection stands: a re-post finds it at once.
  std::map<std::string, std::pair<std::size_t, std::size_t>> counted_;
  // Each selector's name folded, with the first name and start line met for it.
  std::map<std::vector<Code>, std::pair<std::string, Line>> folded_names_;
  std::vector<std::size_t> withdrawn_;  // posts withdrawn by the start being registered
  std::size_t passed_over_ = 0;  // the open selection's note quoting the lines passed over
  // A line of the current post that looks like a post header and has a fix: the fix of a
  // selection unread after it is that one.
  bool header_fixed_ = false;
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
  std::string first_remark_text_;
};

}  // namespace hvn::check
