// Posts copied twice: a board read page by page while a new post pushes the others on
// shows the last post of a page again at the top of the next, and the copy holds it
// twice. The copy is the same post again, line for line; hvn_check names it, and the log
// order is read from the post numbers without it. Plain ASCII, defined here once, for
// the organiser's tools of either character set: it compares bytes only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "selection/post_header.h"

namespace hvn::check {

// Fed the lines of senku.log in the order they stand, as read (without their line ends,
// in the encoding they are in), finds each post that is an earlier one again. A post is a
// post header (HVNR200's rule) and the lines up to the next; the lines before the first
// header are none. Blank lines, and spaces, tabs and CRs at the end of a line, do not
// count. It holds a few numbers a post, never a line.
class RepeatedPosts {
 public:
  struct Repeat {
    std::size_t line = 0;     // the copy's post header
    std::size_t last = 0;     // its last line
    std::size_t of_line = 0;  // the header of the post it repeats
  };

  void line(std::string_view text) {
    ++number_;
    if (hvnr200::is_post_header(text)) {
      end_post(number_ - 1);
      open_ = true;
      header_ = number_;
      hash_ = kOffset;
      lines_ = 0;
    }
    if (!open_) return;
    std::size_t end = text.find_last_not_of(" \t\r");
    if (end == std::string_view::npos) return;  // blank
    for (char c : text.substr(0, end + 1)) add(static_cast<unsigned char>(c));
    add('\n');
    ++lines_;
  }
  // After the last line.
  void finish() { end_post(number_); }

  // The copies, in the order they stand.
  const std::vector<Repeat>& repeats() const { return repeats_; }
  // True when the post headed at line `header` is a copy.
  bool is_repeat(std::size_t header) const {
    for (const Repeat& repeat : repeats_)
      if (repeat.line == header) return true;
    return false;
  }

 private:
  // FNV-1a, 64 bits: two posts of a gathering never meet by chance.
  static constexpr std::uint64_t kOffset = 14695981039346656037u;
  static constexpr std::uint64_t kPrime = 1099511628211u;
  void add(unsigned char byte) { hash_ = (hash_ ^ byte) * kPrime; }

  void end_post(std::size_t last) {
    if (!open_) return;
    open_ = false;
    auto [first, new_post] = seen_.try_emplace({hash_, lines_}, header_);
    if (!new_post) repeats_.push_back({header_, last, first->second});
  }

  std::size_t number_ = 0;
  bool open_ = false;
  std::size_t header_ = 0;
  std::uint64_t hash_ = kOffset;
  std::size_t lines_ = 0;
  std::map<std::pair<std::uint64_t, std::size_t>, std::size_t> seen_;
  std::vector<Repeat> repeats_;
};

}  // namespace hvn::check
