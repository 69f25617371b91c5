// The listing writer: every line of ../kekka.txt, built in OUT_REC.
#include "result/hvnr300.h"

namespace hvn::hvnr300 {

namespace {

// Places `bytes` one by one after `position`, which is left on the last position given.
// A byte that falls beyond the line is dropped, even the second half of a full-width
// character. Callers cut their bytes by pointer, not with substr, whose range check
// would bring the C++ exception runtime into the program, and its start-up with it.
void place(std::span<char> line, Counter<3>& position, std::string_view bytes) {
  for (char b : bytes) {
    ++position;
    if (position >= 1 && position <= line.size()) line[position - 1] = b;
  }
}

// A name line is written once a separator reaches this byte: no name begins with more
// than 60 bytes of its line filled.
constexpr std::uint32_t kNameLineWrap = 61;

bool is_set(char flag) { return flag >= '1' && flag <= '9'; }

// O_LNG as recorded; when it is no number, the stored text without its trailing spaces,
// so that the points still follow the verse.
std::uint32_t verse_length(const SenRec& entry) {
  if (entry.O_LNG.is_numeric()) return static_cast<std::uint32_t>(entry.O_LNG.value());
  std::string_view text = entry.O_KAI_ORG;
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return static_cast<std::uint32_t>(text.size());
}

}  // namespace

void Hvnr300::write_header() {
  TXT_00.TXT_KAI_H = WORK_AREA.W_KAISUU.value();
  write_out(text_of(TXT_00));
  write_out(CONSTANT_AREA.W_SP);
  TXT_01.TXT_KAISUU = WORK_AREA.W_KAISUU.value();
  write_out(text_of(TXT_01));
  write_out(CONSTANT_AREA.W_SP);
}

void Hvnr300::write_entry_block() {
  if (count_of(SENKU_TABLE[WORK_AREA.SS1].O_SUU) == 0) return;
  write_verse_line();
  write_name_lines();
  write_out(CONSTANT_AREA.W_SP);
}

void Hvnr300::write_closing() {
  write_out(TXT_05);
  write_out(CONSTANT_AREA.W_SP);
  write_out(TXT_06);
  write_out(CONSTANT_AREA.W_SP);
}

void Hvnr300::write_top_score_line() {
  // The mark alone decides, whatever the points.
  if (SENKU_TABLE[WORK_AREA.SS1].O_MAXFLG == "1") write_verse_line();
}

void Hvnr300::write_congratulation_and_totals() {
  write_out(CONSTANT_AREA.W_SP);
  write_out(TXT_07);
  write_out(CONSTANT_AREA.W_SP);
  TXT_08.TXT_SYNINZU = WORK_AREA.W_SYNINZU;
  TXT_08.TXT_SYKUSU = WORK_AREA.SCNT;
  TXT_08.TXT_SENINZU = count_of(NAM_REC.NAM_CNT);
  TXT_08.TXT_SENKUSU = WORK_AREA.W_SENKUSU;
  write_out(text_of(TXT_08));
}

void Hvnr300::build_points_text() {
  std::uint32_t points = count_of(SENKU_TABLE[WORK_AREA.SS1].O_SUU);
  auto knj_digit = [this](char digit) {
    WORK_AREA.SS2 = static_cast<std::uint32_t>(digit - '0') + 1;
    return std::string_view(&CONSTANT_AREA.KNJ_DIGITS.bytes[2 * (WORK_AREA.SS2 - 1)], 2);
  };
  ED_TENSUU.ED_TEN = points;  // 100 points keep only "00"
  ED_TENSUU.EDT_TENSUU = "";
  Counter<3> at;
  place(ED_TENSUU.EDT_TENSUU.bytes, at, CONSTANT_AREA.KNJ_KL);
  if (points >= 10) place(ED_TENSUU.EDT_TENSUU.bytes, at, knj_digit(ED_TENSUU.ED_TEN.bytes[0]));
  place(ED_TENSUU.EDT_TENSUU.bytes, at, knj_digit(ED_TENSUU.ED_TEN.bytes[1]));
  place(ED_TENSUU.EDT_TENSUU.bytes, at, CONSTANT_AREA.KNJ_KR);
  TXT_03TEN.TXT_TENSUU = ED_TENSUU.EDT_TENSUU;
}

std::string_view Hvnr300::build_verse_line() {
  const SenRec& entry = SENKU_TABLE[WORK_AREA.SS1];
  build_points_text();
  assign_text(bytes_of(TXT_03), entry.O_KAI_ORG);
  // Whatever the stored text holds where the space and the points go is overwritten;
  // text after them stays.
  WORK_AREA.SS3 = verse_length(entry);
  place(bytes_of(TXT_03), WORK_AREA.SS3, CONSTANT_AREA.KNJ_SP);
  place(bytes_of(TXT_03), WORK_AREA.SS3, TXT_03TEN.TXT_TENSUU);
  if (TXT_03.TXT_03FIL == " ") return TXT_03.TXT_03DATA;
  return text_of(TXT_03);
}

void Hvnr300::write_verse_line() { write_out(build_verse_line()); }

void Hvnr300::write_name_lines() {
  const SenRec& entry = SENKU_TABLE[WORK_AREA.SS1];
  const std::uint32_t selectors = selector_count();  // once, not once per position
  TXT_04 = "";
  WORK_AREA.IX1 = 0;
  for (WORK_AREA.SS2 = 1; WORK_AREA.SS2 <= selectors; ++WORK_AREA.SS2) {
    if (!is_set(entry.O_SENFLG.bytes[WORK_AREA.SS2 - 1])) continue;
    if (WORK_AREA.IX1 == 0) {
      place(TXT_04.bytes, WORK_AREA.IX1, CONSTANT_AREA.KNJ_KL);
    } else {
      place(TXT_04.bytes, WORK_AREA.IX1, CONSTANT_AREA.KNJ_P);
      if (WORK_AREA.IX1 >= kNameLineWrap) {  // the next name starts after two spaces
        write_out(TXT_04);
        TXT_04 = "";
        WORK_AREA.IX1 = 2;
      }
    }
    // A name ends at its first ASCII space; a full-width space does not end it.
    const auto& name = NAM_REC.NAM_TABLE[WORK_AREA.SS2].NAM_NAME;
    for (WORK_AREA.IX2 = 1; WORK_AREA.IX2 <= sizeof(name) && name.bytes[WORK_AREA.IX2 - 1] != ' ';
         ++WORK_AREA.IX2)
      place(TXT_04.bytes, WORK_AREA.IX1, {&name.bytes[WORK_AREA.IX2 - 1], 1});
  }
  place(TXT_04.bytes, WORK_AREA.IX1, CONSTANT_AREA.KNJ_KR);
  write_out(TXT_04);
}

void Hvnr300::write_out(std::string_view line) {
  OUT_REC = line;
  OUT_FILE.write(OUT_REC.bytes, RecordFile::Flush::kLater);
  stop_unless_done(*this, OUT_FILE, Stop::kWrite, "OUT-FILE WRITE ERROR ");
}

}  // namespace hvn::hvnr300
