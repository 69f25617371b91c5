// What hvn_gather takes from the programs' own headers, in a file of their own compiled
// for code page 932, never copied (this header is plain ASCII): their prompts, as they
// show them (Shift-JIS bytes), to find on their console and answer after; and what
// HVNR200's tally holds, read by its own record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hvn::gather {

extern const std::string_view kLogOrderPrompt;  // HVNR200's question for the log order
extern const std::string_view kKaisuuPrompt;    // HVNR300's question for the number

// The verses of HVNR200's tally (the bytes of senku.dat, read by its verse record), and
// the points counted for them in all.
struct TallyCount {
  std::size_t verses = 0;
  std::uint64_t points = 0;
};
TallyCount count_tally(std::string_view senku_dat);

}  // namespace hvn::gather
