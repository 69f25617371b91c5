// The messages: what each shows and logs, in which order, and the run log dispatch.
#include <cstdlib>

#include "selection/hvnr200.h"

namespace hvn::hvnr200 {

namespace {

// How a message is raised. The order decides what the console holds when the run log
// refuses the line: the messages about the posts are shown, then logged; MSG_11 and the
// summary are logged, then shown.
struct Raising {
  std::uint32_t msg_no;
  bool shows_line;     // WI_REC (78 bytes) on a line before the message
  bool shows_message;  // the message itself; MSG_01 and MSG_02 are the outer steps'
  bool logged_first;
};
constexpr Raising kRaisings[] = {
    {1, false, false, true},   // shown before the log-order dialog
    {2, false, false, true},   // shown by the normal end, once the run log has closed
    {10, false, true, false},  // an accepted selection start: WI_REC is its text
    {11, false, true, true},
    {12, false, true, false},
    {13, false, true, false},
    {20, false, false, true},  // every selection line, in the run log only
    {21, true, true, false},
    {22, true, true, false},
    {23, false, true, false},
    {24, false, true, false},
    {30, false, true, true},
    {31, false, true, true},
    {32, false, true, true},
};

const Raising& raising(std::uint32_t msg_no) {
  for (const Raising& r : kRaisings)
    if (r.msg_no == msg_no) return r;
  std::abort();  // a step raised a number that has no message
}

}  // namespace

void Hvnr200::report(std::uint32_t msg_no) {
  WORK_AREA.MSG_NO = msg_no;
  const Raising& r = raising(msg_no);
  if (r.logged_first) log_message();
  if (r.shows_line) show_line(WI_REC);
  if (r.shows_message) show_line(message_text());
  if (!r.logged_first) log_message();
}

void Hvnr200::log_message() { log_or_stop(*this, kLogWrite, message_text()); }

std::string_view Hvnr200::message_text() const {
  switch (WORK_AREA.MSG_NO) {
    case 1: return MSG_01;
    case 2: return MSG_02;
    case 10: return WI_REC;  // the run log keeps 62 bytes of it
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
