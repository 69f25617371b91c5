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

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "check/report.h"

namespace hvn::check {

// The lines of a post as written, in UTF-8, taken one at a time as the page reaches them:
// LF, CR LF and a lone CR each end one, as in the programs' copies, whose line n they
// match; a leading byte-order mark is none of the text. It holds a piece of the post and
// the line it is in, never the whole post.
class PostLines {
 public:
  // Appends the next piece of the post to `bytes`; false once the post has ended.
  using More = std::function<bool(std::string& bytes)>;
  explicit PostLines(More more) : more_(std::move(more)) {}
  explicit PostLines(std::string_view whole);  // a post held whole already
  // The next line, without its end, valid until the next call; false after the last.
  bool next(std::string_view& line);

 private:
  bool read_more();

  More more_;
  std::string held_;  // what was read and not yet taken, from `at_`
  std::size_t at_ = 0;
  bool ended_ = false;  // `more_` has given its last piece
  bool started_ = false;
};

struct PageInput {
  unsigned number = 0;  // the gathering's number; 0 when not known
  // False when the posts are the programs' Shift-JIS copies decoded, which mark nothing
  // as replaced.
  bool as_written = true;
};

// Writes the page, UTF-8, in one pass over the report and the posts, each piece (about
// 64 KiB, the last one less) to `out` as soon as it is made: the page is never held whole. False when `out` refused a piece.
bool write_page(const Report& report, const PageInput& input, PostLines& senku, PostLines& kaiku,
                const Out& out);

// The whole page over posts held whole.
std::string render_page(const Report& report, const PageInput& input, std::string_view senku,
                        std::string_view kaiku);

}  // namespace hvn::check
