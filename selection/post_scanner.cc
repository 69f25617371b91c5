// The selection post scanner: post headers, selection starts and the end marker.
#include <cstring>

#include "common/console.h"
#include "common/program_end.h"
#include "selection/hvnr200.h"
#include "selection/post_header.h"

namespace hvn::hvnr200 {

namespace {

constexpr std::string_view kEndMarker = "以上";
constexpr std::string_view kQuoteMarkers[] = {"＞", "〉", "≫", "》", "｜"};

// A name longer than this does not fit W_SENSYA: the line is no selection start.
constexpr std::size_t kNameMax = 16;

}  // namespace

void Hvnr200::read_selection_line() {
  for (;;) {
    if (!read_or_stop(*this, TXT_FILE, TXT_REC.bytes)) {
      WORK_AREA.END_FLG = "END";
      return;
    }
    ++WORK_AREA.ICNT;
    watch(Watcher::kLineRead);
    normalise_selection_line();
    if (!WI_REC.is_spaces()) break;
  }
  WORK_AREA.MSG_FLG = is_post_header() ? "NEW" : "";
}

void Hvnr200::normalise_selection_line() {
  // The padding of a short line holds nothing to replace or copy, and no 81 40 pair can
  // straddle its start.
  std::span<char> line = std::span(TXT_REC.bytes).first(trimmed_length(TXT_REC));
  replace_pairs(line, CONSTANT_AREA.ZEN_SP, CONSTANT_AREA.HAN_SP2);
  WI_REC = "";
  std::size_t next = 0;
  auto keep_all_but_spaces = [&](std::span<const char> bytes) {
    for (char c : bytes)
      if (c != ' ') WI_REC.bytes[next++] = c;
  };
  // Eight bytes at a time, copied whole when none is a space: most of a line is text.
  std::size_t i = 0;
  for (; i + 8 <= line.size(); i += 8) {
    if (has_byte(eight_bytes(&line[i]), ' ')) {
      keep_all_but_spaces(line.subspan(i, 8));
    } else {
      std::memcpy(&WI_REC.bytes[next], &line[i], 8);
      next += 8;
    }
  }
  keep_all_but_spaces(line.subspan(i));
}

bool Hvnr200::is_post_header() const { return hvnr200::is_post_header(TXT_REC); }

bool Hvnr200::is_end_marker() const { return WI_REC == kEndMarker; }

void Hvnr200::scan_selection_line() {
  if (WORK_AREA.SCNT == 5 && !is_end_marker()) {
    // A sixth line that is no end marker: the selection is over, quietly counted as
    // finished, and the rest of the post is no one's selection.
    show_line(MSG_24);
    WORK_AREA.MSG_NO = 24;
    log_message();
    WORK_AREA.MODE_FLG = "";
    WORK_AREA.SCNT = 0;
    skip_to_post_header();
  }

  if (WORK_AREA.MODE_FLG.is_spaces()) {
    detect_selection_start();
  } else if (is_end_marker()) {
    close_selection();
    // The end-marker line is never a post header, so at least one line is read, and
    // the post header where the skip stops is read past below.
    skip_to_post_header();
  } else if (WORK_AREA.MSG_FLG == "NEW" && WORK_AREA.SCNT > 0) {
    show_line(MSG_24);
    WORK_AREA.MSG_NO = 24;
    log_message();
    close_selection();
  } else {
    // A post header before the first valid selection is a selection line too.
    tally_selection_line();
  }

  if (WORK_AREA.END_FLG != "END") read_selection_line();
}

void Hvnr200::skip_to_post_header() {
  while (WORK_AREA.MSG_FLG != "NEW" && WORK_AREA.END_FLG != "END") read_selection_line();
}

void Hvnr200::detect_selection_start() {
  cut_ku_after_sen();
  std::size_t name_length = find_selection_name();
  if (name_length == 0) return;

  if (starts_with_quote_marker() || name_length > kNameMax) {
    MSG_11.M11_SEQ = WORK_AREA.ICNT;
    MSG_11.M11_TEXT = WI_REC;
    WORK_AREA.MSG_NO = 11;
    log_message();
    show_line(text_of(MSG_11));
    return;
  }

  show_line(WI_REC);
  WORK_AREA.MSG_NO = 10;
  log_message();
  W_SENSYA = WI_REC.view().substr(0, name_length);
  WORK_AREA.MODE_FLG = "SEN";
  register_selector();
  watch(Watcher::kSelectorRegistered);
}

void Hvnr200::cut_ku_after_sen() {
  const char KNJ_SEN1 = CONSTANT_AREA.KNJ_SEN_R.KNJ_SEN1;
  const char KNJ_SEN2 = CONSTANT_AREA.KNJ_SEN_R.KNJ_SEN2;
  std::string_view line = WI_REC;

  // "甲選句" names 甲 as "甲選" does; a "選句" at offset 0 or 1 has no name before it.
  // Hops from one lead byte of 選 to the next, the last "選句" met being the one cut.
  std::size_t ku = 0;
  for (std::size_t p = line.find(KNJ_SEN1, 2); p <= line.size() - 4;
       p = line.find(KNJ_SEN1, p + 1))
    if (line[p + 1] == KNJ_SEN2 && line[p + 2] == CONSTANT_AREA.KNJ_KU_R.KNJ_KU1 &&
        line[p + 3] == CONSTANT_AREA.KNJ_KU_R.KNJ_KU2)
      ku = p + 2;
  if (ku == 0) return;
  WI_REC.bytes[ku] = ' ';
  WI_REC.bytes[ku + 1] = ' ';
}

std::size_t Hvnr200::find_selection_name() const {
  // Bytes, not characters: the pair 91 49 is taken wherever it stands.
  std::size_t text_end = trimmed_length(WI_REC);
  if (text_end < 4) return 0;
  const auto& line = WI_REC.bytes;
  bool sen_last = line[text_end - 2] == CONSTANT_AREA.KNJ_SEN_R.KNJ_SEN1 &&
                  line[text_end - 1] == CONSTANT_AREA.KNJ_SEN_R.KNJ_SEN2;
  return sen_last ? text_end - 2 : 0;
}

bool Hvnr200::starts_with_quote_marker() const {
  if (WI_REC.bytes[0] == '>' || WI_REC.bytes[0] == '|') return true;
  for (std::string_view marker : kQuoteMarkers)
    if (WI_REC.view().substr(0, 2) == marker) return true;
  return false;
}

}  // namespace hvn::hvnr200
