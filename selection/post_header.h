// The rule by which HVNR200 finds a post header, alone in a header of plain ASCII so that
// the organiser's tools, built for UTF-8 text, read the posts by the same rule.
#pragma once

#include <string_view>

namespace hvn::hvnr200 {

// True when `line`, as read (before any space is removed), begins with five ASCII digits,
// "/" and five ASCII digits. What follows them does not matter; a space before them does.
inline bool is_post_header(std::string_view line) {
  if (line.size() < 11 || line[5] != '/') return false;
  for (std::size_t i : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10})
    if (line[i] < '0' || line[i] > '9') return false;
  return true;
}

}  // namespace hvn::hvnr200
