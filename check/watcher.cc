#include "check/watcher.h"

#include <algorithm>
#include <cstdlib>

#include "check/look_alike.h"
#include "text/shift_jis.h"

namespace hvn::check {

// The Shift-JIS walk, from the text layer.
using text::char_at, text::contains, text::for_each_char, text::quoted_text, text::trimmed,
    text::without_spaces;

namespace {

constexpr std::string_view kSen = "選";
constexpr std::string_view kOtherSen = "撰";
constexpr std::string_view kKu = "句";
// Signs after 選 that still make a line a selection start probably meant: "選：", "選〓".
constexpr std::size_t kMostSignsAfter = 3;

// True for a character that makes words: kana, kanji, letters and digits, ASCII or
// full-width. Signs and 〓 are none.
bool is_word_character(std::string_view c) {
  unsigned char first = static_cast<unsigned char>(c[0]);
  if (c.size() == 1)
    return (first >= '0' && first <= '9') || (first >= 'A' && first <= 'Z') ||
           (first >= 'a' && first <= 'z') || (first >= 0xA6 && first <= 0xDF);
  unsigned code = first * 256u + static_cast<unsigned char>(c[1]);
  // Full-width digits and letters, hiragana, katakana (ー among them), then the kanji.
  return (code >= 0x824F && code <= 0x8396) || code == 0x815B || code >= 0x889F;
}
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
  report_.verses.push_back(trimmed(entry.T_TEXT_ORG));
}

void ScanWatch::line_read(std::size_t number, std::string_view text) {
  read_ = {number, quoted_text(text)};
  read_as_is_ = text;
  report_.took.resize(number, Took::kBlank);
}

namespace {

// What the page says the scan made of a line.
Took took_of(const hvnr200::ScannedLine& line) {
  using hvnr200::ScannedLine;
  switch (line.fate) {
    case ScannedLine::kCounted:
    case ScannedLine::kNoVerse:
    case ScannedLine::kChosenTwice: return Took::kSelectionLine;
    case ScannedLine::kClosesSelection:
    case ScannedLine::kSkippedTo: return Took::kHeader;
    default: break;
  }
  if (line.post_header) return Took::kHeader;
  switch (line.fate) {
    case ScannedLine::kStartTaken:
    case ScannedLine::kStartReplacing:
    case ScannedLine::kRepostRefused: return Took::kStart;
    case ScannedLine::kEndMarker: return Took::kEndMarker;
    case ScannedLine::kPassedAfterEndMarker: return Took::kAfterEndMarker;
    case ScannedLine::kPassedAfterFifth: return Took::kAfterFifth;
    default: return Took::kChatter;
  }
}

}  // namespace

void ScanWatch::line_examined(const hvnr200::ScannedLine& line) {
  using hvnr200::ScannedLine;
  // Every line is examined as it was read last: HVNR200 reads on only once it is done.
  // Examined again, it may have blank lines after it.
  if (!line.again && line.number != read_.number) std::abort();
  if (!line.again) begin_line(line);
  const std::size_t n = line.number;
  if (n >= 1 && n <= report_.took.size()) report_.took[n - 1] = took_of(line);
  if (line.after_fifth) {
    passed_over_ = open().items.size();
    open().items.push_back({Item::kPassedOver, n});
  }
  switch (line.fate) {
    case ScannedLine::kRefusedQuoted:
    case ScannedLine::kRefusedNameTooLong:
      post().notes.push_back(
          {Item::kNotAStart, n, line.fate == ScannedLine::kRefusedQuoted ? 1u : 0u, {current_}});
      break;
    case ScannedLine::kStartReplacing:
      withdraw_earlier(trimmed(line.name));
      take_start(trimmed(line.name));
      break;
    case ScannedLine::kStartTaken: take_start(trimmed(line.name)); break;
    case ScannedLine::kRepostRefused: refuse_repost(trimmed(line.name)); break;
    case ScannedLine::kCounted: open().items.push_back({Item::kChosen, n, line.value}); break;
    case ScannedLine::kNoVerse: open().items.push_back({Item::kNotInList, n, 0, {current_}}); break;
    case ScannedLine::kChosenTwice:
      open().items.push_back({Item::kChosenTwice, n, line.value, {current_}});
      break;
    case ScannedLine::kEndMarker:
      if (line.value != 5) open().items.push_back({Item::kShortOfFive, n, line.value});
      break;
    case ScannedLine::kClosesSelection:
      open().items.push_back({Item::kNoEndMarker, n});
      open().items.push_back({Item::kShortOfFive, n, line.value});
      break;
    case ScannedLine::kPassedAfterFifth:
      open().items[passed_over_].quoted.push_back(current_);
      break;
    // A name too short is no start at all: the post's lines with 選 name it if need be.
    case ScannedLine::kRefusedNameTooShort:
    case ScannedLine::kChatter:
    case ScannedLine::kPassedAfterEndMarker:
    case ScannedLine::kSkippedTo: break;
  }
  // A post header of the scan's may still be read as a selection line: nothing more.
  if (!line.again && !line.post_header) note_line(line.fate);
}

void ScanWatch::begin_line(const hvnr200::ScannedLine& line) {
  current_ = read_;
  // The program's own rule: the line as the scan examines it.
  p_.normalise(read_as_is_, normalised_);
  if (line.post_header) {
    // A post header ends whatever the lines before it could have been.
    close_unread();
    end_post();
    report_.posts.push_back({current_});
  } else if (report_.posts.empty()) {
    report_.posts.push_back({current_, false});
  }
  if (contains(current_.text, kSen)) sen_lines_.push_back(current_);
}

void ScanWatch::take_start(const std::string& name) {
  Selection selection{Selection::kCounted, current_, name};
  selection.lost_posts = std::exchange(withdrawn_, {});
  open_ = {report_.posts.size() - 1, post().selections.size()};
  counted_[name] = open_;
  add_selection(std::move(selection));
  // Names alike once folded are told apart by the tally: say so at the later start.
  auto [alike, first] =
      folded_names_.try_emplace(folded_codes(name, Folding::kName), name, current_);
  if (!first && alike->second.first != name) {
    Item note{Item::kSimilarName, current_.number, 0, {alike->second.second}};
    note.text = alike->second.first;
    open().items.push_back(std::move(note));
  }
}

void ScanWatch::withdraw_earlier(const std::string& name) {
  // Ascending: the earlier post of this selector is withdrawn by this one.
  auto earlier = counted_.find(name);
  if (earlier == counted_.end()) std::abort();  // withdrawn, yet never registered
  Selection& withdrawn = at(earlier->second);
  withdrawn.fate = Selection::kWithdrawn;
  withdrawn.items.insert(withdrawn.items.begin(),
                         {Item::kRepost, withdrawn.start.number, post().header.number});
  withdrawn_.push_back(report_.posts[earlier->second.first].header.number);
  counted_.erase(earlier);
}

void ScanWatch::refuse_repost(const std::string& name) {
  // Descending: his newer post stands, and this older one is not read.
  auto standing = counted_.find(name);
  if (standing == counted_.end()) std::abort();  // refused for a post never registered
  Selection selection{Selection::kRefused, current_, name};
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

void ScanWatch::scan_ended(const hvnr200::ScanTally& tally) {
  // The scan closes no selection at the end of the input, and says nothing. The note comes
  // after the notes on the last line, unless that line is the last of senku.log: then
  // right after its own item, as the report has always had it.
  if (tally.ended_in_selection && tally.open_count != 5) {
    std::vector<Item>& in = open().items;
    auto at = in.end();
    if (tally.lines == current_.number)
      at = std::find_if(in.begin(), in.end(), [&](const Item& item) {
        return item.line == current_.number &&
               (item.kind == Item::kChosen || item.kind == Item::kNotInList ||
                item.kind == Item::kChosenTwice);
      });
    in.insert(at == in.end() ? at : at + 1, {Item::kEndOfLog, current_.number, tally.open_count});
  }
  close_unread();
  end_post();
  report_.ascending = tally.ascending;
  report_.lines = tally.lines;
  report_.selectors = tally.selectors.size();
  report_.selections = tally.selections;
  for (const hvnr200::SenkuEntry& verse : tally.verses) report_.points.push_back(verse.T_SUU);
}

void ScanWatch::ended_abnormally(const Stop& why) {
  report_.stopped.push_back({why.kind, std::string(why.before) + std::string(why.text) +
                                           std::string(why.status),
                             why.path != nullptr ? why.path : "", std::string(why.status)});
}

ScanWatch::Place ScanWatch::place_of(Fate fate) const {
  if (fate == Fate::kCounted || fate == Fate::kNoVerse || fate == Fate::kChosenTwice)
    return {open_.first, true, open_.second};
  return {report_.posts.size() - 1, false, 0};
}

std::vector<Item>& ScanWatch::items(const Place& place) {
  Post& in = report_.posts[place.post];
  return place.in_selection ? in.selections[place.selection].items : in.notes;
}

void ScanWatch::note_line(Fate fate) {
  using hvnr200::ScannedLine;
  const bool tallied = fate == ScannedLine::kCounted || fate == ScannedLine::kNoVerse ||
                       fate == ScannedLine::kChosenTwice;
  const bool no_verse = fate == ScannedLine::kNoVerse;
  const bool passed =
      fate == ScannedLine::kPassedAfterEndMarker || fate == ScannedLine::kPassedAfterFifth;
  Place place = place_of(fate);
  std::string_view line = normalised_.view();
  line = line.substr(0, line.find_last_not_of(' ') + 1);
  // Quoted lines are another post's words: never a selection, a header or a verse here.
  bool quoted = p_.starts_with_quote_marker(normalised_);
  if (!quoted && header_shape(current_.text)) {
    // Quoted unless the report shows the line already: as a selection line, or as passed
    // over after the fifth verse.
    Item note{Item::kNotAHeader, current_.number};
    note.text = current_.text;
    if (!tallied && fate != ScannedLine::kPassedAfterFifth) note.quoted = {current_};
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

  if (!quoted && (passed || no_verse)) {
    Text<78> examined = normalised_;
    if (p_.examine_start(examined).outcome == hvnr200::SelectionStart::kTaken) {
      close_unread();
      unread_.open = true;
      unread_.place = place;
      unread_.at = items(place).size();
      unread_.item = {Item::kUnread, current_.number,
                      no_verse                                 ? Item::kInSelection
                      : fate == ScannedLine::kPassedAfterFifth ? Item::kAfterFifth
                                                               : Item::kAfterEndMarker};
      unread_.item.text = current_.text;
      // Read as selection lines, the lines are shown in the selection already.
      if (!no_verse) unread_.item.quoted = {current_};
      unread_.naming = 0;
      unread_.lines = 0;
      return;
    }
  }
  if (no_verse) tell_near();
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
  if (!quoted && post().selections.empty())
    if (std::optional<Item> near = near_start(fate)) near_starts_.push_back(std::move(*near));
  // A verse written where no selection is read: before the start, or in a post with none.
  if (!quoted && fate == ScannedLine::kChatter && post().selections.empty()) {
    if (named() != 0) {
      items(place).push_back({Item::kNotRead, current_.number, verse});
    } else if (Near near = matcher_.nearest(line); near.verse != 0) {
      Item note{Item::kNotRead, current_.number, near.verse};
      note.differences = std::move(near.differences);
      items(place).push_back(std::move(note));
    }
  }
}

std::optional<Item> ScanWatch::near_start(Fate fate) const {
  using hvnr200::ScannedLine;
  using hvnr200::SelectionStart;
  Item note{Item::kNearStart, current_.number, Item::kLongName, {current_}};
  if (fate == ScannedLine::kRefusedNameTooLong) return note;
  std::string_view line = normalised_.view();
  line = line.substr(0, line.find_last_not_of(' ') + 1);
  if (fate != ScannedLine::kChatter && fate != ScannedLine::kRefusedNameTooShort)
    return std::nullopt;
  // Where the last 撰 or 選 stands, a character at a time, and what follows it.
  std::size_t at = line.size();
  std::string_view kanji;
  for (std::size_t i = 0; i < line.size();) {
    std::string_view c = char_at(line, i);
    if (c.empty()) break;
    if (c == kSen || c == kOtherSen) at = i, kanji = c;
    i += c.size();
  }
  if (at == line.size()) return std::nullopt;
  std::string_view after = line.substr(at + 2);
  if (after.starts_with(kKu)) after.remove_prefix(kKu.size());
  // 選 or 選句 after fewer than two bytes: no name (選句 at the start is never cut).
  if (kanji == kSen && at < 2 && after.empty()) {
    note.value = Item::kNoName;
    note.text = std::string(line.substr(0, at));
    return note;
  }
  // The program's own rule on the line as it was probably meant.
  auto start_if = [&](std::string_view kanji_meant, std::string_view tail) -> bool {
    Text<78> meant(std::string(line.substr(0, at)) + std::string(kanji_meant) +
                   std::string(line.substr(at + 2, line.size() - at - 2 - tail.size())));
    return p_.examine_start(meant).outcome == SelectionStart::kTaken;
  };
  if (kanji == kOtherSen && after.empty() && start_if(kSen, "")) {
    note.value = Item::kOtherKanji;
    return note;
  }
  // A few signs after 選 (：, !, ♪, 〓 for a character Shift-JIS lacks), never words.
  std::size_t signs = 0;
  bool all_signs = !after.empty();
  for_each_char(after, [&](std::string_view c) {
    ++signs;
    all_signs = all_signs && !is_word_character(c);
  });
  if (kanji == kSen && all_signs && signs <= kMostSignsAfter && start_if(kSen, after)) {
    note.value = Item::kAfterSen;
    note.text = std::string(after);
    return note;
  }
  return std::nullopt;
}

void ScanWatch::close_unread() {
  if (!unread_.open) return;
  unread_.open = false;
  // A line ending in 選 that no verse follows is chatter, not a selection.
  if (unread_.naming == 0) return;
  std::vector<Item>& into = items(unread_.place);
  into.insert(into.begin() + static_cast<std::ptrdiff_t>(unread_.at), std::move(unread_.item));
}

void ScanWatch::end_post() {
  // A post without a selection start, yet with 選 in lines not already reported. Both
  // lists stand in line order: one walk over them.
  std::vector<Line> sen_lines = std::exchange(sen_lines_, {});
  std::vector<Item> near_starts = std::exchange(near_starts_, {});
  if (report_.posts.empty()) return;
  sort_by_line(post().notes);
  if (!post().selections.empty()) return;
  // Verse lines with no start: the last line before them that nearly is one was meant.
  auto verse = std::find_if(post().notes.begin(), post().notes.end(),
                            [](const Item& note) { return note.kind == Item::kNotRead; });
  if (verse != post().notes.end()) {
    const Item* meant = nullptr;
    for (const Item& near : near_starts)
      if (near.line < verse->line) meant = &near;
    if (meant != nullptr) {
      post().near_start = meant->line;
      // A name too long is refused above already, in the program's words.
      if (meant->value != Item::kLongName) post().notes.push_back(*meant);
      sort_by_line(post().notes);
    }
  }
  Item none{Item::kNoStart};
  auto note = post().notes.begin();
  auto refused_at = [&](std::size_t number) {
    for (; note != post().notes.end() && note->line <= number; ++note)
      if (note->line == number &&
          (note->kind == Item::kNotAStart || note->kind == Item::kNearStart))
        return true;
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

void ListWatch::line_read(const hvnr100::ListLine& line) {
  list_.lines = line.number;
  current_ = {line.number, quoted_text(line.text)};
  switch (line.fate) {
    case hvnr100::ListLine::kBeforeList:
      if (is_dash_like(current_.text))
        list_.notes.push_back({Item::kDashLike, current_.number, 0, {current_}});
      break;
    case hvnr100::ListLine::kOpensList:
      opened_ = true;
      list_.opened = line.number;
      break;
    case hvnr100::ListLine::kClosesList:
      closed_ = true;
      list_.closed = line.number;
      break;
    case hvnr100::ListLine::kBlank: break;
    case hvnr100::ListLine::kVerse: verse_taken(line.verse, *line.record); break;
  }
}

void ListWatch::verse_taken(std::size_t verse, const hvnr100::OtRec& record) {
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
    // A heading stands inside the list: no sign that the verses ran into remarks.
    if (is_group_heading(current_.text)) list_.notes.push_back(note(Item::kGroupHeading));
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

void ListWatch::ended_abnormally(const Stop& why) {
  Stopped stopped{why.kind,
                  std::string(why.before) + std::string(why.text) + std::string(why.status),
                  why.path != nullptr ? why.path : "", std::string(why.status)};
  stopped.verse_list = true;
  report_.stopped.push_back(std::move(stopped));
}

void ListWatch::list_ended(std::size_t lines, std::size_t verses) {
  list_.lines = lines;
  list_.verses = verses;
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
