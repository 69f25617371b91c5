// The rule by which HVNR100 finds a dashed line, alone in a header of plain ASCII so that
// the organiser's side (the check report, hvn_gather), whatever its text, takes the same
// lines.
#pragma once

#include <string_view>

namespace hvn::hvnr100 {

// True when `line`, as read, begins with five ASCII hyphens. What follows them does not
// matter; a space before them does: the first such line opens the verse list, the second
// ends the reading.
inline bool is_dashed_line(std::string_view line) { return line.starts_with("-----"); }

}  // namespace hvn::hvnr100
