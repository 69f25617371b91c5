// Selection validation and tally: selectors in their slots, a point and a flag for every
// valid selection line.
#include <algorithm>

#include "selection/hvnr200.h"
#include "selection/post_header.h"

namespace hvn::hvnr200 {

namespace {

constexpr std::string_view kSelectorOverflow = "選句者テーブル OVER FLOW";
static_assert(kSelectorOverflow.size() == 24);

}  // namespace

void Hvnr200::register_selector() {
  WorkArea& w = WORK_AREA;
  w.ERR_FLG = "";
  if (ascending()) {
    // At most one slot holds the name; withdrawing it frees the slot this post takes.
    const std::size_t before = w.SENSYA_CNT;
    for (w.SS1 = 1; w.SS1 <= w.SENSYA_CNT; ++w.SS1) check_selector_duplicate(w.SS1);
    if (w.SENSYA_CNT == kSelectorCapacity) selector_overflow();
    ++w.SENSYA_CNT;
    SENNAME_TABLE[w.SENSYA_CNT].T_SENNAME = W_SENSYA;
    tell_line(w.SENSYA_CNT == before ? ScannedLine::kStartReplacing : ScannedLine::kStartTaken,
              w.SENSYA_CNT);
  } else {
    for (w.SS1 = kSelectorCapacity; w.SS1 > kSelectorCapacity - w.SENSYA_CNT && w.ERR_FLG != "ERR";
         --w.SS1)
      check_selector_duplicate(w.SS1);
    if (w.ERR_FLG == "ERR") {
      // His newer post stands already: this one opens no selection.
      tell_line(ScannedLine::kRepostRefused);
      w.MODE_FLG = "";
      return;
    }
    if (w.SENSYA_CNT == kSelectorCapacity) selector_overflow();
    ++w.SENSYA_CNT;
    w.SENSYA_CNT2 = kSelectorCapacity + 1 - w.SENSYA_CNT;
    SENNAME_TABLE[w.SENSYA_CNT2].T_SENNAME = W_SENSYA;
    tell_line(ScannedLine::kStartTaken, w.SENSYA_CNT2);
  }
  w.SCNT = 0;
}

void Hvnr200::check_selector_duplicate(std::size_t slot) {
  if (W_SENSYA != SENNAME_TABLE[slot].T_SENNAME) return;
  count_error();
  if (ascending()) {
    report(12);
    withdraw_selector(slot);
  } else {
    report(13);
    WORK_AREA.ERR_FLG = "ERR";
  }
}

void Hvnr200::withdraw_selector(std::size_t slot) {
  WorkArea& w = WORK_AREA;
  for (w.SS2 = 1; w.SS2 <= w.KCNT; ++w.SS2) {
    SenkuEntry& verse = SENKU_TABLE[w.SS2];
    if (verse.T_SENFLG[slot] == 1) {
      --verse.T_SUU;
      --w.SENKU_CNT;
    }
    // The later slots' flags move down by one, for each of up to 300 verses.
    auto& flags = verse.T_SENFLG.entries;
    std::copy(flags.begin() + slot, flags.begin() + w.SENSYA_CNT, flags.begin() + slot - 1);
    verse.T_SENFLG[w.SENSYA_CNT] = 0;
  }
  for (w.SS3 = slot; w.SS3 < w.SENSYA_CNT; ++w.SS3)
    SENNAME_TABLE[w.SS3] = SENNAME_TABLE[w.SS3 + 1];
  SENNAME_TABLE[w.SENSYA_CNT].T_SENNAME = "";
  --w.SENSYA_CNT;
}

void Hvnr200::close_selection() {
  if (WORK_AREA.SCNT != kSelectionsPerPost) {
    // The valid selections made stand; the shortfall is only reported.
    report(23);
    count_error();
  }
  WORK_AREA.MODE_FLG = "";
  WORK_AREA.SCNT = 0;
}

void Hvnr200::tally_selection_line() {
  WorkArea& w = WORK_AREA;
  MSG_20.M20_TEXT = WI_REC;
  report(20);

  w.SEN_FLG = "";
  if (std::size_t verse = find_verse(WI_REC)) {
    w.SEN_FLG = "GET";
    w.KU_NO = verse;
  }
  if (w.SEN_FLG != "GET") {
    tell_line(ScannedLine::kNoVerse);
    report(22);
    count_error();
    return;
  }

  std::size_t slot = ascending() ? w.SENSYA_CNT : w.SENSYA_CNT2;
  SenkuEntry& verse = SENKU_TABLE[w.KU_NO];
  if (verse.T_SENFLG[slot] == 0) {
    verse.T_SENFLG[slot] = 1;
    ++verse.T_SUU;
    ++w.SCNT;
    ++w.SENKU_CNT;
    tell_line(ScannedLine::kCounted, w.KU_NO);
  } else {
    tell_line(ScannedLine::kChosenTwice, w.KU_NO);
    report(21);
    count_error();
  }
}

std::size_t Hvnr200::find_verse(const Text<78>& line) const {
  // Equal when the verse's 56 bytes match and the rest of the line is blank: a line with
  // more is no verse, and for the others the 56 bytes alone decide, in the index's order.
  if (!is_spaces(line.view().substr(sizeof(KaikuEntry::T_TEXT_CMP)))) return 0;
  // The lowest-numbered verse of the line's text is the first of that text in the index.
  const char* text = line.bytes.data();
  auto last = verses_by_text.begin() + WORK_AREA.KCNT;
  auto found = std::lower_bound(verses_by_text.begin(), last, text,
                                [this](std::uint16_t verse, const char* t) {
                                  return compare_verse_text(verse, t) < 0;
                                });
  if (found != last && compare_verse_text(*found, text) == 0) return *found;
  return 0;
}

void Hvnr200::selector_overflow() { stop({Stop::kOverflow, kSelectorOverflow}); }

}  // namespace hvn::hvnr200
