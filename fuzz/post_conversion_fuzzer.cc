// Any bytes as a post, read as UTF-8 or as Shift-JIS (the first byte says which, and how
// the rest is cut into pieces): the copy the programs read is the same however the post
// is cut, keeps its line count, is Shift-JIS throughout and holds no control byte but LF
// (a tab is a space); the problems kept stop at the cap, and the unseen characters are
// told the same however the post is cut.
// Built from text/ as it is: its literals are UTF-8, never turned into Shift-JIS.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/cp932.h"
#include "text/conversion.h"
#include "text/shift_jis.h"

namespace {

std::size_t line_ends(std::string_view bytes) {
  std::size_t ends = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\r' || (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))) ++ends;
  return ends;
}

// Every byte of `copy` in a Shift-JIS character that code page 932 has, and no control.
bool all_shift_jis(std::string_view copy) {
  for (std::size_t i = 0; i < copy.size(); ++i) {
    auto b = static_cast<unsigned char>(copy[i]);
    if (b < 0x80) {
      if ((b < 0x20 && b != '\n') || b == 0x7F) return false;
    } else if (hvn::text::is_lead_byte(b)) {
      if (i + 1 == copy.size() || hvn::cp932::decode(copy.substr(i, 2)) == hvn::cp932::kNoCharacter)
        return false;
      ++i;
    } else if (b < 0xA1 || b > 0xDF) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view post(reinterpret_cast<const char*>(data) + 1, size - 1);
  using hvn::text::Encoding;
  Encoding from = data[0] & 1 ? Encoding::kShiftJis : Encoding::kUtf8;
  std::size_t piece = 1 + (data[0] >> 1);

  hvn::text::PostConverter whole(from), cut(from);
  std::string copy, copy_cut;
  whole.feed(post, copy);
  whole.finish(copy);
  for (std::size_t i = 0; i < post.size(); i += piece) cut.feed(post.substr(i, piece), copy_cut);
  cut.finish(copy_cut);

  if (copy != copy_cut) std::abort();
  if (line_ends(copy) != line_ends(post)) std::abort();
  if (!all_shift_jis(copy)) std::abort();
  const hvn::text::Problems& problems = whole.problems();
  if (problems.kept().size() > hvn::text::kProblemsShown) std::abort();
  if (problems.total() < problems.kept().size()) std::abort();
  if (problems.total() != cut.problems().total()) std::abort();
  if (whole.unseen().messages() != cut.unseen().messages()) std::abort();
  return 0;
}
