// What the organiser gives besides the posts, read as leniently as the programs allow:
// the log order that the post numbers of senku.log tell, the gathering number and the
// answers as typed. The programs' own rules (the post header, the gathering number) are
// called from their plain headers. Messages are Japanese, in UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/conversion.h"

namespace hvn::gather {

// A post header as HVNR200 finds it: its number (the first five digits) and its line.
struct PostNumber {
  std::uint32_t number;
  std::size_t line;
};

struct LogOrder {
  int order;
  std::string why;
};

// The post numbers of senku.log as the survey keeps them: every one up to kKept, beyond
// that only what the order needs (how they go, the first two, the last, the first turn),
// so that a log of any length takes the same memory.
class PostNumbers {
 public:
  static constexpr std::size_t kKept = 100000;
  void add(PostNumber header);
  std::size_t count() const { return count_; }
  // Every header, in the order they stand, while count() <= kKept.
  const std::vector<PostNumber>& kept() const { return kept_; }

 private:
  friend LogOrder read_log_order(const PostNumbers& numbers);
  std::size_t count_ = 0;
  std::vector<PostNumber> kept_;
  PostNumber first_{}, second_{}, last_{};
  bool rising_ = true, falling_ = true;  // each number above (below) the one before
  int first_step_ = 0;                   // 1, -1 or 0 from the first to the second
  std::size_t turn_ = 0;                 // headers before the first step unlike it; 0: none
  PostNumber before_turn_{}, at_turn_{};
};

// A survey of a post that also keeps, in `numbers`, each post header's number and line
// in the order they stand, found by HVNR200's rule on the lines as read; none while
// `*quiet` is true (a copy of the survey finished to see the post so far).
text::Surveyor post_header_survey(PostNumbers& numbers, const bool* quiet = nullptr);

// The order of the posts in senku.log read from their numbers: `order` 1 when each number
// is above the one before (the oldest post first), 2 when each is below, 0 when neither or
// with fewer than two headers. `why` says so with the numbers and lines that show it; when
// moving one or two posts would make the others all rise or all fall, it names those.
LogOrder read_log_order(const std::vector<PostNumber>& headers);
// The same for a log of any length: beyond PostNumbers::kKept headers no post is named
// as out of place, and the first turn is said.
LogOrder read_log_order(const PostNumbers& numbers);

// What the organiser typed (UTF-8) with each full-width digit (０ to ９) as its ASCII
// digit and each full-width space as an ASCII space: a Japanese input method may give
// either form for the same keys.
std::string half_width(std::string_view typed);

// The gathering number in what the organiser typed (UTF-8), read more leniently than
// HVNR300 reads its prompt: the one number in it, in half-width or full-width digits,
// whatever text stands around it ("第８回" gives 8), checked by HVNR300's own rule. 0,
// with `why` set, when there is no number, more than one, one outside 1 to 999, or one
// after a sign or anything that looks like one (a hyphen, a dash), spaces between or not.
unsigned gathering_number_in(std::string_view typed, std::string& why);

}  // namespace hvn::gather
