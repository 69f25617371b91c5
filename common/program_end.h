// The ways every program ends: normally or abnormally, each waiting for Enter so that
// the console window stays open, or at once when HVNL01 cannot be had. None closes a
// file: every record written so far is already on disk.
#pragma once

#include <span>
#include <string_view>

#include "common/console.h"
#include "common/field.h"
#include "common/record_file.h"

namespace hvn {

// The prompt of every normal end, and of the abnormal end of HVNR100.
inline constexpr std::string_view kEnterPrompt = "Enter keyを押してください : ";
// The prompt of the abnormal end of HVNR200 and HVNR300: capital K.
inline constexpr std::string_view kEnterPromptCapitalK = "Enter Keyを押してください : ";

// Exit statuses: nothing in the system reads them, but scripts around it do.
inline constexpr int kNormalEnd = 0;
inline constexpr int kAbnormalEnd = 1;
// A run whose console could not be written ends with this even when all else went well:
// the reports the organiser should have read are lost.
inline constexpr int kConsoleLost = 1;

// Shows `message` and a line end, then `prompt` without one, reads one line into W_ACC
// (what is typed is never examined; an ended input ends the wait too), and ends the
// process with `status`.
[[noreturn]] void end_process(std::string_view message, std::string_view prompt,
                              Text<1>& W_ACC, int status);
// Ends the process at once with `status`, after writing out what was shown; kNormalEnd
// becomes kConsoleLost when any console write failed. Every end goes here.
[[noreturn]] void end_process(int status);

// Where end_process ends the process: std::exit by default. A driver that runs a
// program's steps in-process (a fuzz target) puts its own here; it must not return.
using ProcessEnd = void (*)(int status);
void set_process_end(ProcessEnd end);

// The one way a program reports a failed file operation: unless `status` is "00", shows
// `error_text` directly followed by the status ("IN-FILE OPEN ERROR 35"), then takes the
// program's abnormal end.
template <class Program>
void stop_unless_done(Program& program, const Text<2>& status, std::string_view error_text) {
  if (status == "00") return;
  show_line(error_text, status);
  program.abnormal_end();
}

// The one way a program reads a record: true with the next record of `file` in `record`,
// false at the end of the input. A failed read (a fixed file's trailing part of a record
// too) shows the file-error report and takes the program's abnormal end: going on would
// take whatever `record` holds for a record, and could repeat the failing read forever.
template <class Program>
bool read_or_stop(Program& program, RecordFile& file, std::span<char> record) {
  switch (file.read(record)) {
    case RecordFile::Read::kRecord:
      return true;
    case RecordFile::Read::kEnd:
      return false;
    case RecordFile::Read::kFailed:
      break;
  }
  file.show_read_error();
  program.abnormal_end();
}

}  // namespace hvn
