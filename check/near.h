// The verse a line probably means when it names none: the same verse once variant forms
// are folded and a leading mark or number is left out, or, for a verse of eight
// characters or more, one within two characters of the line. A guess for the organiser,
// never a match: the tally compares bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/folding.h"
#include "check/report.h"

namespace hvn::check {

struct Near {
  std::size_t verse = 0;  // 0 when no verse is near
  std::vector<Difference> differences = {};
};

class VerseMatcher {
 public:
  // Adds the next verse by its comparison text (no spaces): verse n is the n-th added.
  void add(std::string_view comparison_text);
  // The verse nearest to `line` (normalised: no spaces), the lowest-numbered of equals.
  // Each verse costs a comparison of lengths, and those of a near length a few steps per
  // character: a line costs at most the verse table's size in such steps.
  Near nearest(std::string_view line) const;

 private:
  // The verse nearest to `codes` (folded, marks left out), 0 when none is near.
  std::size_t closest(const std::vector<Code>& codes) const;

  struct Verse {
    std::string text;
    std::vector<Code> codes;
  };
  std::vector<Verse> verses_;
};

// Where a remark in brackets at the end of `codes` begins (（特選）, 【秀】, (笑)): the
// opener that pairs with the last character; the size of `codes` when there is none.
std::size_t remark_start(const std::vector<Code>& codes);

// Where the verse begins in `units`: after any leading marks (◎ ○ ☆ ・ ...), circled
// numbers and numbers with their sign (1. （２） 3、), never leaving nothing.
std::size_t leading_marks(const std::vector<Unit>& units);

// The differences between `line` and `verse` (folded units), run by run, along one
// alignment of fewest changes.
std::vector<Difference> differences(const std::vector<Unit>& line, const std::vector<Unit>& verse);

}  // namespace hvn::check
