// The check report as a page, check.html, beside the text report: the same Report, the
// same words (render.h), shown over the posts as the organiser wrote them. One UTF-8 file
// with its style inside, no script and nothing fetched: it opens from the gathering
// folder in any browser, prints, and fits a phone.
//
// Every character of a post reaches the page as text: escaped, never markup, never an
// attribute; a control character as its picture (␉, ␀), a character that shows nothing or
// turns the text (U+200B, U+202E) as its code ⟨U+202E⟩; a character the programs' copy
// does not hold as it is (〓 for an emoji, a space for U+00A0) is marked.
#pragma once

#include <string>
#include <string_view>

#include "check/report.h"

namespace hvn::check {

struct PageInput {
  unsigned number = 0;  // the gathering's number; 0 when not known
  // The posts as written, in UTF-8 (LF, CR LF or a lone CR end a line, as in the
  // programs' copies, whose line n they match); `as_written` false when they are the
  // programs' Shift-JIS copies decoded, which mark nothing as replaced.
  std::string_view senku = {}, kaiku = {};
  bool as_written = true;
};

// The whole page, UTF-8. Written in one pass over the posts and the report.
std::string render_page(const Report& report, const PageInput& input);

}  // namespace hvn::check
