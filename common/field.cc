#include "common/field.h"

#include <algorithm>
#include <cstring>

namespace hvn {

int compare_text(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  if (common > 0)
    if (int c = std::memcmp(a.data(), b.data(), common)) return c;
  std::string_view rest = a.size() > b.size() ? a.substr(common) : b.substr(common);
  int sign = a.size() > b.size() ? 1 : -1;
  // Most often the rest is a record's padding: eight bytes at a time first.
  if (is_spaces(rest)) return 0;
  for (unsigned char c : rest)
    if (c != ' ') return c > ' ' ? sign : -sign;
  return 0;
}

void replace_pairs(std::span<char> text, std::string_view from, std::string_view to) {
  if (text.size() < 2) return;
  char* last = text.data() + text.size() - 1;  // a pair cannot start here
  // Hops from one first byte to the next: every line of the selection posts passes here.
  for (char* p = text.data(); p < last;) {
    p = static_cast<char*>(std::memchr(p, from[0], static_cast<std::size_t>(last - p)));
    if (p == nullptr) return;
    if (p[1] == from[1]) {
      p[0] = to[0];
      p[1] = to[1];
      p += 2;
    } else {
      ++p;
    }
  }
}

}  // namespace hvn
