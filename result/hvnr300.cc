#include "result/hvnr300.h"

#include <cstdlib>
#include <optional>


namespace hvn::hvnr300 {

void Hvnr300::run() {
  start_step();
  open_step();
  read_name_step();
  ask_kaisuu_step();
  load_step();
  write_listing();
  show_totals();
  close_step();
  end_log_step();
  end_process(MSG_02, kEnterPrompt, WORK_AREA.W_ACC, kNormalEnd);
}

void Hvnr300::start_step() {
  show_line(MSG_01);
  log_or_stop(*this, kLogOpenNew);
  WORK_AREA.MSG_NO = 1;
  log_step();
}

void Hvnr300::open_step() {
  SEN_FILE.open_input(*env);
  stop_unless_done(*this, SEN_FILE, Stop::kOpen, "SEN-FILE OPEN ERROR ");
  NAM_FILE.open_input(*env);
  stop_unless_done(*this, NAM_FILE, Stop::kOpen, "NAM-FILE OPEN ERROR ");
  OUT_FILE.open_output(*env);
  stop_unless_done(*this, OUT_FILE, Stop::kOpen, "OUT-FILE OPEN ERROR ");
}

void Hvnr300::read_name_step() {
  // Only the first record counts; anything after it is never read.
  if (read_or_stop(*this, NAM_FILE, bytes_of(NAM_REC))) return;
  stop({Stop::kRead, "NAM-FILE NO-RECORD ERROR"});
}

void Hvnr300::ask_kaisuu_step() {
  while (!WORK_AREA.W_KAISUU.is_numeric() || WORK_AREA.W_KAISUU.value() == 0) {
    show(kKaisuuPrompt);
    std::optional<std::string_view> line = read_line();
    if (!line) {
      end_line();  // the abnormal end then starts on a line of its own
      stop({Stop::kInputEnded});
    }
    WORK_AREA.W_KAISUU = gathering_number(*line);
  }
}

void Hvnr300::load_step() {
  read_sen_rec();
  while (WORK_AREA.END_FLG != "END") {
    if (WORK_AREA.SCNT >= kVerseCapacity) {
      // Logged, then shown: when the run log refuses it, the console has the library's
      // report in its place.
      WORK_AREA.MSG_NO = 4;
      log_step();
      show_line(MSG_04);
      stop({Stop::kOverflow});
    }
    ++WORK_AREA.SCNT;
    SENKU_TABLE[WORK_AREA.SCNT] = SEN_REC;
    WORK_AREA.W_SENKUSU += count_of(SEN_REC.O_SUU);
    read_sen_rec();
  }
}

void Hvnr300::read_sen_rec() {
  if (!read_or_stop(*this, SEN_FILE, bytes_of(SEN_REC))) WORK_AREA.END_FLG = "END";
}

void Hvnr300::write_listing() {
  // kekka.txt is written whole here, and flushed once at its end: nothing is shown or
  // logged between its lines, so a failing disk stops the run with the same report,
  // whichever line it refuses.
  write_header();
  for (WORK_AREA.SS1 = 1; WORK_AREA.SS1 <= WORK_AREA.SCNT; ++WORK_AREA.SS1) write_entry_block();
  write_closing();
  for (WORK_AREA.SS1 = 1; WORK_AREA.SS1 <= WORK_AREA.SCNT; ++WORK_AREA.SS1)
    write_top_score_line();
  WORK_AREA.W_SYNINZU = WORK_AREA.SCNT / 3;
  write_congratulation_and_totals();
  OUT_FILE.flush();
  stop_unless_done(*this, OUT_FILE, Stop::kWrite, "OUT-FILE WRITE ERROR ");
}

void Hvnr300::show_totals() {
  auto show_total = [this](std::string_view label, std::uint32_t value, std::string_view unit) {
    WORK_AREA.ED_ZZ9 = value;
    show_line(label, WORK_AREA.ED_ZZ9, unit);
  };
  show_total(" 出句者数 ", WORK_AREA.W_SYNINZU, " 名");
  show_total(" 出句数   ", WORK_AREA.SCNT, " 句");
  show_total(" 選句者数 ", count_of(NAM_REC.NAM_CNT), " 名");
  show_total(" 選句数   ", WORK_AREA.W_SENKUSU, " 句");
}

void Hvnr300::close_step() {
  SEN_FILE.close();
  NAM_FILE.close();
  OUT_FILE.close();
  stop_unless_done(*this, OUT_FILE, Stop::kWrite, "OUT-FILE WRITE ERROR ");
}

void Hvnr300::end_log_step() {
  // MSG_02 is shown by the normal end, only once the run log has closed cleanly.
  WORK_AREA.MSG_NO = 2;
  log_step();
  log_or_stop(*this, kLogClose);
}

void Hvnr300::log_step() {
  log_or_stop(*this, kLogWrite, message_text());
}

std::string_view Hvnr300::message_text() const {
  switch (WORK_AREA.MSG_NO) {
    case 1: return MSG_01;
    case 2: return MSG_02;
    case 4: return MSG_04;
  }
  std::abort();  // a step set a number that has no message
}

void Hvnr300::stop(const Stop& why) {
  show_stop(why);
  abnormal_end();
}

void Hvnr300::abnormal_end() {
  // Closes nothing: every line and log record written so far is already on disk.
  end_process(MSG_03, kEnterPromptCapitalK, WORK_AREA.W_ACC, kAbnormalEnd);
}

std::uint32_t Hvnr300::selector_count() const {
  std::uint32_t count = count_of(NAM_REC.NAM_CNT);
  return count < kSelectorCapacity ? count : kSelectorCapacity;
}

}  // namespace hvn::hvnr300
