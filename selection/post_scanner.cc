// The selection post scanner: post headers, selection starts and the end marker.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "selection/hvnr200.h"
#include "selection/post_header.h"

namespace hvn::hvnr200 {

namespace {

constexpr std::string_view kEndMarker = "以上";
constexpr std::string_view kQuoteMarkers[] = {"＞", "〉", "≫", "》", "｜"};

// What normalising leaves out, stated once for one byte and for sixteen: a space, and
// either byte of a full-width space (`pair`) wherever it starts. `is(k, byte)` tells
// whether the byte k places after the one judged (k from -1 to 1) is `byte`: a bool for
// one byte, a mask for sixteen side by side.
template <class Is>
[[gnu::always_inline]] inline auto left_out_where(Is is, const std::array<char, 2>& pair) {
  return is(0, ' ') | (is(0, pair[0]) & is(1, pair[1])) | (is(-1, pair[0]) & is(0, pair[1]));
}

// Which of the sixteen bytes at `p` normalising leaves out, as a mask. Reads p[-1] to
// p[16], so that blocks taken in either direction agree.
std::uint32_t left_out(const char* p, const std::array<char, 2>& pair) {
#if defined(__SSE2__)
  auto is = [p](int k, char byte) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    int equal = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte)));
    return static_cast<std::uint32_t>(equal);
  };
  return left_out_where(is, pair);
#else
  std::uint32_t mask = 0;
  for (int j = 0; j < 16; ++j) {
    auto is = [p, j](int k, char byte) { return p[j + k] == byte; };
    mask |= static_cast<std::uint32_t>(left_out_where(is, pair)) << j;
  }
  return mask;
#endif
}

// Whether normalising keeps byte `j` of `text`, a line without its trailing spaces.
[[gnu::always_inline]] inline bool kept(std::string_view text, std::size_t j,
                                        const std::array<char, 2>& pair) {
  // Before and after the text everything is a space.
  return !left_out_where(
      [&](int k, char byte) {
        std::size_t at = j + static_cast<std::size_t>(k);
        return at < text.size() ? text[at] == byte : byte == ' ';
      },
      pair);
}

// A line with a space before it and room after it for the sixteen bytes taken at a time:
// outside the record everything is a space.
struct Padded {
  std::array<char, 1 + 96> bytes;
  explicit Padded(std::string_view line) {
    bytes[0] = ' ';
    std::memcpy(bytes.data() + 1, line.data(), line.size());
    std::memset(bytes.data() + 1 + line.size(), ' ', bytes.size() - 1 - line.size());
  }
  const char* text() const { return bytes.data() + 1; }
};

}  // namespace

void Hvnr200::read_selection_line(Chatter chatter) {
  for (bool read = false;; read = true) {
    std::optional<std::string_view> line = read_line_or_stop(*this, TXT_FILE, TXT_REC.bytes);
    if (!line) {
      // The lines read on the way were blank or chatter, and leave WI_REC blank.
      if (read) WI_REC = "";
      WORK_AREA.END_FLG = "END";
      return;
    }
    ++WORK_AREA.ICNT;
    tell_read(*line);
    glanced = glance(*line);
    if (glanced.blank) continue;
    mark_line(*line);
    // Outside a selection only a start is looked into: any other line is chatter, left
    // blank in WI_REC.
    if (WORK_AREA.MODE_FLG == "SEN" || glanced.may_start) {
      TXT_REC = *line;
      normalise_selection_line();
      return;
    }
    if (chatter == Chatter::kReturn) {
      WI_REC = "";
      return;
    }
    // Chatter, as most lines are: told so by the step that decides it, and passed over.
    detect_selection_start();
  }
}

void Hvnr200::mark_line(std::string_view as_read) {
  line_number = TXT_FILE.records_read();
  if (is_post_header(as_read)) {
    WORK_AREA.MSG_FLG = "NEW";
  } else {
    WORK_AREA.MSG_FLG = "";
  }
}

Glance Hvnr200::glance(std::string_view as_read) const {
  const std::array<char, 2>& pair = CONSTANT_AREA.ZEN_SP.bytes;
  const auto& ku = CONSTANT_AREA.KNJ_KU_R;
  const std::string_view text(as_read.data(), trimmed_length(as_read));
  const std::size_t n = text.size();
  // Most lines end in two bytes kept that are no 句: those alone tell.
  if (n >= 2 && kept(text, n - 1, pair) && kept(text, n - 2, pair) &&
      !(text[n - 2] == ku.KNJ_KU1 && text[n - 1] == ku.KNJ_KU2))
    return {.may_start = may_end_as_start({text.data() + n - 2, 2})};
  return glance_back(text);
}

Glance Hvnr200::glance_back(std::string_view text) const {
  // Sixteen bytes at a time from the end, as normalise takes them from the start.
  const std::array<char, 2>& pair = CONSTANT_AREA.ZEN_SP.bytes;
  const auto& ku = CONSTANT_AREA.KNJ_KU_R;
  const Padded in(text);
  std::size_t i = text.size();
  std::uint32_t keep = 0;  // of the bytes from i on, those kept and not yet taken
  std::array<char, 6> end;
  std::size_t kept = 0;
  auto keep_up_to = [&](std::size_t wanted) {
    while (kept < wanted) {
      while (keep == 0 && i > 0) {
        std::size_t from = i >= 16 ? i - 16 : 0;
        keep = ~left_out(in.text() + from, pair) & ((1u << (i - from)) - 1);
        i = from;
      }
      if (keep == 0) break;
      int last = std::bit_width(keep) - 1;
      keep &= ~(1u << last);
      end[end.size() - ++kept] = text[i + static_cast<std::size_t>(last)];
    }
    return std::string_view(end.data() + end.size() - kept, kept);
  };
  std::string_view last = keep_up_to(2);
  // A start ends in 選, or in 句 after a 選: the last two bytes rule most lines out.
  if (last.size() == 2 && last[0] == ku.KNJ_KU1 && last[1] == ku.KNJ_KU2) last = keep_up_to(6);
  return {.blank = last.empty(), .may_start = may_end_as_start(last)};
}

void Hvnr200::normalise_selection_line() { normalise(TXT_REC, WI_REC); }

void Hvnr200::normalise(const Text<78>& as_read, Text<78>& line) const {
  // Sixteen bytes at a time: each run of bytes kept goes over in one 16-byte move, which
  // may read and write past the run; both copies have the room for it. The padding of a
  // short line is never looked at, and past the record everything is a space.
  const std::size_t length = trimmed_length(as_read);
  const Padded in({as_read.bytes.data(), length});
  std::array<char, 96> out;
  out.fill(' ');
  std::size_t next = 0;
  for (std::size_t i = 0; i < length; i += 16) {
    std::uint32_t kept = ~left_out(in.text() + i, CONSTANT_AREA.ZEN_SP.bytes) & 0xFFFF;
    while (kept != 0) {
      int start = std::countr_zero(kept);
      int run = std::countr_one(kept >> start);
      std::memcpy(&out[next], in.text() + i + static_cast<std::size_t>(start), 16);
      next += static_cast<std::size_t>(run);
      kept &= ~0u << (start + run);
    }
  }
  // What the last move put past the text is within 16 bytes of its end.
  std::memset(&out[next], ' ', 16);
  std::memcpy(line.bytes.data(), out.data(), line.bytes.size());
}

bool Hvnr200::is_end_marker() const { return is_end_marker(WI_REC); }

bool Hvnr200::is_end_marker(const Text<78>& line) const { return line == kEndMarker; }

void Hvnr200::scan_selection_line() {
  if (WORK_AREA.SCNT == kSelectionsPerPost && !is_end_marker()) {
    // A sixth line that is no end marker: the selection is over, quietly counted as
    // finished, and the rest of the post is no one's selection.
    fifth_ended_at = line_number;
    report(24);
    WORK_AREA.MODE_FLG = "";
    WORK_AREA.SCNT = 0;
    if (WORK_AREA.MSG_FLG != "NEW") tell_line(ScannedLine::kPassedAfterFifth);
    skip_to_post_header(ScannedLine::kPassedAfterFifth);
  }

  if (WORK_AREA.MODE_FLG.is_spaces()) {
    detect_selection_start();
  } else if (is_end_marker()) {
    tell_line(ScannedLine::kEndMarker, WORK_AREA.SCNT);
    close_selection();
    // The end-marker line is never a post header, so at least one line is read, and
    // the post header where the skip stops is read past below.
    skip_to_post_header(ScannedLine::kPassedAfterEndMarker);
    if (WORK_AREA.MSG_FLG == "NEW") tell_line(ScannedLine::kSkippedTo);
  } else if (WORK_AREA.MSG_FLG == "NEW" && WORK_AREA.SCNT > 0) {
    tell_line(ScannedLine::kClosesSelection, WORK_AREA.SCNT);
    report(24);
    close_selection();
  } else {
    // A post header before the first valid selection is a selection line too.
    tally_selection_line();
  }

  if (WORK_AREA.END_FLG != "END") read_selection_line(Chatter::kPass);
}

void Hvnr200::skip_to_post_header(ScannedLine::Fate why) {
  while (WORK_AREA.MSG_FLG != "NEW" && WORK_AREA.END_FLG != "END") {
    read_selection_line(Chatter::kReturn);
    if (WORK_AREA.MSG_FLG != "NEW" && WORK_AREA.END_FLG != "END") tell_line(why);
  }
}

void Hvnr200::detect_selection_start() {
  SelectionStart start = glanced.may_start ? examine_start(WI_REC) : SelectionStart{};
  switch (start.outcome) {
    case SelectionStart::kNone: tell_line(ScannedLine::kChatter); return;
    case SelectionStart::kNameTooShort: tell_line(ScannedLine::kRefusedNameTooShort); return;
    case SelectionStart::kQuoted:
    case SelectionStart::kNameTooLong:
      tell_line(start.outcome == SelectionStart::kQuoted ? ScannedLine::kRefusedQuoted
                                                         : ScannedLine::kRefusedNameTooLong);
      MSG_11.M11_SEQ = WORK_AREA.ICNT;
      MSG_11.M11_TEXT = WI_REC;
      report(11);
      return;
    case SelectionStart::kTaken:
      break;
  }
  W_SENSYA = WI_REC.view().substr(0, start.name_length);
  report(10);
  WORK_AREA.MODE_FLG = "SEN";
  register_selector();
}

SelectionStart Hvnr200::examine_start(Text<78>& line) const {
  const char KNJ_SEN1 = CONSTANT_AREA.KNJ_SEN_R.KNJ_SEN1;
  const char KNJ_SEN2 = CONSTANT_AREA.KNJ_SEN_R.KNJ_SEN2;
  // A line that could not end in 選 once cut is left uncut. Most lines are such.
  std::size_t end = trimmed_length(line);
  std::size_t last = std::min<std::size_t>(end, 6);
  if (!may_end_as_start({line.bytes.data() + end - last, last})) return {};
  cut_ku_after_sen(line);
  // Bytes, not characters: the pair 91 49 is taken wherever it stands.
  std::size_t text_end = trimmed_length(line);
  if (text_end < 2 || line.bytes[text_end - 2] != KNJ_SEN1 || line.bytes[text_end - 1] != KNJ_SEN2)
    return {};
  std::size_t name_length = text_end - 2;
  if (name_length < 2) return {SelectionStart::kNameTooShort, name_length};
  // The quote mark is tested first: a quoted start is refused whatever its name.
  if (starts_with_quote_marker(line)) return {SelectionStart::kQuoted, name_length};
  // A name that does not fit W_SENSYA makes no selection start.
  if (name_length > sizeof(W_SENSYA)) return {SelectionStart::kNameTooLong, name_length};
  return {SelectionStart::kTaken, name_length};
}

bool Hvnr200::may_end_as_start(std::string_view end) const {
  // The cut blanks the 句 that ends the text, or one before its end, which leaves the
  // end as it was: so only these end in 選 once cut.
  const std::size_t n = end.size();
  const auto& sen = CONSTANT_AREA.KNJ_SEN_R;
  auto sen_at = [&](std::size_t p) { return end[p] == sen.KNJ_SEN1 && end[p + 1] == sen.KNJ_SEN2; };
  return (n >= 2 && sen_at(n - 2)) ||
         (n >= 6 && sen_at(n - 4) && end[n - 2] == CONSTANT_AREA.KNJ_KU_R.KNJ_KU1 &&
          end[n - 1] == CONSTANT_AREA.KNJ_KU_R.KNJ_KU2);
}

void Hvnr200::cut_ku_after_sen(Text<78>& line) const {
  const char KNJ_SEN1 = CONSTANT_AREA.KNJ_SEN_R.KNJ_SEN1;
  const char KNJ_SEN2 = CONSTANT_AREA.KNJ_SEN_R.KNJ_SEN2;
  // No byte of "選句" is a space: it lies within the text, never in the padding.
  std::string_view text(line.bytes.data(), trimmed_length(line));

  // "甲選句" names 甲 as "甲選" does; a "選句" at offset 0 or 1 has no name before it.
  // Hops from one lead byte of 選 to the next, the last "選句" met being the one cut.
  std::size_t ku = 0;
  for (std::size_t p = text.find(KNJ_SEN1, 2); p != std::string_view::npos && p + 4 <= text.size();
       p = text.find(KNJ_SEN1, p + 1))
    if (text[p + 1] == KNJ_SEN2 && text[p + 2] == CONSTANT_AREA.KNJ_KU_R.KNJ_KU1 &&
        text[p + 3] == CONSTANT_AREA.KNJ_KU_R.KNJ_KU2)
      ku = p + 2;
  if (ku == 0) return;
  line.bytes[ku] = ' ';
  line.bytes[ku + 1] = ' ';
}

bool Hvnr200::starts_with_quote_marker(const Text<78>& line) const {
  if (line.bytes[0] == '>' || line.bytes[0] == '|') return true;
  for (std::string_view marker : kQuoteMarkers)
    if (line.view().substr(0, 2) == marker) return true;
  return false;
}

}  // namespace hvn::hvnr200
