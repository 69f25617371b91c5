#include "check/watcher.h"

#include <algorithm>
#include <cstdlib>

#include "check/look_alike.h"
#include "text/shift_jis.h"
#include "verselist/dashed_line.h"

namespace hvn::check {

// The Shift-JIS walk, from the text layer.
using text::char_at, text::contains, text::for_each_char, text::quoted_text, text::trimmed,
    text::without_spaces;

namespace {

constexpr std::string_view kSen = "選";
constexpr std::string_view kOtherSen = "撰";
constexpr std::string_view kKu = "句";
constexpr std::string_view kGeta = "〓";
constexpr std::string_view kEndMarker = "以上";
// What a line that ends in 選 by mistake gets after it, so that it no longer does.
constexpr std::string_view kFullStop = "。";
// Signs after 選 that still make a line a selection start probably meant: "選：", "選〓".
constexpr std::size_t kMostSignsAfter = 3;
// Brackets a selection start is put in: 【もも選】.
constexpr std::string_view kBrackets[][2] = {{"【", "】"}, {"「", "」"}, {"『", "』"},
                                             {"（", "）"}, {"(", ")"},   {"［", "］"},
                                             {"[", "]"},   {"〔", "〕"}};
// The bytes of a post header that make it one: five digits, "/", five digits.
constexpr std::size_t kHeaderNumbers = 11;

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

// The characters of `text`, each with where it begins.
std::vector<std::pair<std::size_t, std::string_view>> characters(std::string_view text) {
  std::vector<std::pair<std::size_t, std::string_view>> out;
  for (std::size_t at = 0; at < text.size();) {
    std::string_view c = char_at(text, at);
    if (c.empty()) break;
    out.emplace_back(at, c);
    at += c.size();
  }
  return out;
}

// Where the last character `c` of `text` begins, or npos.
std::size_t last_character(std::string_view text, std::string_view c) {
  std::size_t found = std::string_view::npos;
  for (const auto& [at, each] : characters(text))
    if (each == c) found = at;
  return found;
}

// A fix that makes line `line` (read as `was`) the line `text`.
Fix replacing(std::size_t line, const std::string& was, std::string text, Claim claim,
              Edit::File file = Edit::kSenku) {
  Edit edit{Edit::kReplace, file, line};
  edit.lines = {std::move(text)};
  edit.was = was;
  return {{std::move(edit)}, std::move(claim)};
}

// A fix that puts the line `text` before line `line`.
Fix inserting(std::size_t line, std::string text, Claim claim, Edit::File file = Edit::kSenku) {
  Edit edit{Edit::kInsert, file, line};
  edit.lines = {std::move(text)};
  return {{std::move(edit)}, std::move(claim)};
}

// True when `name`, folded, stands in `header`, folded: spaces, width and the like aside,
// the header names the selector.
bool header_names(std::string_view header, std::string_view name) {
  if (contains(without_spaces(header), name)) return true;
  std::vector<Code> in = folded_codes(without_spaces(header), Folding::kName);
  std::vector<Code> wanted = folded_codes(name, Folding::kName);
  return std::search(in.begin(), in.end(), wanted.begin(), wanted.end()) != in.end();
}

// Spaces before a dashed line are all that keep it from being one: the line without them.
std::optional<Fix> dashed_line_fix(const Line& line) {
  std::string_view dashes = without_leading_spaces(line.text);
  if (dashes.size() == line.text.size() || !hvnr100::is_dashed_line(dashes)) return std::nullopt;
  return replacing(line.number, line.text, std::string(dashes), {Claim::kList}, Edit::kKaiku);
}

// What the page says the scan made of a line.
Took took_of(const hvnr200::ScannedLine& line) {
  using hvnr200::ScannedLine;
  if (ScannedLine::in_selection(line.fate)) return Took::kSelectionLine;
  if (line.fate == ScannedLine::kClosesSelection || line.fate == ScannedLine::kSkippedTo ||
      line.post_header)
    return Took::kHeader;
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

ScanWatch::ScanWatch(const hvnr200::ScanRules& rules, Report& report)
    : rules_(rules), report_(report) {}

void ScanWatch::verse_stored(std::size_t, const hvnr200::KaikuEntry& entry) {
  matcher_.add(entry.T_TEXT_CMP.view());
  report_.verses.push_back(trimmed(entry.T_TEXT_ORG));
}

void ScanWatch::line_examined(const hvnr200::ScannedLine& line) {
  if (!line.again) begin_line(line);
  const std::size_t n = line.number;
  if (n >= 1) {
    if (report_.took.size() < n) report_.took.resize(n, Took::kBlank);
    report_.took[n - 1] = took_of(line);
  }
  if (line.after_fifth) {
    passed_over_ = open().items.size();
    open().items.push_back({Item::kPassedOver, n});
  }
  take_fate(line);
  // A post header of the scan's may still be read as a selection line: nothing more.
  if (!line.again && !line.post_header) note_line(line.fate);
}

void ScanWatch::take_fate(const hvnr200::ScannedLine& line) {
  using hvnr200::ScannedLine;
  const std::size_t n = line.number;
  switch (line.fate) {
    case ScannedLine::kRefusedQuoted:
    case ScannedLine::kRefusedNameTooLong: {
      Item note{Item::kNotAStart, n, {current_}};
      note.refusal = line.fate == ScannedLine::kRefusedQuoted ? Item::kQuoted : Item::kNameTooLong;
      post().notes.push_back(std::move(note));
      break;
    }
    case ScannedLine::kStartReplacing:
      withdraw_earlier(trimmed(line.name));
      take_start(trimmed(line.name));
      break;
    case ScannedLine::kStartTaken: take_start(trimmed(line.name)); break;
    case ScannedLine::kRepostRefused: refuse_repost(trimmed(line.name)); break;
    case ScannedLine::kCounted: {
      Item item{Item::kChosen, n};
      item.verse = line.value;
      open().items.push_back(std::move(item));
      break;
    }
    case ScannedLine::kNoVerse: open().items.push_back({Item::kNotInList, n, {current_}}); break;
    case ScannedLine::kChosenTwice: {
      Item item{Item::kChosenTwice, n, {current_}};
      item.verse = line.value;
      open().items.push_back(std::move(item));
      break;
    }
    case ScannedLine::kEndMarker:
      if (line.value != 5) {
        Item item{Item::kShortOfFive, n};
        item.valid = line.value;
        open().items.push_back(std::move(item));
      }
      break;
    case ScannedLine::kClosesSelection: {
      open().items.push_back({Item::kNoEndMarker, n});
      Item item{Item::kShortOfFive, n};
      item.valid = line.value;
      open().items.push_back(std::move(item));
      break;
    }
    case ScannedLine::kPassedAfterFifth:
      open().items[passed_over_].quoted.push_back(current_);
      break;
    // A name too short is no start at all: the post's lines with 選 name it if need be.
    case ScannedLine::kRefusedNameTooShort:
    case ScannedLine::kChatter:
    case ScannedLine::kPassedAfterEndMarker:
    case ScannedLine::kSkippedTo: break;
  }
}

void ScanWatch::begin_line(const hvnr200::ScannedLine& line) {
  current_ = {line.number, quoted_text(line.text)};
  // The program's own rule: the line as the scan examines it.
  rules_.normalise(Text<78>(line.text), normalised_);
  if (line.post_header) {
    // A post header ends whatever the lines before it could have been.
    close_unread();
    end_post();
    if (!report_.posts.empty()) post().last = line.number - 1;
    report_.posts.push_back({current_});
    refused_open_ = false;
    header_fixed_ = false;
  } else if (report_.posts.empty()) {
    report_.posts.push_back({current_, false});
  }
  if (contains(current_.text, kSen)) sen_lines_.push_back(current_);
}

void ScanWatch::take_start(const std::string& name) {
  Selection selection{Selection::kCounted, current_, name};
  selection.lost_posts = std::exchange(withdrawn_, {});
  open_ = {report_.posts.size() - 1, post().selections.size()};
  refused_open_ = false;
  counted_[name] = open_;
  add_selection(std::move(selection));
  // Names alike once folded are told apart by the tally: say so at the later start, with
  // the other's form for this one.
  auto [alike, first] =
      folded_names_.try_emplace(folded_codes(name, Folding::kName), name, current_);
  if (!first && alike->second.first != name) {
    Item note{Item::kSimilarName, current_.number, {alike->second.second}};
    note.name = alike->second.first;
    note.fixes.push_back(replacing(current_.number, current_.text,
                                   alike->second.first + std::string(kSen),
                                   {Claim::kMerges, alike->second.first, name}));
    open().items.push_back(std::move(note));
  }
}

void ScanWatch::withdraw_earlier(const std::string& name) {
  // Ascending: the earlier post of this selector is withdrawn by this one.
  auto earlier = counted_.find(name);
  if (earlier == counted_.end()) std::abort();  // withdrawn, yet never registered
  Selection& withdrawn = at(earlier->second);
  withdrawn.fate = Selection::kWithdrawn;
  Item repost{Item::kRepost, withdrawn.start.number};
  repost.post = post().header.number;
  withdrawn.items.push_back(std::move(repost));
  withdrawn_.push_back(report_.posts[earlier->second.first].header.number);
  counted_.erase(earlier);
}

void ScanWatch::refuse_repost(const std::string& name) {
  // Descending: his newer post stands, and this older one is not read.
  auto standing = counted_.find(name);
  if (standing == counted_.end()) std::abort();  // refused for a post never registered
  Selection selection{Selection::kRefused, current_, name};
  Item repost{Item::kRepost, current_.number};
  repost.post = report_.posts[standing->second.first].header.number;
  selection.items.push_back(std::move(repost));
  at(standing->second).lost_posts.push_back(post().header.number);
  open_ = {report_.posts.size() - 1, post().selections.size()};
  add_selection(std::move(selection));
  refused_open_ = true;
}

void ScanWatch::add_selection(Selection selection) {
  if (post().has_header && !header_names(post().header.text, selection.selector))
    selection.items.push_back({Item::kNameNotInHeader, current_.number, {post().header}});
  // The byte rule takes 選 wherever its two bytes stand: after a character whose second
  // byte is 91, an "I" makes one, and the name keeps half of that character.
  if (quoted_text(selection.selector).size() != selection.selector.size()) {
    Item note{Item::kHalfCharacter, current_.number, {current_}};
    std::string meant = current_.text + std::string(kSen);
    std::string name = start_name(without_spaces(meant));
    if (!name.empty())
      note.fixes.push_back(replacing(current_.number, current_.text, meant,
                                     {Claim::kCounts, name, selection.selector}));
    selection.items.push_back(std::move(note));
  }
  post().selections.push_back(std::move(selection));
}

void ScanWatch::scan_ended(const hvnr200::ScanTally& tally) {
  // The scan closes no selection at the end of the input, and says nothing.
  if (tally.ended_in_selection && tally.open_count != 5) {
    Item end{Item::kEndOfLog, current_.number};
    end.valid = tally.open_count;
    open().items.push_back(std::move(end));
  }
  close_unread();
  end_post();
  if (!report_.posts.empty()) post().last = tally.lines;
  for (Post& each : report_.posts)
    for (Selection& selection : each.selections) sort_items(selection.items);
  report_.took.resize(tally.lines, Took::kBlank);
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
  if (hvnr200::ScannedLine::in_selection(fate)) return {open_.first, true, open_.second};
  return {report_.posts.size() - 1, false, 0};
}

std::vector<Item>& ScanWatch::items(const Place& place) {
  Post& in = report_.posts[place.post];
  return place.in_selection ? in.selections[place.selection].items : in.notes;
}

std::size_t ScanWatch::verse_of(Facts& facts) {
  if (!facts.verse) facts.verse = rules_.find_verse(normalised_);
  return *facts.verse;
}

std::string ScanWatch::start_name(std::string_view normalised) const {
  Text<78> examined(normalised);
  hvnr200::SelectionStart start = rules_.examine_start(examined);
  if (start.outcome != hvnr200::SelectionStart::kTaken) return "";
  return std::string(examined.view().substr(0, start.name_length));
}

std::optional<std::string> ScanWatch::header_for(const std::string& name) {
  if (!post().has_header || post().header.text.size() < kHeaderNumbers) return std::nullopt;
  return post().header.text.substr(0, kHeaderNumbers) + " " + name;
}

void ScanWatch::note_line(Fate fate) {
  Facts facts{fate};
  facts.quoted = rules_.starts_with_quote_marker(normalised_);
  note_geta(facts);
  note_refused_line(facts);
  note_header_shape(facts);
  if (note_unread_start(facts)) return;
  note_near(facts);
  note_unread_line(facts);
  note_start_meant(facts);
  note_not_read(facts);
}

void ScanWatch::note_geta(const Facts& facts) {
  // A character without a Shift-JIS form, in a line no selection reads: harmless.
  if (hvnr200::ScannedLine::in_selection(facts.fate)) return;
  for (const auto& [at, c] : characters(current_.text))
    if (c == kGeta) {
      report_.geta_lines.push_back(current_.number);
      return;
    }
}

void ScanWatch::note_refused_line(Facts& facts) {
  // The lines of a re-post refused unread, as they would have been read.
  if (!refused_open_ || facts.fate == hvnr200::ScannedLine::kRepostRefused) return;
  if (rules_.is_end_marker(normalised_) || open().unread_lines.size() == kUnreadLines) {
    refused_open_ = false;
    return;
  }
  Line line = current_;
  if (!facts.quoted) line.verse = verse_of(facts);
  open().unread_lines.push_back(std::move(line));
}

void ScanWatch::note_header_shape(Facts& facts) {
  if (facts.quoted) return;
  std::optional<HeaderShape> shape = header_shape(current_.text);
  if (!shape) return;
  using hvnr200::ScannedLine;
  const bool in_selection = ScannedLine::in_selection(facts.fate);
  Item note{Item::kNotAHeader, current_.number};
  note.line_text = current_.text;
  // Quoted unless the report shows the line already: as a selection line, or as passed
  // over after the fifth verse.
  if (!in_selection && facts.fate != ScannedLine::kPassedAfterFifth) note.quoted = {current_};
  if (shape->first_digits() == 5 && shape->second_digits() == 5) {
    // The header as it should be, what follows the numbers as it was. The verses read
    // after it in a selection are its selector's, and no one else's.
    std::string digits;
    for (std::string_view part :
         {std::string_view(shape->first), std::string_view("/"), std::string_view(shape->second)})
      for (Code c : folded_codes(part, Folding::kVerse)) digits += static_cast<char>(c);
    std::size_t rest =
        shape->before.size() + shape->first.size() + shape->slash.size() + shape->second.size();
    Claim claim{Claim::kCounts, "", in_selection ? open().selector : ""};
    note.fixes.push_back(replacing(current_.number, current_.text,
                                   digits + current_.text.substr(rest), claim));
    header_fixed_ = true;
  }
  items(place_of(facts.fate)).push_back(std::move(note));
}

bool ScanWatch::note_unread_start(Facts& facts) {
  using hvnr200::ScannedLine;
  const bool no_verse = facts.fate == ScannedLine::kNoVerse;
  const bool passed = facts.fate == ScannedLine::kPassedAfterEndMarker ||
                      facts.fate == ScannedLine::kPassedAfterFifth;
  if (facts.quoted || !(passed || no_verse)) return false;
  std::string name = start_name(normalised_.view());
  if (name.empty()) return false;
  close_unread();
  Place place = place_of(facts.fate);
  unread_ = {true, place};
  std::optional<std::string> header = header_fixed_ ? std::nullopt : header_for(name);
  if (no_verse) {
    Selection& in = open();
    bool first_line = std::none_of(in.items.begin(), in.items.end(), [&](const Item& item) {
      return item.is_tally() && item.line < current_.number;
    });
    if (first_line) {
      // The selection began only because the line before ended in 選: its verses are
      // this start's. That line, ended otherwise, starts nothing.
      unread_.item = {Item::kFalseStart, current_.number, {in.start}};
      unread_.item.line_text = current_.text;
      unread_.item.name = in.selector;
      unread_.item.fixes.push_back(replacing(in.start.number, in.start.text,
                                             in.start.text + std::string(kFullStop),
                                             {Claim::kCounts, name, in.selector}));
      return true;
    }
    unread_.item = {Item::kUnread, current_.number};
    unread_.item.unread = Item::kInSelection;
    unread_.item.name = in.selector;
    Claim claim{Claim::kCounts, name, in.selector};
    unread_.item.fixes.push_back(inserting(current_.number, std::string(kEndMarker), claim));
    if (header) unread_.item.fixes.push_back(inserting(current_.number, *header, claim));
  } else {
    unread_.item = {Item::kUnread, current_.number};
    unread_.item.unread =
        facts.fate == ScannedLine::kPassedAfterFifth ? Item::kAfterFifth : Item::kAfterEndMarker;
    // Read as selection lines, the lines are shown in the selection already.
    unread_.item.quoted = {current_};
    if (header)
      unread_.item.fixes.push_back(inserting(current_.number, *header, {Claim::kCounts, name}));
  }
  unread_.item.line_text = current_.text;
  return true;
}

bool ScanWatch::tell_near(Facts& facts, const Place& place, bool with_fix) {
  if (facts.near_told) return false;
  facts.near_told = true;
  std::string_view line = normalised_.view();
  line = line.substr(0, line.find_last_not_of(' ') + 1);
  Near near = matcher_.nearest(line);
  if (near.verse == 0) return false;
  Item note{Item::kNear, current_.number};
  note.verse = near.verse;
  note.differences = std::move(near.differences);
  if (with_fix)
    note.fixes.push_back(replacing(current_.number, current_.text, report_.verses[near.verse - 1],
                                   {Claim::kCounts, open().selector}));
  items(place).push_back(std::move(note));
  return true;
}

void ScanWatch::note_near(Facts& facts) {
  // A selection line that names no verse: the verse it probably means. Within lines that
  // are another's selection, read here, the verse is no fix of this selection's.
  if (facts.fate != hvnr200::ScannedLine::kNoVerse) return;
  bool others = unread_.open && (unread_.item.kind == Item::kFalseStart ||
                                 unread_.item.unread == Item::kInSelection);
  tell_near(facts, place_of(facts.fate), !others);
}

void ScanWatch::note_unread_line(Facts& facts) {
  if (!unread_.open || facts.quoted) return;
  if (rules_.is_end_marker(normalised_)) return close_unread();
  Line following = current_;
  following.verse = verse_of(facts);
  if (following.verse != 0 || tell_near(facts, place_of(facts.fate), false)) ++unread_.naming;
  if (unread_.item.kind == Item::kUnread && unread_.item.unread != Item::kInSelection)
    unread_.item.quoted.push_back(std::move(following));
  if (unread_.naming == kUnreadVerses || ++unread_.lines == kUnreadLines) close_unread();
}

void ScanWatch::note_start_meant(Facts& facts) {
  if (facts.quoted || !post().selections.empty()) return;
  if (std::optional<Item> near = near_start(facts.fate)) near_starts_.push_back(std::move(*near));
}

void ScanWatch::note_not_read(Facts& facts) {
  // A verse written where no selection is read: before the start, or in a post with none.
  if (facts.quoted || facts.fate != hvnr200::ScannedLine::kChatter || !post().selections.empty())
    return;
  Item note{Item::kNotRead, current_.number};
  if (verse_of(facts) != 0) {
    note.verse = verse_of(facts);
  } else {
    std::string_view line = normalised_.view();
    Near near = matcher_.nearest(line.substr(0, line.find_last_not_of(' ') + 1));
    if (near.verse == 0) return;
    note.verse = near.verse;
    note.differences = std::move(near.differences);
  }
  post().notes.push_back(std::move(note));
}

std::optional<Item> ScanWatch::near_start(Fate fate) const {
  using hvnr200::ScannedLine;
  Item note{Item::kNearStart, current_.number, {current_}};
  note.near_start = Item::kLongName;
  if (fate == ScannedLine::kRefusedNameTooLong) return note;
  if (fate != ScannedLine::kChatter && fate != ScannedLine::kRefusedNameTooShort)
    return std::nullopt;
  std::string_view line = normalised_.view();
  line = line.substr(0, line.find_last_not_of(' ') + 1);
  // Where the last 撰 or 選 stands, a character at a time, and what follows it.
  std::size_t at = line.size();
  std::string_view kanji;
  for (const auto& [i, c] : characters(line))
    if (c == kSen || c == kOtherSen) at = i, kanji = c;
  if (at == line.size()) return std::nullopt;
  std::string_view after = line.substr(at + 2);
  if (after.starts_with(kKu)) after.remove_prefix(kKu.size());
  // 選 or 選句 after fewer than two bytes: no name (選句 at the start is never cut).
  if (kanji == kSen && at < 2 && after.empty()) {
    note.near_start = Item::kNoName;
    note.name = std::string(line.substr(0, at));
    return note;
  }
  // The program's own rule on the line as it was probably meant: the name it gives.
  auto meant = [&](std::string_view before, std::string_view tail) {
    return start_name(std::string(before) + std::string(kSen) +
                      std::string(line.substr(at + 2, line.size() - at - 2 - tail.size())));
  };
  const std::string& written = current_.text;
  if (kanji == kOtherSen && after.empty()) {
    std::string name = meant(line.substr(0, at), "");
    if (name.empty()) return std::nullopt;
    note.near_start = Item::kOtherKanji;
    std::size_t other = last_character(written, kOtherSen);
    std::string fixed = written.substr(0, other) + std::string(kSen) + written.substr(other + 2);
    note.fixes.push_back(replacing(current_.number, written, fixed, {Claim::kCounts, name}));
    return note;
  }
  // In brackets: 【もも選】 is もも's start without them.
  std::vector<std::pair<std::size_t, std::string_view>> all = characters(line);
  for (const auto& [open_bracket, close_bracket] : kBrackets) {
    if (kanji != kSen || all.size() < 3 || all.front().second != open_bracket ||
        all.back().second != close_bracket || after != close_bracket)
      continue;
    std::string name = meant(line.substr(open_bracket.size(), at - open_bracket.size()), after);
    if (name.empty()) break;
    note.near_start = Item::kBracketed;
    note.signs = std::string(open_bracket) + std::string(close_bracket);
    std::size_t opening = written.find(open_bracket);
    std::size_t closing = last_character(written, close_bracket);
    std::string fixed =
        written.substr(0, opening) +
        written.substr(opening + open_bracket.size(), closing - opening - open_bracket.size()) +
        written.substr(closing + close_bracket.size());
    note.fixes.push_back(replacing(current_.number, written, fixed, {Claim::kCounts, name}));
    return note;
  }
  // A few signs after 選 (：, !, ♪, 〓 for a character Shift-JIS lacks), never words.
  std::size_t signs = 0;
  bool all_signs = !after.empty();
  for_each_char(after, [&](std::string_view c) {
    ++signs;
    all_signs = all_signs && !is_word_character(c);
  });
  if (kanji == kSen && all_signs && signs <= kMostSignsAfter) {
    std::string name = meant(line.substr(0, at), after);
    if (name.empty()) return std::nullopt;
    note.near_start = Item::kAfterSen;
    note.signs = std::string(after);
    std::size_t sen = last_character(written, kSen);
    note.fixes.push_back(replacing(current_.number, written, written.substr(0, sen + kSen.size()),
                                   {Claim::kCounts, name}));
    return note;
  }
  return std::nullopt;
}

void ScanWatch::close_unread() {
  if (!unread_.open) return;
  unread_.open = false;
  // A line ending in 選 that no verse follows is chatter, not a selection.
  if (unread_.naming == 0) return;
  items(unread_.place).push_back(std::move(unread_.item));
}

void ScanWatch::end_post() {
  // A post without a selection start, yet with 選 in lines not already reported. Both
  // lists stand in line order: one walk over them.
  std::vector<Line> sen_lines = std::exchange(sen_lines_, {});
  std::vector<Item> near_starts = std::exchange(near_starts_, {});
  if (report_.posts.empty()) return;
  sort_items(post().notes);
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
      if (meant->near_start != Item::kLongName) post().notes.push_back(*meant);
      sort_items(post().notes);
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
    sort_items(post().notes);
  }
}

ListWatch::ListWatch(Report& report) : list_(report.verse_list), report_(report) {}

void ListWatch::line_read(const hvnr100::ListLine& line) {
  list_.lines = line.number;
  list_.fates.resize(line.number, hvnr100::ListLine::kBeforeList);
  list_.fates[line.number - 1] = line.fate;
  current_ = {line.number, quoted_text(line.text)};
  switch (line.fate) {
    case hvnr100::ListLine::kBeforeList:
      if (is_dash_like(current_.text)) {
        Item dashes{Item::kDashLike, current_.number, {current_}};
        if (std::optional<Fix> fix = dashed_line_fix(current_)) dashes.fixes.push_back(*fix);
        list_.notes.push_back(std::move(dashes));
      }
      break;
    case hvnr100::ListLine::kOpensList: opened_ = true; break;
    case hvnr100::ListLine::kClosesList: closed_ = true; break;
    case hvnr100::ListLine::kBlank: break;
    case hvnr100::ListLine::kVerse: verse_taken(line.verse, *line.record); break;
  }
}

void ListWatch::verse_taken(std::size_t verse, const hvnr100::OtRec& record) {
  list_.verses = verse;
  list_.verse_lines.push_back(current_.number);
  verses_.push_back(trimmed(record.O_TEXT_ORG));
  auto note = [&](Item::Kind kind) {
    Item item{kind, current_.number, {current_}};
    item.verse = verse;
    return item;
  };
  bool no_verse = true;
  if (is_dash_like(current_.text)) {
    Item dashes = note(Item::kDashLike);
    if (std::optional<Fix> fix = dashed_line_fix(current_)) dashes.fixes.push_back(*fix);
    list_.notes.push_back(std::move(dashes));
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
    first_remark_text_ = current_.text;
    dashes_first_ = list_.notes.back().kind == Item::kDashLike;
  }
  // HVNR200 finds the first verse of a comparison text: a second one never gets a point.
  auto [earlier, first] =
      compared_.try_emplace(std::string(record.O_TEXT_CMP.view()), verse, current_);
  if (!first) {
    Item same = note(Item::kSameVerse);
    same.same_as = earlier->second.first;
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
  list_.fates.resize(lines, hvnr100::ListLine::kBeforeList);
  // The list as a whole comes first: without its dashed lines nothing else holds.
  Item whole{Item::kNoList};
  if (opened_ && !closed_) {
    whole = {Item::kListNotClosed, first_remark_ != 0 ? first_remark_ : last_verse_.number};
    whole.verse = first_remark_verse_;
    whole.dash_like = dashes_first_;
    // Where the verses end, a dashed line: the line made one, or one put before it.
    if (first_remark_ != 0) {
      constexpr std::string_view kDashedLine = "-----";
      whole.fixes.push_back(dashes_first_
                                ? replacing(first_remark_, first_remark_text_,
                                            std::string(kDashedLine), {Claim::kList}, Edit::kKaiku)
                                : inserting(first_remark_, std::string(kDashedLine), {Claim::kList},
                                            Edit::kKaiku));
    }
  }
  if (!opened_ || !closed_) list_.notes.push_back(std::move(whole));
  sort_items(list_.notes);
}

}  // namespace hvn::check
