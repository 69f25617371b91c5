#include "check/watcher.h"

#include <algorithm>
#include <cstdlib>

#include "check/look_alike.h"
#include "text/shift_jis.h"

namespace hvn::check {

// The Shift-JIS walk, from the text layer.
using text::contains, text::quoted_text, text::trimmed, text::without_spaces;

namespace {

constexpr std::string_view kSen = "選";
// A selection not read is followed as far as a selection would go: five verses, or this
// many lines.
constexpr std::size_t kUnreadVerses = 5, kUnreadLines = 10;

void sort_by_line(std::vector<Item>& notes) {
  std::stable_sort(notes.begin(), notes.end(),
                   [](const Item& a, const Item& b) { return a.line < b.line; });
}

}  // namespace

ScanWatch::ScanWatch(const hvnr200::Hvnr200& program, Report& report)
    : p_(program), report_(report) {}

void ScanWatch::verse_stored(std::size_t, const hvnr200::KaikuEntry& entry) {
  matcher_.add(entry.T_TEXT_CMP.view());
}

void ScanWatch::line_read(std::size_t number, std::string_view text) {
  settle();
  conclude();
  report_.lines = number;
  report_.took.resize(number, Took::kBlank);
  // The program's own rule: a line that normalises to nothing is never examined.
  Text<78> as_read(text), normalised;
  p_.normalise(as_read, normalised);
  if (normalised.is_spaces()) return;
  current_ = {number, quoted_text(text)};
  normalised_ = normalised;
  fate_ = {};
  concluded_ = false;
  pending_ = true;
}

void ScanWatch::post_header(std::size_t) {
  fate_.header = true;
  settle_as(true);
}

void ScanWatch::settle() {
  if (pending_) settle_as(false);
}

void ScanWatch::settle_as(bool header) {
  pending_ = false;
  if (header) {
    // A post header ends whatever the lines before it could have been.
    close_unread();
    end_post();
    report_.posts.push_back({current_});
  } else if (report_.posts.empty()) {
    report_.posts.push_back({current_, false});
  }
  if (contains(current_.text, kSen)) sen_lines_.push_back(current_);
}

void ScanWatch::start_taken(std::size_t, std::string_view name) {
  settle();
  fate_.started = true;
  taken_name_ = trimmed(name);
}

void ScanWatch::start_refused(std::size_t number, StartRefusal why) {
  settle();
  fate_.refused = true;
  // A name too short is no start at all: the post's lines with 選 name it if need be.
  if (why == StartRefusal::kNameTooShort) return;
  post().notes.push_back(
      {Item::kNotAStart, number, why == StartRefusal::kQuoted ? 1u : 0u, {current_}});
}

void ScanWatch::no_start(std::size_t) {
  settle();
  fate_.no_start = true;
}

void ScanWatch::selector_registered(std::string_view, std::size_t) {
  Selection selection{Selection::kCounted, current_, taken_name_};
  selection.lost_posts = std::exchange(withdrawn_, {});
  open_ = {report_.posts.size() - 1, post().selections.size()};
  counted_[taken_name_] = open_;
  add_selection(std::move(selection));
  // Names alike once folded are told apart by the tally: say so at the later start.
  auto [alike, first] =
      folded_names_.try_emplace(folded_codes(taken_name_, Folding::kName), taken_name_, current_);
  if (!first && alike->second.first != taken_name_) {
    Item note{Item::kSimilarName, current_.number, 0, {alike->second.second}};
    note.text = alike->second.first;
    open().items.push_back(std::move(note));
  }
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
  // The byte rule takes 選 wherever its two bytes stand: after a character whose second
  // byte is 91, an "I" makes one, and the name keeps half of that character.
  if (quoted_text(selection.selector).size() != selection.selector.size())
    selection.items.push_back({Item::kHalfCharacter, current_.number, 0, {current_}});
  post().selections.push_back(std::move(selection));
}

void ScanWatch::selection_counted(std::size_t number, std::size_t verse) {
  settle();
  fate_.tallied = true;
  open().items.push_back({Item::kChosen, number, verse});
}

void ScanWatch::names_no_verse(std::size_t number) {
  settle();
  fate_.tallied = fate_.no_verse = true;
  open().items.push_back({Item::kNotInList, number, 0, {current_}});
}

void ScanWatch::chosen_twice(std::size_t number, std::size_t verse) {
  settle();
  fate_.tallied = true;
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
  fate_.passed = true;
  fate_.why = why;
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

ScanWatch::Place ScanWatch::here() const {
  if (fate_.tallied) return {open_.first, true, open_.second};
  return {report_.posts.size() - 1, false, 0};
}

std::vector<Item>& ScanWatch::items(const Place& place) {
  Post& in = report_.posts[place.post];
  return place.in_selection ? in.selections[place.selection].items : in.notes;
}

Took ScanWatch::took() const {
  if (fate_.tallied) return Took::kSelectionLine;
  if (fate_.header) return Took::kHeader;
  if (fate_.started) return Took::kStart;
  if (fate_.passed)
    return fate_.why == PassedOver::kAfterFifth ? Took::kAfterFifth : Took::kAfterEndMarker;
  if (fate_.no_start || fate_.refused) return Took::kChatter;
  // Read in a selection and neither tallied nor a post header: what closes it.
  return Took::kEndMarker;
}

void ScanWatch::conclude() {
  if (concluded_) return;
  concluded_ = true;
  report_.took[current_.number - 1] = took();
  if (fate_.header) {
    // A post header of the scan's may still be read as a selection line: nothing more.
    return;
  }
  Place place = here();
  std::string_view line = normalised_.view();
  line = line.substr(0, line.find_last_not_of(' ') + 1);
  // Quoted lines are another post's words: never a selection, a header or a verse here.
  bool quoted = p_.starts_with_quote_marker(normalised_);
  if (!quoted && header_shape(current_.text)) {
    // Quoted unless the report shows the line already: as a selection line, or as passed
    // over after the fifth verse.
    Item note{Item::kNotAHeader, current_.number};
    note.text = current_.text;
    bool shown = fate_.tallied || (fate_.passed && fate_.why == PassedOver::kAfterFifth);
    if (!shown) note.quoted = {current_};
    items(place).push_back(std::move(note));
  }

  bool verse_known = false;
  std::size_t verse = 0;
  auto named = [&] {
    if (!verse_known) verse = p_.find_verse(normalised_);
    verse_known = true;
    return verse;
  };
  bool near_told = false;
  auto tell_near = [&] {
    if (near_told) return false;
    near_told = true;
    Near near = matcher_.nearest(line);
    if (near.verse == 0) return false;
    Item note{Item::kNear, current_.number, near.verse};
    note.differences = std::move(near.differences);
    items(place).push_back(std::move(note));
    return true;
  };

  if (!quoted && (fate_.passed || fate_.no_verse)) {
    Text<78> examined = normalised_;
    if (p_.examine_start(examined).outcome == hvnr200::SelectionStart::kTaken) {
      close_unread();
      unread_.open = true;
      unread_.place = place;
      unread_.at = items(place).size();
      unread_.item = {Item::kUnread, current_.number,
                      fate_.no_verse                         ? Item::kInSelection
                      : fate_.why == PassedOver::kAfterFifth ? Item::kAfterFifth
                                                             : Item::kAfterEndMarker};
      unread_.item.text = current_.text;
      // Read as selection lines, the lines are shown in the selection already.
      if (!fate_.no_verse) unread_.item.quoted = {current_};
      unread_.naming = 0;
      unread_.lines = 0;
      return;
    }
  }
  if (fate_.no_verse) tell_near();
  if (unread_.open && !quoted) {
    if (p_.is_end_marker(normalised_)) {
      close_unread();
    } else {
      Line following = current_;
      following.verse = named();
      if (following.verse != 0 || tell_near()) ++unread_.naming;
      if (unread_.item.value != Item::kInSelection)
        unread_.item.quoted.push_back(std::move(following));
      if (unread_.naming == kUnreadVerses || ++unread_.lines == kUnreadLines) close_unread();
    }
  }
  // A verse written where no selection is read: before the start, or in a post with none.
  if (!quoted && fate_.no_start && !fate_.passed && post().selections.empty()) {
    if (named() != 0) {
      items(place).push_back({Item::kNotRead, current_.number, verse});
    } else if (Near near = matcher_.nearest(line); near.verse != 0) {
      Item note{Item::kNotRead, current_.number, near.verse};
      note.differences = std::move(near.differences);
      items(place).push_back(std::move(note));
    }
  }
}

void ScanWatch::close_unread() {
  if (!unread_.open) return;
  unread_.open = false;
  // A line ending in 選 that no verse follows is chatter, not a selection.
  if (unread_.naming == 0) return;
  std::vector<Item>& into = items(unread_.place);
  into.insert(into.begin() + static_cast<std::ptrdiff_t>(unread_.at), std::move(unread_.item));
}

void ScanWatch::finish() {
  settle();
  conclude();
  close_unread();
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
  if (report_.posts.empty()) return;
  sort_by_line(post().notes);
  if (!post().selections.empty()) return;
  Item none{Item::kNoStart};
  auto note = post().notes.begin();
  auto refused_at = [&](std::size_t number) {
    for (; note != post().notes.end() && note->line <= number; ++note)
      if (note->line == number && note->kind == Item::kNotAStart) return true;
    return false;
  };
  for (const Line& line : sen_lines)
    if (!refused_at(line.number)) none.quoted.push_back(line);
  if (!none.quoted.empty()) {
    none.line = none.quoted.front().number;
    post().notes.push_back(std::move(none));
    sort_by_line(post().notes);
  }
}

ListWatch::ListWatch(Report& report) : list_(report.verse_list), report_(report) {}

void ListWatch::line_read(std::size_t number, std::string_view text) {
  list_.lines = number;
  current_ = {number, quoted_text(text)};
}

void ListWatch::dashed_line(std::size_t number, Dashed what) {
  (what == Dashed::kOpensList ? opened_ : closed_) = true;
  (what == Dashed::kOpensList ? list_.opened : list_.closed) = number;
}

void ListWatch::verse_taken(std::size_t, std::size_t verse, const hvnr100::OtRec& record) {
  list_.verses = verse;
  list_.verse_lines.push_back(current_.number);
  verses_.push_back(trimmed(record.O_TEXT_ORG));
  auto note = [&](Item::Kind kind) {
    Item item{kind, current_.number, 0, {current_}};
    item.verse = verse;
    return item;
  };
  bool no_verse = true;
  if (is_dash_like(current_.text)) {
    list_.notes.push_back(note(Item::kDashLike));
  } else if (is_remark(current_.text)) {
    list_.notes.push_back(note(Item::kRemark));
  } else {
    no_verse = false;
  }
  if (no_verse && first_remark_ == 0) {
    first_remark_ = current_.number;
    first_remark_verse_ = verse;
    dashes_first_ = list_.notes.back().kind == Item::kDashLike;
  }
  // HVNR200 finds the first verse of a comparison text: a second one never gets a point.
  auto [earlier, first] =
      compared_.try_emplace(std::string(record.O_TEXT_CMP.view()), verse, current_);
  if (!first) {
    Item same = note(Item::kSameVerse);
    same.value = earlier->second.first;
    same.quoted = {earlier->second.second, current_};
    list_.notes.push_back(std::move(same));
  }
  if (record.O_LNG.value() > record.O_TEXT_CMP.bytes.size())
    list_.notes.push_back(note(Item::kCutVerse));
  last_verse_ = current_;
}

void ListWatch::passed_over(std::size_t, PassedOver why) {
  if (why == PassedOver::kBeforeList && is_dash_like(current_.text))
    list_.notes.push_back({Item::kDashLike, current_.number, 0, {current_}});
}

void ListWatch::ended_abnormally(const Stop& why) {
  Stopped stopped{why.kind,
                  std::string(why.before) + std::string(why.text) + std::string(why.status),
                  why.path != nullptr ? why.path : "", std::string(why.status)};
  stopped.verse_list = true;
  report_.stopped.push_back(std::move(stopped));
}

void ListWatch::finish() {
  if (!report_.stopped.empty()) return;
  // The list as a whole comes first: without its dashed lines nothing else holds.
  Item whole{Item::kNoList};
  if (opened_ && !closed_) {
    whole = {Item::kListNotClosed, first_remark_ != 0 ? first_remark_ : last_verse_.number,
             dashes_first_ ? 1u : 0u};
    whole.verse = first_remark_verse_;
  }
  if (!opened_ || !closed_) list_.notes.insert(list_.notes.begin(), std::move(whole));
}

}  // namespace hvn::check
