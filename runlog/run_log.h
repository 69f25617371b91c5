// The run log ../runlog.txt as HVNL01 keeps it for the three programs: one time-stamped
// 82-byte line per message, an empty line at the close. Its state lives as long as the
// library stays loaded, that is for the whole run of the calling program.
#pragma once

#include "common/field.h"
#include "common/log_area.h"
#include "common/platform.h"
#include "common/program.h"
#include "common/record_file.h"

namespace hvn {

struct LogRec {
  Text<5> LOG_DATE;  // MM/DD
  Text<1> FILLER_1;
  Text<5> LOG_TIME;  // HH:MM
  Text<1> FILLER_2;
  Text<70> LOG_MSG;  // bytes 5 to 74 of LOG_AREA: the program id and the message
};
static_assert(sizeof(LogRec) == 82);

struct EdDate {
  Digits<2> ED_MM;
  Text<1> SLASH;
  Digits<2> ED_DD;
};
struct EdTime {
  Digits<2> ED_JI;
  Text<1> COLON;
  Digits<2> ED_FUN;
};
static_assert(sizeof(EdDate) == 5 && sizeof(EdTime) == 5);

// Its console is the real one: HVNL01 runs only in the process of a program run for real.
struct RunLog : ProgramBase {
  Text<2> FSTATUS_LOG;
  RecordFile LOG_FILE{"../runlog.txt", RecordFile::kLines, FSTATUS_LOG};
  LogRec LOG_REC;
  Digits<6> W_DATE;  // YYMMDD
  Digits<6> W_TIME;  // HHMMSS
  EdDate ED_DATE;
  EdTime ED_TIME;
  Text<1> W_ACC;
  platform::LocalTime edited_at{};  // the time in W_DATE to ED_TIME; none at first

  RunLog();
  // Carries out LOG_MODE and leaves "OK" or "NG" in LOG_STATUS. An "NG" already there
  // on arrival stays, and nothing is reported for that call.
  void call(LogArea& LOG_AREA);
  void write_step(const LogArea& LOG_AREA);
  void close_step();
  // Shows the caller's whole block and waits for Enter; answers "NG".
  void error_routine(LogArea& LOG_AREA);
};

}  // namespace hvn
