// Any text as the selection posts, and as the verse list too, through the check report
// in both log orders, on a small fixed verse file: the report must come whole (the
// analyses never stop on these files), render, and hold the tally: each counted
// selection's verses add up to the points of the verses and to the selections counted.
// Every note is about a line that was read and names verses that exist, every fix shown
// edits lines that are there and did what it claims in its trial, and no line of the
// report ends inside a character, whatever bytes the posts hold.
#include <cstdlib>

#include "check/hvn_check.h"
#include "text/shift_jis.h"
#include "fuzz/fuzz_driver.h"
#include "fuzz/verse_file.h"

namespace {

using hvn::check::Item;

// A note's line and the verse it names, within what was read.
void check_note(const Item& item, std::size_t lines, std::size_t verses) {
  if (item.line > lines) std::abort();
  for (const hvn::check::Line& quoted : item.quoted)
    if (quoted.number > lines || quoted.verse > verses) std::abort();
  bool names_a_verse = item.kind == Item::kNear || item.kind == Item::kNotRead;
  if (names_a_verse && (item.verse == 0 || item.verse > verses)) std::abort();
  if (item.kind == Item::kNear && item.differences.empty()) std::abort();
  if (item.kind >= Item::kNotAHeader && item.counted()) std::abort();
  if (item.fixes.size() > 1) std::abort();  // only the one tried and kept
}

// A fix shown: its edits within the lines of its file, a gain where it claims one.
void check_fix(const hvn::check::Fix& fix, std::size_t senku_lines, std::size_t kaiku_lines) {
  using hvn::check::Claim;
  using hvn::check::Edit;
  for (const Edit& edit : fix.edits) {
    std::size_t lines = edit.file == Edit::kSenku ? senku_lines : kaiku_lines;
    std::size_t last = edit.kind == Edit::kInsert ? lines + 1 : lines;
    if (edit.line < 1 || edit.line > last || edit.last > lines || edit.after > lines) std::abort();
  }
  if (fix.claim.kind == Claim::kCounts && fix.outcome.verses <= fix.outcome.before) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hvn::fuzz::make_gathering_folder();
  hvn::fuzz::put("../data/kaiku.dat", hvn::fuzz::small_verse_file());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using hvn::check::Selection;
  hvn::fuzz::put("../senku.log", hvn::fuzz::bytes_of_input(data, size));
  hvn::fuzz::put("../kaiku.log", hvn::fuzz::bytes_of_input(data, size));
  for (char order : {'1', '2'}) {
    hvn::check::Report report;
    hvn::check::check_posts(hvn::fuzz::working_folder(), order, report);
    // Only a 101st selector stops the analysis of these posts.
    if (!report.stopped.empty()) {
      if (report.stopped.front().kind != hvn::Stop::kOverflow) std::abort();
      continue;
    }
    std::vector<std::size_t> points(report.points.size());
    std::size_t counted_selectors = 0;
    for (const hvn::check::Post& post : report.posts)
      for (const Selection& selection : post.selections) {
        if (selection.fate != Selection::kCounted) continue;
        ++counted_selectors;
        for (const Item& item : selection.items)
          if (item.kind == Item::kChosen) ++points.at(item.verse - 1);
      }
    std::size_t total = 0;
    for (std::size_t v = 0; v < points.size(); ++v) {
      if (points[v] != report.points[v]) std::abort();
      total += points[v];
    }
    if (total != report.selections || counted_selectors != report.selectors) std::abort();
    std::size_t verses = report.verses.size();
    for (const hvn::check::Post& post : report.posts) {
      for (const Item& note : post.notes) check_note(note, report.lines, verses);
      for (const Selection& selection : post.selections)
        for (const Item& item : selection.items) check_note(item, report.lines, verses);
    }
    for (const Item& note : report.verse_list.notes)
      check_note(note, report.verse_list.lines, report.verse_list.verses);
    hvn::check::for_each_item(report,
                              [&](const Item& item, const Selection*, const hvn::check::Post*) {
                                for (const hvn::check::Fix& fix : item.fixes)
                                  check_fix(fix, report.lines, report.verse_list.lines);
                              });
    if (!report.trials_failed.empty()) std::abort();
    std::vector<std::string> lines = hvn::check::render(report);
    if (lines.size() < 3) std::abort();
    for (const std::string& line : lines) {
      std::size_t whole = 0;
      hvn::text::for_each_char(line, [&](std::string_view c) { whole += c.size(); });
      if (whole != line.size()) std::abort();
    }
  }
  return 0;
}
