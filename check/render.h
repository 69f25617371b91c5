// The check report's words, shared by its two renderers: the text report (render.cc) and
// the page (page.cc) say each finding, fix, mark, figure and what became of each line the
// same way, from these functions alone. Shift-JIS.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/report.h"

namespace hvn::check {

// Text as the program holds it, cut at a field's width perhaps inside a character: shown
// whole, a byte left of a cut character as 〓.
std::string shown_whole(std::string_view text);

// "  8番 夕立や　軒に並んだ　自転車屋": verse `verse` of the tally, numbered.
std::string verse_label(std::size_t verse, const Report& report);

// What the report says of `item` (any kind but kChosen), after its mark. `selection` is
// the selection it belongs to, if any; `post` its post, none in the verse list's section.
std::string finding(const Item& item, const Selection* selection, const Post* post,
                    const Report& report);

// "→直し：22行を「…」にすると、「小町」の 2 句が数えられます（いまは 1 句）": a fix
// tried, and what it does.
std::string fix_words(const Fix& fix);

// ★ an error or warning HVNR200 counts, ☆ one of a post that no longer counts, ※ a note.
std::string_view mark(const Item& item, const Selection* selection);

// "◎集計　選句者 風太", "×無効　選句者 風太": a selection start and its fate.
std::string selection_head(const Selection& selection);

// What the scan made of a line of senku.log, in a word or two: `took`; a selection start
// `start`; a selection line's own item `tallied` in `selection`.
std::string line_words(Took took, const Selection* start, const Item* tallied,
                       const Selection* selection, const Report& report);

// What HVNR100 made of a line of kaiku.log: `fate`, verse `verse` of kVerse; a line it
// never read (past the closing dashed line) when `read` is false.
std::string list_line_words(hvnr100::ListLine::Fate fate, std::size_t verse, bool read);

// The figures of the report's summary.
struct Summary {
  int without_selection = 0;  // posts
  int not_counted = 0;        // selections withdrawn or refused
  int errors = 0;             // ★
  int withdrawn_errors = 0;   // ☆
  bool reposts = false;       // a re-post among the errors
};
Summary summary(const Report& report);

// The summary's lines after the figures: what every fix together would make of the
// tally, where the posts with them made are, fixes not tried, and the characters without
// a Shift-JIS form in lines no selection reads. None when there is nothing to say.
std::vector<std::string> closing_lines(const Report& report);

// The names under which hvn_gather publishes the posts with every fix shown made.
inline constexpr std::string_view kSenkuWithFixes = "senku.直し案.log";
inline constexpr std::string_view kKaikuWithFixes = "kaiku.直し案.log";

}  // namespace hvn::check
