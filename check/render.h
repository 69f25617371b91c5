// The check report's words, shared by its two renderers: the text report (render.cc) and
// the page (page.cc) say each finding, mark and figure the same way. Shift-JIS.
#pragma once

#include <string>
#include <string_view>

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

// ★ an error or warning HVNR200 counts, ☆ one of a post that no longer counts, ※ a note.
std::string_view mark(const Item& item, const Selection* selection);

// The figures of the report's summary.
struct Summary {
  int without_selection = 0;  // posts
  int not_counted = 0;        // selections withdrawn or refused
  int errors = 0;             // ★
  int withdrawn_errors = 0;   // ☆
  bool reposts = false;       // a re-post among the errors
};
Summary summary(const Report& report);

}  // namespace hvn::check
