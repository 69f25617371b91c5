#include "result/gathering_number.h"

#include "common/environment.h"

namespace hvn::hvnr300 {

std::uint32_t gathering_number(std::string_view line) {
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
