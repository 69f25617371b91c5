// The check report's watcher: told by HVNR200's scan what it decides, line by line, it
// builds the Report. It reads nothing of the program's state while the scan runs but the
// facts it is told; the rules it needs besides (a blank line) are the program's own.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "check/report.h"
#include "selection/hvnr200.h"

namespace hvn::check {

class ScanWatch final : public hvnr200::ScanObserver {
 public:
  ScanWatch(const hvnr200::Hvnr200& program, Report& report);

  void line_read(std::size_t number, std::string_view text) override;
  void post_header(std::size_t number) override;
  void start_taken(std::size_t number, std::string_view name) override;
  void start_refused(std::size_t number, StartRefusal why) override;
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
  // The line told last, settled once the next event shows whether it is a post header.
  void settle();
  void settle_as(bool header);
  Post& post() { return report_.posts.back(); }
  Selection& open() { return report_.posts[open_.first].selections[open_.second]; }
  Selection& at(std::pair<std::size_t, std::size_t> where) {
    return report_.posts[where.first].selections[where.second];
  }
  void add_selection(Selection selection);
  void end_post();

  const hvnr200::Hvnr200& p_;
  Report& report_;
  bool pending_ = false;    // a non-blank line told and not yet settled
  Line current_;            // the line the scan examines
  std::string taken_name_;  // of the selection start just taken
  std::vector<Line> sen_lines_;  // lines of the current post that hold 選
  std::pair<std::size_t, std::size_t> open_ = {0, 0};  // the last selection opened
  // Where each selector's counted selection stands: a re-post finds it at once.
  std::map<std::string, std::pair<std::size_t, std::size_t>> counted_;
  std::vector<std::size_t> withdrawn_;  // posts withdrawn by the start being registered
  std::size_t passed_over_ = 0;  // the open selection's note quoting the lines passed over
};

}  // namespace hvn::check
