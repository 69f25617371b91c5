#include "verselist/hvnr100.h"

#include "verselist/dashed_line.h"

namespace hvn::hvnr100 {

namespace {

// Shown and logged in place of a 1000th record, whose O_SEQ would read 000.
constexpr std::string_view kOverCapacityMsg = exact<30>("★開句数が９９９を超えました★");

}  // namespace

void Hvnr100::run() {
  start();
  read_step();
  while (WORK_AREA.END_FLG != "END") line_step();
  finish();
}

void Hvnr100::start() {
  show_line(START_MSG);
  log_or_stop(*this, kLogOpenNew);
  log_or_stop(*this, kLogWrite, START_MSG);

  IN_FILE.open_input(*env);
  stop_unless_done(*this, IN_FILE, Stop::kOpen, "IN-FILE OPEN ERROR ");
  OT_FILE.open_output(*env);
  stop_unless_done(*this, OT_FILE, Stop::kOpen, "OT-FILE OPEN ERROR ");
}

void Hvnr100::read_step() {
  if (!read_or_stop(*this, IN_FILE, IN_REC.bytes)) {
    WORK_AREA.END_FLG = "END";
    return;
  }
}

void Hvnr100::line_step() {
  // Tested on the line as read: a full-width space before the hyphens makes a verse line.
  if (is_dashed_line(IN_REC)) {
    if (WORK_AREA.START_FLG.is_spaces()) {
      tell_line(ListLine::kOpensList);
      WORK_AREA.START_FLG = "START";
    } else if (WORK_AREA.START_FLG == "START") {
      tell_line(ListLine::kClosesList);
      WORK_AREA.START_FLG = "END";
      WORK_AREA.END_FLG = "END";
    }
  } else if (WORK_AREA.START_FLG == "START") {
    verse_step();
  } else {
    tell_line(ListLine::kBeforeList);
  }
  if (WORK_AREA.END_FLG != "END") read_step();
}

void Hvnr100::verse_step() {
  normalise_wi_rec();
  if (WI_REC.is_spaces()) {
    tell_line(ListLine::kBlank);
    return;
  }
  // Shown, then logged, as the verse count's own warning.
  if (WORK_AREA.W_SEQ == kVerseCapacity)
    stop({.kind = Stop::kOverflow, .text = kOverCapacityMsg, .logged = true});
  build_ot_rec();
  tell_line(ListLine::kVerse);
  log_or_stop(*this, kLogWrite, OT_REC.O_TEXT_CMP);
  OT_FILE.write(bytes_of(OT_REC));
  stop_unless_done(*this, OT_FILE, Stop::kWrite, "OT-FILE WRITE ERROR ");
}

void Hvnr100::build_ot_rec() {
  ++WORK_AREA.W_SEQ;
  fill_spaces(OT_REC);
  OT_REC.O_SEQ = WORK_AREA.W_SEQ;
  OT_REC.O_TEXT_ORG = IN_REC;  // its first bytes, as many as the field holds

  // The bytes past ED_AREA's width never take part, however many spaces those before held.
  ED_AREA = "";
  WORK_AREA.SS2 = 0;
  for (WORK_AREA.SS1 = 1; WORK_AREA.SS1 <= sizeof(ED_AREA); ++WORK_AREA.SS1) {
    if (WI_REC.bytes[WORK_AREA.SS1 - 1] != ' ') {
      ++WORK_AREA.SS2;
      ED_AREA.bytes[WORK_AREA.SS2 - 1] = WI_REC.bytes[WORK_AREA.SS1 - 1];
    }
  }
  OT_REC.O_TEXT_CMP = ED_AREA;

  // Stops at 1 at the latest: a blank line never gets here.
  WORK_AREA.SS1 = sizeof(WI_REC);
  while (WI_REC.bytes[WORK_AREA.SS1 - 1] == ' ') --WORK_AREA.SS1;
  OT_REC.O_LNG = WORK_AREA.SS1;
}

void Hvnr100::normalise_wi_rec() {
  WI_REC = IN_REC;
  replace_pairs(WI_REC.bytes, WORK_AREA.ZEN_SP, WORK_AREA.HAN_SP2);
}

void Hvnr100::finish() {
  IN_FILE.close();
  OT_FILE.close();
  // A verse file that did not close cleanly may lack records: never report success.
  stop_unless_done(*this, OT_FILE, Stop::kWrite, "OT-FILE WRITE ERROR ");
  tell(observer, &VerseListObserver::list_ended, IN_FILE.records_read(),
       std::size_t{WORK_AREA.W_SEQ});

  WORK_AREA.W_NINZU = WORK_AREA.W_SEQ / 3;
  WORK_AREA.W_AMARI = WORK_AREA.W_SEQ % 3;
  TOTAL_MSG.TM_SEQ = WORK_AREA.W_SEQ;
  TOTAL_MSG.TM_NINZU = WORK_AREA.W_NINZU;

  // The totals and MSG_01 are shown, then logged; END_MSG the other way round.
  show_line(text_of(TOTAL_MSG));
  log_or_stop(*this, kLogWrite, text_of(TOTAL_MSG));
  if (WORK_AREA.W_AMARI > 0) {
    show_line(MSG_01);
    log_or_stop(*this, kLogWrite, MSG_01);
  }
  log_or_stop(*this, kLogWrite, END_MSG);
  log_or_stop(*this, kLogClose);
  // END_MSG is shown only after the run log closed cleanly.
  end_process(END_MSG, kEnterPrompt, WORK_AREA.W_ACC, kNormalEnd);
}

void Hvnr100::stop(const Stop& why) {
  show_stop(why);
  if (why.logged) log_or_stop(*this, kLogWrite, why.text);
  tell(observer, &VerseListObserver::ended_abnormally, why);
  abnormal_end();
}

void Hvnr100::abnormal_end() {
  end_process(ABEND_MSG, kEnterPrompt, WORK_AREA.W_ACC, kAbnormalEnd);
}

}  // namespace hvn::hvnr100
