/*
 * Adds notes, with suggested edits, for three patterns that span lines or posts of a report: a
 * selector's five verses split between a counted selection and an uncounted one, a selection line
 * written only as verse numbers, and posts repeated from earlier ones. Each note_ function walks
 * report.posts, attaches Items to a selection or post, and re-sorts that item list with
 * sort_items. note_repeated_posts expects its repeats in the order of the posts' header numbers.
 */
#include "check/across_posts.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "text/shift_jis.h"

namespace hvn::check {

namespace {

constexpr std::size_t kFive = 5;  // the verses of a selection

// The verse lines of a selection: counted ones, or those of one refused unread.
std::vector<Line> verse_lines(const Selection& selection) {
  std::vector<Line> out;
  // A refused selection has no chosen items, so its verses come from the raw lines that were not
  // read, keeping only those that matched a verse.
  if (selection.fate == Selection::kRefused) {
    for (const Line& line : selection.unread_lines)
      if (line.verse != 0) out.push_back(line);
    return out;
  }
  for (const Item& item : selection.items)
    if (item.kind == Item::kChosen) out.push_back({item.line, "", item.verse});
  return out;
}

// True when nothing but blank lines stands between the lines given, in line order.
bool together(const std::vector<Line>& lines, const std::vector<Took>& took) {
  std::size_t at = 0;
  // Callers pass at least one line, since front() and back() are read; line n is took[n - 1], so a
  // line past the end of took breaks the run.
  for (std::size_t n = lines.front().number; n <= lines.back().number; ++n) {
    if (at < lines.size() && lines[at].number == n) {
      ++at;
      continue;
    }
    if (n > took.size() || took[n - 1] != Took::kBlank) return false;
  }
  return true;
}

// The numbers of a line written as verse numbers only: 6番、14番、29番, 6,14,29, ６　１４.
std::vector<std::size_t> numbers_in(std::string_view line) {
  constexpr std::string_view kFullWidthDigits = "０１２３４５６７８９";
  constexpr std::string_view kSeparators[] = {"、", ",", "，", "・", " ", "　", "/", "／", "."};
  constexpr std::string_view kBan = "番";
  std::vector<std::size_t> numbers;
  bool in_number = false;
  for (std::size_t at = 0; at < line.size();) {
    std::string_view c = text::char_at(line, at);
    if (c.empty()) return {};
    at += c.size();
    int digit = -1;
    if (c.size() == 1 && c[0] >= '0' && c[0] <= '9') digit = c[0] - '0';
    // A full-width digit is two bytes; requiring an even offset keeps a match from straddling two
    // digits, and a miss gives npos, which is odd and so is rejected too.
    if (c.size() == 2 && kFullWidthDigits.find(c) % 2 == 0)
      digit = static_cast<int>(kFullWidthDigits.find(c) / 2);
    if (digit >= 0) {
      if (!in_number) numbers.push_back(0);
      numbers.back() = numbers.back() * 10 + static_cast<std::size_t>(digit);
      // More than three digits gives no numbers at all rather than a large value.
      if (numbers.back() > 999) return {};
      in_number = true;
      continue;
    }
    // 番 counts only straight after a digit: "6番、14番" gives {6, 14}, while a lone 番 falls through
    // to the separator check and empties the result.
    bool ban = c == kBan && in_number;
    in_number = false;
    if (ban) continue;
    if (std::find(std::begin(kSeparators), std::end(kSeparators), c) == std::end(kSeparators))
      return {};
  }
  return numbers;
}

}  // namespace

void note_split_selections(Report& report) {
  std::map<std::string, std::vector<Selection*>> by_selector;
  for (Post& post : report.posts)
    for (Selection& selection : post.selections)
      by_selector[selection.selector].push_back(&selection);
  std::map<const Selection*, std::size_t> post_of;
  for (const Post& post : report.posts)
    for (const Selection& selection : post.selections) post_of[&selection] = post.header.number;
  for (auto& [name, selections] : by_selector) {
    // Only a selector with exactly two selections is considered: one must be counted and the other
    // not.
    if (selections.size() != 2) continue;
    Selection* standing =
        selections[0]->fate == Selection::kCounted ? selections[0] : selections[1];
    Selection* other = standing == selections[0] ? selections[1] : selections[0];
    if (standing->fate != Selection::kCounted || other->fate == Selection::kCounted) continue;
    std::vector<Line> kept = verse_lines(*standing), moved = verse_lines(*other);
    // Together the two parts may hold at most five verses, and share none of them, to be read as
    // one selection.
    if (kept.empty() || moved.empty() || kept.size() + moved.size() > kFive) continue;
    std::set<std::size_t> verses;
    for (const Line& line : kept) verses.insert(line.verse);
    bool apart = std::none_of(moved.begin(), moved.end(),
                              [&](const Line& line) { return verses.contains(line.verse); });
    if (!apart || !together(moved, report.took)) continue;
    Item note{Item::kSplitSelection, standing->start.number, {other->start}};
    note.post = post_of[other];
    for (const Line& line : moved) note.verses.push_back(line.verse);
    // The fix deletes the uncounted selection's start line and joins its verse lines in after the
    // counted selection's start.
    Edit join{Edit::kJoin, Edit::kSenku, moved.front().number, moved.back().number};
    join.after = standing->start.number;
    Edit drop{Edit::kDelete, Edit::kSenku, other->start.number, other->start.number};
    note.fixes.push_back({{drop, join}, {Claim::kCounts, name}});
    standing->items.push_back(std::move(note));
    sort_items(standing->items);
  }
}

void note_verse_numbers(Report& report) {
  // A list mismatch means list positions cannot be trusted, so no number is mapped to a verse.
  for (const Item& note : report.verse_list.notes)
    if (note.kind == Item::kListMismatch) return;
  // The verses as a reader counts them down the posted list: headings are none.
  std::set<std::size_t> headings;
  for (const Item& note : report.verse_list.notes)
    if (note.kind == Item::kGroupHeading) headings.insert(note.verse);
  std::vector<std::size_t> as_read;
  // Headings are skipped when counting: with verse 3 a heading, as_read is 1, 2, 4, 5..., so a
  // written 3 names verse 4.
  for (std::size_t v = 1; v <= report.verses.size(); ++v)
    if (!headings.contains(v)) as_read.push_back(v);
  for (Post& post : report.posts)
    for (Selection& selection : post.selections) {
      if (selection.fate != Selection::kCounted) continue;
      std::vector<Item> notes;
      for (const Item& item : selection.items) {
        if (item.kind != Item::kNotInList || item.quoted.empty()) continue;
        std::vector<std::size_t> numbers = numbers_in(item.quoted.front().text);
        if (numbers.empty() || numbers.size() > kFive) continue;
        Item note{Item::kVerseNumbers, item.line};
        Edit edit{Edit::kReplace, Edit::kSenku, item.line};
        edit.was = item.quoted.front().text;
        for (std::size_t n : numbers) {
          // One number out of range drops the whole line's note, which the size check below then
          // skips.
          if (n < 1 || n > as_read.size()) {
            note.verses.clear();
            break;
          }
          note.verses.push_back(as_read[n - 1]);
          edit.lines.push_back(report.verses[as_read[n - 1] - 1]);
        }
        if (note.verses.size() != numbers.size()) continue;
        note.fixes.push_back({{std::move(edit)}, {Claim::kCounts, selection.selector}});
        notes.push_back(std::move(note));
      }
      // Notes are gathered first because pushing into selection.items while looping over it could
      // invalidate the loop.
      for (Item& note : notes) selection.items.push_back(std::move(note));
      sort_items(selection.items);
    }
}

void note_repeated_posts(Report& report, const std::vector<RepeatedPosts::Repeat>& repeats) {
  auto post = report.posts.begin();
  for (const RepeatedPosts::Repeat& repeat : repeats) {
    // The cursor only moves forward, so a repeat whose line falls before the current post, or that
    // matches no header, is passed over.
    while (post != report.posts.end() && (!post->has_header || post->header.number < repeat.line))
      ++post;
    if (post == report.posts.end() || post->header.number != repeat.line) continue;
    Item note{Item::kRepeatedPost, repeat.line};
    note.post = repeat.of_line;
    // The fix deletes the repeated post from its header line to its last line.
    note.fixes.push_back({{{Edit::kDelete, Edit::kSenku, repeat.line, post->last}},
                          {Claim::kSame}});
    post->notes.push_back(std::move(note));
    sort_items(post->notes);
  }
}

}  // namespace hvn::check
