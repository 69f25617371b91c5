// Any bytes as a program's console, with an answer to give after a prompt: what is shown
// is the same however the console comes in pieces (the first byte says how), is UTF-8
// throughout, and lets no control byte through but the line end.
// Built from text/ as it is: its literals are UTF-8, never turned into Shift-JIS.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/conversion.h"

namespace {

// Valid UTF-8 without C0 (but LF), DEL or C1.
bool plain_utf8(std::string_view shown) {
  for (std::size_t i = 0; i < shown.size();) {
    auto b = static_cast<unsigned char>(shown[i]);
    std::size_t length = b < 0x80   ? 1
                         : b < 0xC2 ? 0
                         : b < 0xE0 ? 2
                         : b < 0xF0 ? 3
                         : b < 0xF5 ? 4
                                    : 0;
    if (length == 0 || i + length > shown.size()) return false;
    if (length == 1 && ((b < 0x20 && b != '\n') || b == 0x7F)) return false;
    if (length == 2 && b == 0xC2 && static_cast<unsigned char>(shown[i + 1]) < 0xA0) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(shown[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

std::string shown_in_pieces(std::string_view console, std::size_t piece) {
  hvn::text::ConsoleFilter filter({{"\x83\x4C\x81\x5B: ", "1"}, {"? ", "2"}});  // "キー: "
  std::string shown;
  for (std::size_t i = 0; i < console.size(); i += piece)
    shown += filter.feed(console.substr(i, piece));
  return shown + filter.finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view console(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string whole = shown_in_pieces(console, console.size() + 1);
  if (shown_in_pieces(console, 1 + data[0] % 7) != whole) std::abort();
  if (!plain_utf8(whole)) std::abort();
  return 0;
}
