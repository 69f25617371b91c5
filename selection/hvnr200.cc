#include "selection/hvnr200.h"

#include <algorithm>
#include <numeric>


namespace hvn::hvnr200 {

void Hvnr200::run() {
  start_up();
  open_files();
  load_verse_table();
  scan_posts();
  mark_top_scores();
  write_tally_files();
  terminate_run();
}

void Hvnr200::start_up() {
  show_line(MSG_01);
  ask_log_order();
  log_or_stop(*this, kLogOpenNew);
  report(1);
}

void Hvnr200::ask_log_order() {
  while (WORK_AREA.ACC_SORT != "1" && WORK_AREA.ACC_SORT != "2") {
    show(kLogOrderPrompt);
    if (!accept(WORK_AREA.ACC_SORT.bytes)) {
      end_line();  // the prompt is left without the answer's line end
      stop({Stop::kInputEnded});
    }
  }
}

void Hvnr200::open_files() {
  TXT_FILE.open_input(*env);
  stop_unless_done(*this, TXT_FILE, Stop::kOpen, "TXT-FILE OPEN ERROR ");
  KAI_FILE.open_input(*env);
  stop_unless_done(*this, KAI_FILE, Stop::kOpen, "KAI-FILE OPEN ERROR ");
  OUT_FILE.open_output(*env);
  stop_unless_done(*this, OUT_FILE, Stop::kOpen, "OUT-FILE OPEN ERROR ");
  NAM_FILE.open_output(*env);
  stop_unless_done(*this, NAM_FILE, Stop::kOpen, "NAM-FILE OPEN ERROR ");
}

void Hvnr200::load_verse_table() {
  while (WORK_AREA.END_FLG != "KAI") {
    if (KAI_FILE.read(bytes_of(KAI_REC)) == RecordFile::Read::kEnd) {
      WORK_AREA.END_FLG = "KAI";
      continue;
    }
    // A text of its own, unlike the file-error report that the other reads show.
    stop_unless_done(*this, KAI_FILE, Stop::kRead, "KAI-FILE READ ERROR ");
    store_verse();
  }
  index_verse_texts();
}

void Hvnr200::store_verse() {
  if (WORK_AREA.KCNT >= kVerseCapacity) {
    stop({Stop::kOverflow, "開句テーブル OVER FLOW"});
  }
  ++WORK_AREA.KCNT;
  KaikuEntry& verse = KAIKU_TABLE[WORK_AREA.KCNT];
  verse.T_TEXT_ORG = KAI_REC.KAI_TEXT_ORG;
  verse.T_TEXT_CMP = KAI_REC.KAI_TEXT_CMP;
  verse.T_LNG = KAI_REC.KAI_LNG.value();
  tell(observer, &ScanObserver::verse_stored, std::size_t{WORK_AREA.KCNT}, verse);
}

void Hvnr200::index_verse_texts() {
  auto first = verses_by_text.begin();
  auto last = first + WORK_AREA.KCNT;
  std::iota(first, last, 1);
  std::sort(first, last, [this](std::uint16_t a, std::uint16_t b) {
    int order = compare_verse_text(a, KAIKU_TABLE[b].T_TEXT_CMP.bytes.data());
    return order < 0 || (order == 0 && a < b);
  });
}

void Hvnr200::scan_posts() {
  read_selection_line(Chatter::kPass);
  while (WORK_AREA.END_FLG != "END") scan_selection_line();
  // No step closes a selection still open: its selections count, and nothing is said.
  if (observer != nullptr) observer->scan_ended(tally());
}

void Hvnr200::terminate_run() {
  WORK_AREA.SYUKKU_CNT = WORK_AREA.KCNT / 3;
  MSG_30.M30_SYUKKU = WORK_AREA.SYUKKU_CNT;
  MSG_30.M30_KAIKU = WORK_AREA.KCNT;
  MSG_30.M30_SENSYA = WORK_AREA.SENSYA_CNT;
  MSG_30.M30_SENKU = WORK_AREA.SENKU_CNT;
  report(30);
  if (WORK_AREA.SYUKKU_CNT != WORK_AREA.SENSYA_CNT) {
    report(31);
    count_error();
  }
  if (WORK_AREA.ERR_CNT > 0) {
    // A count the field cannot show shows as its largest, never as its last digits.
    MSG_32.M32_ERRCNT =
        std::min(std::uint32_t{WORK_AREA.ERR_CNT}, Counter<sizeof(MSG_32.M32_ERRCNT)>::kMax);
    report(32);
  }

  TXT_FILE.close();
  KAI_FILE.close();
  // Each write was flushed and checked; a failing close can still lose the file.
  OUT_FILE.close();
  stop_unless_done(*this, OUT_FILE, Stop::kWrite, "OUT-FILE WRITE ERROR ");
  NAM_FILE.close();
  stop_unless_done(*this, NAM_FILE, Stop::kWrite, "NAM-FILE WRITE ERROR ");

  report(2);
  log_or_stop(*this, kLogClose);
  end_process(MSG_02, kEnterPrompt, WORK_AREA.W_ACC, kNormalEnd);
}

void Hvnr200::count_error() {
  if (WORK_AREA.ERR_CNT < decltype(WORK_AREA.ERR_CNT)::kMax) ++WORK_AREA.ERR_CNT;
}

void Hvnr200::stop(const Stop& why) {
  show_stop(why);
  tell(observer, &ScanObserver::ended_abnormally, why);
  abnormal_end();
}

void Hvnr200::tell_line_read(std::string_view as_read) {
  TXT_REC = as_read;
  observer->line_read(TXT_FILE.records_read(), TXT_REC.view());
}

void Hvnr200::tell_fate(ScannedLine::Fate fate, std::size_t value) const {
  ScannedLine line;
  line.number = line_number;
  line.text = TXT_REC.view();
  line.fate = fate;
  line.value = value;
  if (fate >= ScannedLine::kStartTaken && fate <= ScannedLine::kRepostRefused)
    line.name = W_SENSYA.view();
  line.post_header = WORK_AREA.MSG_FLG == "NEW";
  // Only that re-examination comes after the input has ended.
  line.again = WORK_AREA.END_FLG == "END";
  line.after_fifth = !line.again && fifth_ended_at == line_number;
  observer->line_examined(line);
}

ScanTally Hvnr200::tally() const {
  const WorkArea& w = WORK_AREA;
  ScanTally tally;
  tally.ascending = ascending();
  tally.lines = TXT_FILE.records_read();
  tally.selections = w.SENKU_CNT;
  tally.ended_in_selection = w.MODE_FLG == "SEN";
  tally.open_count = w.SCNT;
  // Ascending, slots fill from 1; descending, from 100 down: oldest post first either way.
  tally.first_slot = ascending() ? 1 : kSelectorCapacity + 1 - w.SENSYA_CNT;
  tally.selectors = std::span(SENNAME_TABLE.entries).subspan(tally.first_slot - 1, w.SENSYA_CNT);
  tally.verses = std::span(SENKU_TABLE.entries).first(w.KCNT);
  return tally;
}

void Hvnr200::abnormal_end() {
  // Closes nothing: every record and log line written so far is flushed already.
  end_process(MSG_03, kEnterPromptCapitalK, WORK_AREA.W_ACC, kAbnormalEnd);
}

}  // namespace hvn::hvnr200
