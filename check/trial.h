// Every fix the check report proposes is tried before it is shown: its edits are made to
// a copy of the posts, and HVNR200 (HVNR100 first, for the verse list) runs again
// in-process on the copy. A fix is kept only when the tally it gives is the one its claim
// says, nothing else changed; the fixes kept are then tried all together.
//
// The copies are written into a folder of the check's own beside the posts, check-trial/
// (its work/ the programs' working folder), made when the trials begin and removed when
// they end: the programs read their files only through their environment, by path.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/report.h"

namespace hvn::check {

// The edits of fixes on one of the posts, made to its lines as they are read, one line
// at a time. Fixes whose edits touch a line that another's already change are left out.
class EditPlan {
 public:
  explicit EditPlan(Edit::File file) : file_(file) {}
  // Takes the edits of `fix` on this plan's file; false, taking none, when one touches a
  // line another edit changes already, or is not an edit that can be made.
  bool add(const Fix& fix);
  bool empty() const { return edits_.empty(); }
  // True when lines are moved to before where they stand: a first pass must give them.
  bool moves_up() const;
  // The first pass: line `number` of the post (without its end).
  void collect(std::size_t number, std::string_view line);
  // Line `number` of the post, without its end (`end`, as it was, when it is kept as
  // it is), appended to `out` with what the edits make of it. Texts of the edits go
  // through `text` (Shift-JIS to the post's own). False when a replaced line is not the
  // one its edit was made for (`check_was`): the edits do not apply.
  using Text = std::string (*)(std::string_view shift_jis);
  bool put(std::size_t number, std::string_view line, std::string_view end, std::string& out,
           Text text, bool check_was);
  // After the last line: lines inserted past it.
  void finish(std::size_t lines, std::string& out, Text text);

 private:
  bool touched(std::size_t number) const;

  Edit::File file_;
  std::vector<const Edit*> edits_;
  std::map<std::size_t, std::vector<std::string>> moved_;  // join: the lines moved, by edit
};

// The tally of one run, as fixes are judged by it: each selector counted with the verses
// counted for him (their comparison texts, sorted), as sensya.dat and senku.dat hold them.
struct Tally {
  std::map<std::string, std::vector<std::string>> selectors;
  std::size_t selections = 0;
  std::size_t list_verses = 0;  // the verses of the verse file read
};

// True when `after`, against `before`, is what `claim` says; `outcome` then holds the
// figures the report tells.
bool holds(const Claim& claim, const Tally& before, const Tally& after, Outcome& outcome);

class Trials {
 public:
  // The gathering the programs work in from `working_folder` (empty: the process's own):
  // its ../senku.log, ../kaiku.log and ../data/kaiku.dat; `order` as answered to HVNR200.
  Trials(std::string working_folder, char order);
  ~Trials();
  Trials(const Trials&) = delete;
  Trials& operator=(const Trials&) = delete;

  // Makes the trial folder; false when it cannot (failure() says what).
  bool open();
  // The tally of the posts with `fixes` made; nothing when the edits do not apply to the
  // posts together, when a run would end abnormally, or when a copy could not be made or
  // read (failure() then says which, and no more trials are run).
  std::optional<Tally> run(const std::vector<const Fix*>& fixes);
  // The file or folder that could not be made or read, when one could not; else empty.
  const std::string& failure() const { return failure_; }
  // The lines of posts the runs have read so far.
  std::size_t lines_read() const { return lines_read_; }

 private:
  std::string path(std::string_view name) const;   // in the gathering folder
  std::string trial(std::string_view name) const;  // in the trial folder
  bool write_edited(const std::string& from, const std::string& to, const EditPlan& plan);

  std::string working_folder_;
  char order_;
  std::string folder_;  // the trial folder, once made
  std::string failure_;
  bool senku_as_is_ = false, verse_file_as_is_ = false;
  std::size_t lines_read_ = 0;
};

// Tries the fixes of every finding of `report` (checked in `working_folder` with
// `order`): a finding keeps the first fix that does what it claims, or none, and
// `report.together` says what the tally is with all of them made. Trials stop once they
// have read kMostLinesTried lines of posts: the findings left keep no fix
// (`report.untried`). When a copy cannot be made, no finding keeps a fix and
// `report.trials_failed` names the file.
inline constexpr std::size_t kMostLinesTried = 500000;  // fifty runs of the largest gathering
void try_fixes(const std::string& working_folder, char order, Report& report);

// The lines of a file as the programs read them: up to each LF, a CR before it kept in the
// line, the last one without an LF too. `each` takes the line's number, its text and its
// end ("\n" or ""); false from it stops the reading. False when `each` stopped it or a
// read failed.
using EachLine =
    std::function<bool(std::size_t number, std::string_view line, std::string_view end)>;
bool read_lines(std::FILE* in, const EachLine& each);

// A post as written, line by line: calls `each` with every line (number, text, no end)
// and returns false when `each` stopped or the post could not be read. Called again, it
// reads the post again.
using PostAsWritten = std::function<bool(const EachLine& each)>;
// The fixes shown on `file`, made to the post as written, into `out`, each line ending in
// LF. False when a read or a write failed.
bool write_with_fixes(const Report& report, Edit::File file, const PostAsWritten& post,
                      std::FILE* out);
// Whether the report shows a fix of `file`.
bool has_fixes(const Report& report, Edit::File file);

}  // namespace hvn::check
