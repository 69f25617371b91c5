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
  for (unsigned char c : rest)
    if (c != ' ') return c > ' ' ? sign : -sign;
  return 0;
}

std::size_t trimmed_length(std::string_view text) {
  std::size_t n = text.size();
  // Eight bytes at a time: most of a record is its padding. The last byte that is no
  // space is the highest non-zero byte of the word xor spaces.
  for (; n >= 8; n -= 8)
    if (std::uint64_t other = eight_bytes(text.data() + n - 8) ^ kEightSpaces)
      return n - static_cast<std::size_t>(std::countl_zero(other)) / 8;
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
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
