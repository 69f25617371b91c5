// The programs' own prompts, as the programs show them (Shift-JIS bytes), for hvn_gather
// to find on their console and answer after. Taken from the programs' headers in a file
// of their own compiled for code page 932, never copied: this header is plain ASCII.
#pragma once

#include <string_view>

namespace hvn::gather {

extern const std::string_view kLogOrderPrompt;  // HVNR200's question for the log order
extern const std::string_view kKaisuuPrompt;    // HVNR300's question for the number

}  // namespace hvn::gather
