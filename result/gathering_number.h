// The rule by which HVNR300 reads the gathering number from a typed line, alone in a
// header of plain ASCII so that the organiser's tools check a number by the same rule.
#pragma once

#include <cstdint>
#include <string_view>

namespace hvn::hvnr300 {

// The gathering number a typed line gives (its line end already gone): surrounded by
// ASCII spaces at most, one or more ASCII digits, of which the last three count. 0 for
// any other line, and for a line of kConsoleLineMax bytes, which may have been cut.
std::uint32_t gathering_number(std::string_view line);

}  // namespace hvn::hvnr300
