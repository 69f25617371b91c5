// How long a console line the programs take, alone in a header of plain ASCII: the
// organiser's side, built for UTF-8 text, checks a typed answer against it as well.
#pragma once

#include <cstddef>

namespace hvn {

// The longest console line a program takes: the rest of a longer one is skipped.
inline constexpr std::size_t kConsoleLineMax = 256;

}  // namespace hvn
