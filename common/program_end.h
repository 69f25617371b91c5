// The two ways every program ends, each waiting for Enter so that the console window
// stays open. Neither closes a file: every record written so far is already on disk.
#pragma once

#include <string_view>

#include "common/field.h"

namespace hvn {

// The prompt of every normal end, and of the abnormal end of HVNR100.
inline constexpr std::string_view kEnterPrompt = "Enter keyを押してください : ";
// The prompt of the abnormal end of HVNR200 and HVNR300: capital K.
inline constexpr std::string_view kEnterPromptCapitalK = "Enter Keyを押してください : ";

// Shows `message` and a line end, then `prompt` without one, reads one line into W_ACC
// (what is typed is never examined; an ended input ends the wait too), and ends the
// process with `status`.
[[noreturn]] void end_process(std::string_view message, std::string_view prompt,
                              Text<1>& W_ACC, int status);

// Where end_process ends the process: std::exit by default. A driver that runs a
// program's steps in-process (a fuzz target) puts its own here; it must not return.
using ProcessEnd = void (*)(int status);
void set_process_end(ProcessEnd end);

// Exit statuses: nothing in the system reads them, but scripts around it do.
inline constexpr int kNormalEnd = 0;
inline constexpr int kAbnormalEnd = 1;

}  // namespace hvn
