// The run log dispatch: one line per message, chosen by MSG_NO.
#include <cstdlib>

#include "common/run_log_call.h"
#include "selection/hvnr200.h"

namespace hvn::hvnr200 {

void Hvnr200::log_message() {
  if (!call_run_log(LOG_AREA, kLogWrite, CONSTANT_AREA.PRG_ID, message_text())) abnormal_end();
}

std::string_view Hvnr200::message_text() const {
  switch (WORK_AREA.MSG_NO) {
    case 1: return MSG_01;
    case 2: return MSG_02;
    case 10: return WI_REC;  // an accepted selection start; the log keeps 62 bytes
    case 11: return text_of(MSG_11);
    case 12: return MSG_12;
    case 13: return MSG_13;
    case 20: return text_of(MSG_20);
    case 21: return MSG_21;
    case 22: return MSG_22;
    case 23: return MSG_23;
    case 24: return MSG_24;
    case 30: return text_of(MSG_30);
    case 31: return MSG_31;
    case 32: return text_of(MSG_32);
  }
  std::abort();  // a step raised a number that has no message
}

}  // namespace hvn::hvnr200
