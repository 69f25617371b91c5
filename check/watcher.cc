#include "check/watcher.h"

#include <cstdlib>

#include "check/shift_jis.h"

namespace hvn::check {

namespace {
constexpr std::string_view kSen = "選";
}  // namespace

ScanWatch::ScanWatch(const hvnr200::Hvnr200& program, Report& report)
    : p_(program), report_(report) {}

void ScanWatch::line_read(std::size_t number, std::string_view text) {
  settle();
  report_.lines = number;
  // The program's own rule: a line that normalises to nothing is never examined.
  Text<78> as_read(text), normalised;
  p_.normalise(as_read, normalised);
  if (normalised.is_spaces()) return;
  current_ = {number, quoted_text(text)};
  pending_ = true;
}

void ScanWatch::post_header(std::size_t) { settle_as(true); }

void ScanWatch::settle() {
  if (pending_) settle_as(false);
}

void ScanWatch::settle_as(bool header) {
  pending_ = false;
  if (header) {
    end_post();
    report_.posts.push_back({current_});
  } else if (report_.posts.empty()) {
    report_.posts.push_back({current_, false});
  }
  if (contains(current_.text, kSen)) sen_lines_.push_back(current_);
}

void ScanWatch::start_taken(std::size_t, std::string_view name) {
  settle();
  taken_name_ = trimmed(name);
}

void ScanWatch::start_refused(std::size_t number, StartRefusal why) {
  settle();
  // A name too short is no start at all: the post's lines with 選 name it if need be.
  if (why == StartRefusal::kNameTooShort) return;
  post().notes.push_back(
      {Item::kNotAStart, number, why == StartRefusal::kQuoted ? 1u : 0u, {current_}});
}

void ScanWatch::selector_registered(std::string_view, std::size_t) {
  Selection selection{Selection::kCounted, current_, taken_name_};
  selection.lost_posts = std::exchange(withdrawn_, {});
  open_ = {report_.posts.size() - 1, post().selections.size()};
  counted_[taken_name_] = open_;
  add_selection(std::move(selection));
}

void ScanWatch::selector_withdrawn(std::string_view) {
  // Ascending: the earlier post of this selector is withdrawn by this one.
  auto earlier = counted_.find(taken_name_);
  if (earlier == counted_.end()) std::abort();  // withdrawn, yet never registered
  Selection& withdrawn = at(earlier->second);
  withdrawn.fate = Selection::kWithdrawn;
  withdrawn.items.insert(withdrawn.items.begin(),
                         {Item::kRepost, withdrawn.start.number, post().header.number});
  withdrawn_.push_back(report_.posts[earlier->second.first].header.number);
  counted_.erase(earlier);
}

void ScanWatch::repost_refused(std::string_view) {
  // Descending: his newer post stands, and this older one is not read.
  auto standing = counted_.find(taken_name_);
  if (standing == counted_.end()) std::abort();  // refused for a post never registered
  Selection selection{Selection::kRefused, current_, taken_name_};
  selection.items.push_back(
      {Item::kRepost, current_.number, report_.posts[standing->second.first].header.number});
  at(standing->second).lost_posts.push_back(post().header.number);
  add_selection(std::move(selection));
}

void ScanWatch::add_selection(Selection selection) {
  if (post().has_header && !contains(without_spaces(post().header.text), selection.selector))
    selection.items.push_back({Item::kNameNotInHeader, current_.number, 0, {post().header}});
  post().selections.push_back(std::move(selection));
}

void ScanWatch::selection_counted(std::size_t number, std::size_t verse) {
  settle();
  open().items.push_back({Item::kChosen, number, verse});
}

void ScanWatch::names_no_verse(std::size_t number) {
  settle();
  open().items.push_back({Item::kNotInList, number, 0, {current_}});
}

void ScanWatch::chosen_twice(std::size_t number, std::size_t verse) {
  settle();
  open().items.push_back({Item::kChosenTwice, number, verse, {current_}});
}

void ScanWatch::closed_short(std::size_t number, std::size_t count) {
  settle();
  open().items.push_back({Item::kShortOfFive, number, count});
}

void ScanWatch::over_after_fifth(std::size_t number) {
  settle();
  passed_over_ = open().items.size();
  open().items.push_back({Item::kPassedOver, number});
}

void ScanWatch::next_post_before_end_marker(std::size_t number) {
  settle();
  open().items.push_back({Item::kNoEndMarker, number});
}

void ScanWatch::passed_over(std::size_t, PassedOver why) {
  settle();
  if (why == PassedOver::kAfterFifth) open().items[passed_over_].quoted.push_back(current_);
}

void ScanWatch::log_ended_in_selection(std::size_t count) {
  settle();
  // The scan closes no selection at the end of the input, and says nothing.
  if (count != 5) open().items.push_back({Item::kEndOfLog, current_.number, count});
}

void ScanWatch::ended_abnormally(const Stop& why) {
  report_.stopped.push_back({why.kind, std::string(why.before) + std::string(why.text) +
                                           std::string(why.status),
                             why.path != nullptr ? why.path : "", std::string(why.status)});
}

void ScanWatch::finish() {
  settle();
  end_post();
  const hvnr200::WorkArea& w = p_.WORK_AREA;
  report_.selectors = w.SENSYA_CNT;
  report_.selections = w.SENKU_CNT;
  for (std::size_t v = 1; v <= w.KCNT; ++v) {
    report_.verses.push_back(trimmed(p_.KAIKU_TABLE[v].T_TEXT_ORG));
    report_.points.push_back(p_.SENKU_TABLE[v].T_SUU);
  }
}

void ScanWatch::end_post() {
  // A post without a selection start, yet with 選 in lines not already reported. Both
  // lists stand in line order: one walk over them.
  std::vector<Line> sen_lines = std::exchange(sen_lines_, {});
  if (report_.posts.empty() || !post().selections.empty()) return;
  Item none{Item::kNoStart};
  auto note = post().notes.begin();
  for (const Line& line : sen_lines) {
    while (note != post().notes.end() && note->line < line.number) ++note;
    if (note == post().notes.end() || note->line != line.number) none.quoted.push_back(line);
  }
  if (!none.quoted.empty()) {
    none.line = none.quoted.front().number;
    post().notes.push_back(std::move(none));
  }
}

}  // namespace hvn::check
