#include "result/hvnr300.h"

#include <optional>

#include "common/console.h"
#include "common/program_end.h"
#include "common/run_log_call.h"

namespace hvn::hvnr300 {

namespace {

bool opened(std::string_view error_text, const Text<2>& status) {
  if (status == "00") return true;
  show_line(error_text, status);
  return false;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::uint32_t gathering_number(std::string_view line) {
  // read_line gives at most kConsoleLineMax bytes: a line of that length may be cut.
  if (line.size() >= kConsoleLineMax) return 0;
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  if (line.empty()) return 0;
  for (char c : line)
    if (!is_digit(c)) return 0;
  if (line.size() > 3) line.remove_prefix(line.size() - 3);
  std::uint32_t value = 0;
  for (char c : line) value = value * 10 + static_cast<std::uint32_t>(c - '0');
  return value;
}

void Hvnr300::run() {
  if (!start_step() || !open_step() || !read_name_step() || !ask_kaisuu_step() ||
      !load_step())
    abnormal_end();
  write_listing();
  show_totals();
  if (!close_step() || !end_log_step()) abnormal_end();
  end_process(MSG_02, kEnterPrompt, WORK_AREA.W_ACC, kNormalEnd);
}

bool Hvnr300::start_step() {
  show_line(MSG_01);
  if (!call_run_log(LOG_AREA, kLogOpenNew, CONSTANT_AREA.PRG_ID)) return false;
  WORK_AREA.MSG_NO = 1;
  return log_step();
}

bool Hvnr300::open_step() {
  SEN_FILE.open_input();
  if (!opened("SEN-FILE OPEN ERROR ", FSTATUS_AREA.FSTATUS_SEN)) return false;
  NAM_FILE.open_input();
  if (!opened("NAM-FILE OPEN ERROR ", FSTATUS_AREA.FSTATUS_NAM)) return false;
  OUT_FILE.open_output();
  return opened("OUT-FILE OPEN ERROR ", FSTATUS_AREA.FSTATUS_OUT);
}

bool Hvnr300::read_name_step() {
  // Only the first record counts; anything after it is never read.
  switch (NAM_FILE.read(bytes_of(NAM_REC))) {
    case RecordFile::Read::kRecord:
      return true;
    case RecordFile::Read::kEnd:
      show_line("NAM-FILE NO-RECORD ERROR");
      return false;
    case RecordFile::Read::kFailed:
      break;
  }
  NAM_FILE.show_read_error();
  return false;
}

bool Hvnr300::ask_kaisuu_step() {
  while (!WORK_AREA.W_KAISUU.is_numeric() || WORK_AREA.W_KAISUU.value() == 0) {
    show("句会回数３桁を入力してください：");
    std::optional<std::string_view> line = read_line();
    if (!line) {
      end_line();  // the abnormal end then starts on a line of its own
      return false;
    }
    WORK_AREA.W_KAISUU = gathering_number(*line);
  }
  return true;
}

bool Hvnr300::load_step() {
  if (!read_sen_rec()) return false;
  while (WORK_AREA.END_FLG != "END") {
    if (WORK_AREA.SCNT >= kVerseCapacity) {
      WORK_AREA.MSG_NO = 4;
      if (!log_step()) return false;
      show_line(MSG_04);
      return false;
    }
    ++WORK_AREA.SCNT;
    SENKU_TABLE[WORK_AREA.SCNT] = SEN_REC;
    WORK_AREA.W_SENKUSU += count_of(SEN_REC.O_SUU);
    if (!read_sen_rec()) return false;
  }
  return true;
}

bool Hvnr300::read_sen_rec() {
  switch (SEN_FILE.read(bytes_of(SEN_REC))) {
    case RecordFile::Read::kRecord:
      return true;
    case RecordFile::Read::kEnd:
      WORK_AREA.END_FLG = "END";
      return true;
    case RecordFile::Read::kFailed:
      break;
  }
  // Also a trailing part of a record: the file was cut or is no tally.
  SEN_FILE.show_read_error();
  return false;
}

void Hvnr300::write_listing() {
  write_header();
  for (WORK_AREA.SS1 = 1; WORK_AREA.SS1 <= WORK_AREA.SCNT; ++WORK_AREA.SS1) write_entry_block();
  write_closing();
  for (WORK_AREA.SS1 = 1; WORK_AREA.SS1 <= WORK_AREA.SCNT; ++WORK_AREA.SS1)
    write_top_score_line();
  WORK_AREA.W_SYNINZU = WORK_AREA.SCNT / 3;
  write_congratulation_and_totals();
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

bool Hvnr300::close_step() {
  SEN_FILE.close();
  NAM_FILE.close();
  OUT_FILE.close();
  return out_file_ok();
}

bool Hvnr300::out_file_ok() {
  if (FSTATUS_AREA.FSTATUS_OUT == "00") return true;
  show_line("OUT-FILE WRITE ERROR ", FSTATUS_AREA.FSTATUS_OUT);
  return false;
}

bool Hvnr300::end_log_step() {
  WORK_AREA.MSG_NO = 2;
  return log_step() && call_run_log(LOG_AREA, kLogClose, CONSTANT_AREA.PRG_ID);
}

bool Hvnr300::log_step() {
  std::string_view message = WORK_AREA.MSG_NO == 1   ? MSG_01.view()
                             : WORK_AREA.MSG_NO == 2 ? MSG_02.view()
                                                     : MSG_04.view();
  return call_run_log(LOG_AREA, kLogWrite, CONSTANT_AREA.PRG_ID, message);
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
