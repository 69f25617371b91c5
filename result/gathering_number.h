// The rule by which HVNR300 reads the gathering number from a typed line, alone in a
// header of plain ASCII, as selection/post_header.h is for the post header: the
// organiser's side, built for UTF-8 text, checks a number by the same rule.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/console_line.h"

namespace hvn::hvnr300 {

// The gathering number a typed line gives (its line end already gone): surrounded by
// ASCII spaces at most, one or more ASCII digits, of which the last three count. 0 for
// any other line, and for a line of kConsoleLineMax bytes, which may have been cut.
inline std::uint32_t gathering_number(std::string_view line) {
  // read_line gives at most kConsoleLineMax bytes: a line of that length may be cut.
  if (line.size() >= kConsoleLineMax) return 0;
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  if (line.empty()) return 0;
  for (char c : line)
    if (c < '0' || c > '9') return 0;
  if (line.size() > 3) line.remove_prefix(line.size() - 3);
  std::uint32_t value = 0;
  for (char c : line) value = value * 10 + static_cast<std::uint32_t>(c - '0');
  return value;
}

}  // namespace hvn::hvnr300
