// Any bytes as a post, read as UTF-8 or as Shift-JIS (the first byte says which, and how
// the rest is cut into pieces): the copy the programs read is the same however the post
// is cut, a byte at a time too (where every character takes the long way round the
// tables), keeps its line count, is Shift-JIS throughout and holds no control byte but LF
// (a tab is a space); the problems kept stop at the cap, and the unseen characters are
// told the same however the post is cut. The survey of the post, as it is and through
// PostBytes (UTF-16 with its mark decoded), says the same however it is cut.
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

bool same(const hvn::text::Survey& a, const hvn::text::Survey& b) {
  return a.encoding == b.encoding && a.not_utf8_line == b.not_utf8_line &&
         a.not_shift_jis_line == b.not_shift_jis_line && a.looks_like == b.looks_like &&
         a.blank == b.blank;
}

// The survey of `post` fed in pieces of `piece` bytes, through PostBytes or not; the
// first piece holds the first four bytes (UTF-32's mark begins as UTF-16's), as a file's
// first read does.
hvn::text::Survey surveyed(std::string_view post, std::size_t piece, bool through_post_bytes) {
  hvn::text::Surveyor surveyor;
  hvn::text::PostBytes bytes;
  std::size_t first = piece < 4 ? 4 : piece;
  for (std::size_t i = 0; i < post.size(); i = i == 0 ? first : i + piece) {
    std::string_view part = post.substr(i, i == 0 ? first : piece);
    if (through_post_bytes)
      surveyor.feed(bytes.take(part));
    else
      surveyor.feed(part);
  }
  if (through_post_bytes) surveyor.feed(bytes.finish());
  return surveyor.finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view post(reinterpret_cast<const char*>(data) + 1, size - 1);
  using hvn::text::Encoding;
  Encoding from = data[0] & 1 ? Encoding::kShiftJis : Encoding::kUtf8;
  std::size_t piece = 1 + (data[0] >> 1);

  hvn::text::PostConverter whole(from), cut(from), bytewise(from);
  std::string copy, copy_cut, copy_bytewise;
  whole.feed(post, copy);
  whole.finish(copy);
  for (std::size_t i = 0; i < post.size(); i += piece) cut.feed(post.substr(i, piece), copy_cut);
  cut.finish(copy_cut);
  for (std::size_t i = 0; i < post.size(); ++i) bytewise.feed(post.substr(i, 1), copy_bytewise);
  bytewise.finish(copy_bytewise);

  if (copy != copy_cut || copy != copy_bytewise) std::abort();
  if (whole.problems().total() != bytewise.problems().total()) std::abort();
  for (std::size_t i = 0; i < whole.problems().kept().size(); ++i) {
    const hvn::text::Problem &a = whole.problems().kept()[i], &b = bytewise.problems().kept()[i];
    if (a.line != b.line || a.message != b.message) std::abort();
  }
  if (whole.unseen().messages() != bytewise.unseen().messages()) std::abort();
  for (bool through_post_bytes : {false, true}) {
    hvn::text::Survey at_once = surveyed(post, post.size() + 2, through_post_bytes);
    if (!same(at_once, surveyed(post, piece, through_post_bytes))) std::abort();
    if (!same(at_once, surveyed(post, 1, through_post_bytes))) std::abort();
  }
  if (line_ends(copy) != line_ends(post)) std::abort();
  if (!all_shift_jis(copy)) std::abort();
  const hvn::text::Problems& problems = whole.problems();
  if (problems.kept().size() > hvn::text::kProblemsShown) std::abort();
  if (problems.total() < problems.kept().size()) std::abort();
  if (problems.total() != cut.problems().total()) std::abort();
  if (whole.unseen().messages() != cut.unseen().messages()) std::abort();
  return 0;
}
