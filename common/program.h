// What every program is built on: the environment it runs in, and through it the
// console, the run log and the two ways a run ends. A program is a struct of its named
// blocks that derives from ProgramBase; its steps call show_line, accept, log_or_stop ...
// as they read, and all of it goes to the environment the program was handed.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "common/environment.h"
#include "common/field.h"
#include "common/log_area.h"
#include "common/platform.h"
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

// Why a run takes its abnormal end, as data: the line the console shows before the
// abnormal-end message, `before`, `text` and `status` together ("TXT-FILE OPEN ERROR "
// and "35"; "../senku.log", " READ ERROR " and "30"), and the file.
struct Stop {
  enum Kind {
    kOpen,         // a file did not open
    kRead,         // a read failed, or a fixed file ended inside a record
    kWrite,        // a write or the closing of an output failed
    kOverflow,     // more records than a table holds
    kRunLog,       // HVNL01 answered "NG" (and showed its own report)
    kInputEnded,   // the console input ended at a question
  };
  Kind kind;
  std::string_view text = {};    // none for kRunLog and kInputEnded
  std::string_view status = {};  // the file's status
  const char* path = nullptr;    // the file, for kOpen, kRead and kWrite
  std::string_view before = {};
  bool logged = false;  // the line is logged too, once shown (HVNR100's overflow)
};

struct ProgramBase {
  Environment* env = &Environment::real();

  // Shows each piece (a field, a record's text_of, a literal) as it is, without line end.
  template <class... Pieces>
  void show(const Pieces&... pieces) const {
    (env->write_console(std::string_view(pieces)), ...);
  }
  // The same, then a line end.
  template <class... Pieces>
  void show_line(const Pieces&... pieces) const {
    show(pieces..., std::string_view(platform::kLineEnd));
  }
  void end_line() const { show(std::string_view(platform::kLineEnd)); }
  // Reads one line (see Environment::read_console_line).
  std::optional<std::string_view> read_line() const { return env->read_console_line(); }
  // Reads one line into a field by the assign rules (into one byte: its first byte, or a
  // space for an empty line). False, with the field unchanged, once the input has ended.
  bool accept(std::span<char> field) const;

  // Shows `message` and a line end, then `prompt` without one, reads one line into W_ACC
  // (what is typed is never examined; an ended input ends the wait too), and ends the
  // run with `status`.
  [[noreturn]] void end_process(std::string_view message, std::string_view prompt,
                                Text<1>& W_ACC, int status) const;
  // The line a Stop shows, if any.
  void show_stop(const Stop& why) const;

  // Sets all of LOG_AREA to spaces, then LOG_MODE to `mode`, LOG_MSG1 to `program_id` and
  // LOG_MSG2 to `message` (padded or cut to 62 bytes), and calls HVNL01. False when
  // LOG_STATUS comes back "NG".
  bool call_run_log(LogArea& LOG_AREA, std::string_view mode, std::string_view program_id,
                    std::string_view message = {}) const;
};

// Tells `observer` of an event with its facts, when there is one: a program is watched
// only by a driver (the check report, a test), and unwatched it pays one test.
template <class Observer, class... Params, class... Facts>
void tell(Observer* observer, void (Observer::*event)(Params...), const Facts&... facts) {
  if (observer != nullptr) (observer->*event)(facts...);
}

// A Program below is a ProgramBase with LOG_AREA, program_id() (its LOG_MSG1) and
// [[noreturn]] stop(const Stop&), which shows the stop, tells whoever watches the run,
// and takes the program's abnormal end.

// The one way a program reports a failed file operation: unless `file`'s status is "00",
// stops with `error_text` directly followed by the status ("IN-FILE OPEN ERROR 35").
template <class Program>
void stop_unless_done(Program& program, const RecordFile& file, Stop::Kind kind,
                      std::string_view error_text) {
  if (file.status() == "00") return;
  program.stop({kind, error_text, file.status(), file.path()});
}

// The file-error report of a failed read, "<path> READ ERROR <status>", and the stop.
template <class Program>
[[noreturn]] void stop_reading(Program& program, const RecordFile& file) {
  program.stop({Stop::kRead, " READ ERROR ", file.status(), file.path(), file.path()});
}

// The one way a program reads a record: true with the next record of `file` in `record`,
// false at the end of the input. A failed read (a fixed file's trailing part of a record
// too) stops the run with the file-error report, "<path> READ ERROR <status>": going on
// would take whatever `record` holds for a record, and could repeat the read forever.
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
  stop_reading(program, file);
}

// The same for a line of a text file taken as it lies (RecordFile::read_line): the line,
// or nothing at the end of the input. Inline, as read_line's own way: the selection
// posts run to thousands of lines.
template <class Program>
inline std::optional<std::string_view> read_line_or_stop(Program& program, RecordFile& file,
                                                  std::span<char> spill) {
  RecordFile::Line line = file.read_line(spill);
  switch (line.read) {
    case RecordFile::Read::kRecord:
      return line.text;
    case RecordFile::Read::kEnd:
      return std::nullopt;
    case RecordFile::Read::kFailed:
      break;
  }
  stop_reading(program, file);
}

// The one way a program logs: `message` written with `mode`; an "NG" answer stops the
// run (HVNL01 has shown its own report).
template <class Program>
void log_or_stop(Program& program, std::string_view mode, std::string_view message = {}) {
  if (!program.call_run_log(program.LOG_AREA, mode, program.program_id(), message))
    program.stop({Stop::kRunLog});
}

}  // namespace hvn
