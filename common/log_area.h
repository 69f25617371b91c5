// LOG_AREA, the 77-byte block through which a program talks to the run log library
// HVNL01. The caller owns it; the library reads it and sets LOG_STATUS in place.
#pragma once

#include <string_view>

#include "common/field.h"

namespace hvn {

struct LogArea {
  Text<5> LOG_MODE;    // one of the modes below; any other value is a wrong mode
  Text<8> LOG_MSG1;    // the calling program's id
  Text<62> LOG_MSG2;   // the message text of a "WRITE"
  Text<2> LOG_STATUS;  // "OK" or "NG", set by the library
};
static_assert(sizeof(LogArea) == 77);

inline constexpr std::string_view kLogOpenNew = "OPENO";  // created, or emptied
inline constexpr std::string_view kLogOpenAppend = "OPEN ";
inline constexpr std::string_view kLogWrite = "WRITE";
inline constexpr std::string_view kLogClose = "CLOSE";

}  // namespace hvn
