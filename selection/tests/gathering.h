// Inputs and expected outputs of HVNR200 runs, written as the system's own text, declared
// once for every table that checks them (its own tests, the check report's, the fault
// table of tests/).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/tests/run_folder.h"
#include "selection/hvnr200.h"

namespace hvn::hvnr200 {

// The answers and texts every run shows.
inline const std::string kStartMsg = "選句解析処理を開始します";
inline const std::string kEndMsg = "選句解析処理が終了しました";
inline const std::string kStart = kStartMsg + "\n";
// The log-order prompt as the program declares it.
inline const std::string kOrderPrompt(kLogOrderPrompt);
inline const std::string kNormalEnd = kEndMsg + "\n" "Enter keyを押してください : ";
inline const std::string kAbnormalEnd =
    "選句解析処理が異常終了しました\n" "Enter Keyを押してください : ";
inline const std::string kLogStart = "HVN200  " + kStartMsg + "\n";
inline const std::string kLogEnd = "HVN200  " + kEndMsg + "\n\n";

// The lines a failed file operation shows, each followed by the file's status.
inline const std::string kTxtFileOpenError = "TXT-FILE OPEN ERROR ";
inline const std::string kKaiFileOpenError = "KAI-FILE OPEN ERROR ";
inline const std::string kOutFileOpenError = "OUT-FILE OPEN ERROR ";
inline const std::string kNamFileOpenError = "NAM-FILE OPEN ERROR ";
inline const std::string kKaiFileReadError = "KAI-FILE READ ERROR ";
inline const std::string kOutFileWriteError = "OUT-FILE WRITE ERROR ";
inline const std::string kNamFileWriteError = "NAM-FILE WRITE ERROR ";

inline const std::string kMsg12 = "　　★選句発言が重複しているので以前の選句を無効とします";
inline const std::string kMsg13 = "　　★選句発言が重複しているので、この選句を無効とします";
inline const std::string kMsg21 = "　　★この句はすでに選句しています";
inline const std::string kMsg22 = "　　★開句にこの句はありません";
inline const std::string kMsg23 = "　　★有効選句数が５句でありません";
inline const std::string kMsg24 = "　　★「以上」の記載がありませんが、選は終了と見なします";
inline const std::string kMsg31 = "　　★出句者数と選句者数が異なります。確認・訂正を願います";

// One verse record as HVNR100 writes it: the comparison text is the verse without its
// ASCII and full-width spaces, the length that of the verse as written.
std::string kai_rec(int seq, std::string_view verse);
// A verse file of the given verses, numbered from 1.
std::string verse_file(const std::vector<std::string>& verses);
// The verse-list post ../kaiku.log of the given verses, between two dashed lines, from
// which HVNR100 writes verse_file(verses).
std::string verse_list_post(const std::vector<std::string>& verses);
// `count` distinct verses that fit the 56-byte field: "句1", "句2" ...
std::vector<std::string> numbered_verses(int count);

std::string shown(std::string_view text, std::size_t width);   // a console line of a field
std::string shown(std::string_view message);                   // a message line as it is
std::string logged(std::string_view text);   // a run-log line: 62 bytes, trailing spaces gone
std::string logged_line(std::string_view selection_line);  // MSG_20 of a selection line
// Console and log of a selection line that names no verse, or a verse twice.
std::string shown_refused(std::string_view selection_line, std::string_view message);
// MSG_11 of line `line_number` (62 bytes), MSG_30 with its four numbers (60 bytes) and
// MSG_32 (62 bytes), for shown() and logged().
std::string not_a_start(int line_number, std::string_view normalised);
std::string summary(int submitters, int verses, int selectors, int selections);
std::string error_count(int errors);

// What one run of HVNR200 leaves behind.
struct Tally {
  test::RunResult run;
  std::string log;     // without time stamps
  std::string senku;   // ../data/senku.dat
  std::string sensya;  // ../data/sensya.dat
};
// Writes the verse file and ../senku.log and runs HVNR200 with `answers` typed in.
Tally run_hvnr200(const test::RunFolder& folder, const std::vector<std::string>& verses,
                  std::string_view senku_log, std::string_view answers);

// The console between the log-order prompt and the summary line, and the run log between
// the start message and the summary line.
std::string console_body(std::string_view console);
std::string log_body(std::string_view log);

// senku.dat as "points maxflag flags-of-the-selectors" per verse, one per line, and
// sensya.dat as "count:name,name,...", names without trailing spaces, up to the last
// position that holds one (a blank one among them shows as an empty name).
std::string tally_lines(std::string_view senku, int selectors);
std::string selector_names(std::string_view sensya);

}  // namespace hvn::hvnr200
