#include "runlog/run_log.h"

#include "common/platform.h"

namespace hvn {

RunLog::RunLog() {
  ED_DATE.SLASH = "/";
  ED_TIME.COLON = ":";
}

void RunLog::call(LogArea& LOG_AREA) {
  if (LOG_AREA.LOG_MODE == kLogOpenNew) {
    LOG_FILE.open_output(*env);
  } else if (LOG_AREA.LOG_MODE == kLogOpenAppend) {
    LOG_FILE.open_append(*env);
  } else if (LOG_AREA.LOG_MODE == kLogWrite) {
    write_step(LOG_AREA);
  } else if (LOG_AREA.LOG_MODE == kLogClose) {
    close_step();
  } else {
    show_line("***** HVNL01 MODE ERR *****");
    error_routine(LOG_AREA);
  }

  if (LOG_AREA.LOG_STATUS == "NG") return;
  if (FSTATUS_LOG == "00") {
    LOG_AREA.LOG_STATUS = "OK";
    return;
  }
  show_line("***** HVNL01 LOG-FILE ACCESS ERR ", FSTATUS_LOG);
  error_routine(LOG_AREA);
}

void RunLog::write_step(const LogArea& LOG_AREA) {
  platform::LocalTime now = platform::local_time();
  // Edited once for all the lines of one second.
  if (now != edited_at) {
    edited_at = now;
    W_DATE = (now.year % 100) * 10000 + now.month * 100 + now.day;
    W_TIME = now.hour * 10000 + now.minute * 100 + now.second;
    ED_DATE.ED_MM = W_DATE.value() / 100;  // each keeps its two low-order digits
    ED_DATE.ED_DD = W_DATE.value();
    ED_TIME.ED_JI = W_TIME.value() / 10000;
    ED_TIME.ED_FUN = W_TIME.value() / 100;
  }
  fill_spaces(LOG_REC);
  LOG_REC.LOG_DATE = text_of(ED_DATE);
  LOG_REC.LOG_TIME = text_of(ED_TIME);
  LOG_REC.LOG_MSG = text_of(LOG_AREA).substr(5, 70);
  LOG_FILE.write(bytes_of(LOG_REC));
}

void RunLog::close_step() {
  fill_spaces(LOG_REC);
  LOG_FILE.write(bytes_of(LOG_REC));
  Text<2> written = FSTATUS_LOG;
  LOG_FILE.close();
  // A closing line that could not be written is a failed close, even if the file then
  // closed cleanly: the log must not pass for complete.
  if (written != "00" && FSTATUS_LOG == "00") FSTATUS_LOG = written;
}

void RunLog::error_routine(LogArea& LOG_AREA) {
  show_line(text_of(LOG_AREA));
  show("Enter Keyを押してください:");
  accept(W_ACC.bytes);
  LOG_AREA.LOG_STATUS = "NG";
}

}  // namespace hvn
