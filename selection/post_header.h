// What HVNR200 reads of the selection posts by rules the organiser's side shares: how it
// finds a post header, and how many selections a post makes. Alone in a header of plain
// ASCII, so that the organiser's side, built for UTF-8 text, reads the posts by them.
#pragma once

#include <cstddef>
#include <string_view>

namespace hvn::hvnr200 {

// A post header: the post's number in five ASCII digits, "/" and five ASCII digits more,
// from the first byte of the line.
inline constexpr std::size_t kPostNumberDigits = 5;                 // each of the two numbers
inline constexpr std::size_t kPostHeaderSlash = kPostNumberDigits;  // the offset of "/"
inline constexpr std::size_t kPostHeaderSize = 2 * kPostNumberDigits + 1;

// True when `line`, as read (before any space is removed), begins with a post header. What
// follows it does not matter; a space before it does.
inline bool is_post_header(std::string_view line) {
  if (line.size() < kPostHeaderSize || line[kPostHeaderSlash] != '/') return false;
  for (std::size_t i = 0; i < kPostHeaderSize; ++i)
    if (i != kPostHeaderSlash && (line[i] < '0' || line[i] > '9')) return false;
  return true;
}

// The valid selections of a post: the fifth ends the selection, and one that ends with
// fewer is short.
inline constexpr std::size_t kSelectionsPerPost = 5;

}  // namespace hvn::hvnr200
