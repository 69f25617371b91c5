// The tally files: senku.dat, one record per verse, and sensya.dat, the selectors'
// names. In both the selectors stand oldest post first, whatever the log order.
#include "selection/hvnr200.h"

namespace hvn::hvnr200 {

void Hvnr200::mark_top_scores() {
  WorkArea& w = WORK_AREA;
  for (w.SS1 = 1; w.SS1 <= w.KCNT; ++w.SS1)
    if (SENKU_TABLE[w.SS1].T_SUU > w.MAXTEN) w.MAXTEN = SENKU_TABLE[w.SS1].T_SUU;
  // With no point anywhere MAXTEN stays 0 and every verse is marked.
  for (w.SS1 = 1; w.SS1 <= w.KCNT; ++w.SS1)
    if (SENKU_TABLE[w.SS1].T_SUU == w.MAXTEN) SENKU_TABLE[w.SS1].T_MAXFLG = 1;
}

void Hvnr200::write_tally_files() {
  WorkArea& w = WORK_AREA;
  // senku.dat is written whole here, and flushed once before sensya.dat is begun: a
  // failing disk stops the run with the same report, whichever record it refuses.
  for (w.SS1 = 1; w.SS1 <= w.KCNT; ++w.SS1) {
    build_out_rec(w.SS1);
    OUT_FILE.write(bytes_of(OUT_REC), RecordFile::Flush::kLater);
    stop_unless_done(*this, OUT_FILE, Stop::kWrite, "OUT-FILE WRITE ERROR ");
  }
  OUT_FILE.flush();
  stop_unless_done(*this, OUT_FILE, Stop::kWrite, "OUT-FILE WRITE ERROR ");
  build_nam_rec();
  NAM_FILE.write(bytes_of(NAM_REC));
  stop_unless_done(*this, NAM_FILE, Stop::kWrite, "NAM-FILE WRITE ERROR ");
}

std::size_t Hvnr200::slot_of_position(std::size_t position) const {
  // Descending: the newest post met first took slot 100, so the oldest is the lowest
  // slot in use.
  return ascending() ? position : kSelectorCapacity - WORK_AREA.SENSYA_CNT + position;
}

void Hvnr200::build_out_rec(std::size_t verse) {
  const SenkuEntry& tally = SENKU_TABLE[verse];
  OUT_REC = OutRec();
  OUT_REC.O_KAI_ORG = KAIKU_TABLE[verse].T_TEXT_ORG;
  OUT_REC.O_LNG = KAIKU_TABLE[verse].T_LNG;
  OUT_REC.O_SUU = tally.T_SUU;
  OUT_REC.O_MAXFLG = tally.T_MAXFLG;
  // The slots in use lie side by side, position 1's first: each flag goes straight to its
  // digit, 300 verses of up to 100 flags each.
  std::size_t count = WORK_AREA.SENSYA_CNT;
  const Counter<1>* flag = tally.T_SENFLG.entries.data() + slot_of_position(1) - 1;
  for (std::size_t p = 0; p < count; ++p)
    OUT_REC.O_SENFLG.entries[p].bytes[0] = static_cast<char>('0' + flag[p]);
  WORK_AREA.SS2 = count + 1;  // where the loop over the positions leaves it
}

void Hvnr200::build_nam_rec() {
  NAM_REC = NamRec();  // count "000", every name spaces
  NAM_REC.NAM_CNT = WORK_AREA.SENSYA_CNT;
  for (WORK_AREA.SS2 = 1; WORK_AREA.SS2 <= WORK_AREA.SENSYA_CNT; ++WORK_AREA.SS2)
    NAM_REC.NAM_TABLE[WORK_AREA.SS2].NAM_NAME =
        SENNAME_TABLE[slot_of_position(WORK_AREA.SS2)].T_SENNAME;
}

}  // namespace hvn::hvnr200
