// HVNR300, the result listing run: loads the tally that HVNR200 left in ../data/, asks
// for the gathering number and writes the result listing ../kekka.txt, the text the
// organiser posts back to the board.
//
// The tally files are outside input. Every count and length read from them is checked
// before it positions anything: a count that is no number counts as 0, only selector
// positions 1 to 100 are ever looked at, and a flag is set only when it is a digit 1 to 9.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/field.h"
#include "common/log_area.h"
#include "common/program.h"
#include "common/record_file.h"
#include "result/gathering_number.h"

namespace hvn::hvnr300 {

inline constexpr std::size_t kVerseCapacity = 300;
inline constexpr std::size_t kSelectorCapacity = 100;

// One record of senku.dat as read (SEN_REC) and one entry of SENKU_TABLE.
struct SenRec {
  Digits<3> O_SUU;      // the verse's points
  Text<100> O_SENFLG;   // byte p: the flag of selector position p
  Text<1> O_MAXFLG;     // "1" marks a top-scoring verse
  Text<56> O_KAI_ORG;   // the verse as written
  Digits<2> O_LNG;      // its byte length in the verse list; can exceed 56
};
static_assert(sizeof(SenRec) == 162);

// The one record of sensya.dat: the selectors' names by position.
struct NamTable {
  Text<16> NAM_NAME;
};
struct NamRec {
  Digits<3> NAM_CNT;                           // number of selectors
  Table<NamTable, kSelectorCapacity> NAM_TABLE;  // position p belongs to flag p
};
static_assert(sizeof(NamRec) == 1603);

struct WorkArea {
  Text<1> W_ACC;             // the line typed at a closing prompt; never looked at
  Digits<3> W_KAISUU;        // the gathering number, 1 to 999 once asked
  Text<3> END_FLG;           // "END" once senku.dat has no record left
  Counter<2> MSG_NO;         // the message the run log gets: 1, 2 or 4
  Counter<3> SS1;            // the table entry (verse) in the load and listing loops
  Counter<3> SS2;            // selector position; digit-table entry in the points text
  Counter<3> SS3;            // last byte position placed in the verse line
  Counter<3> IX1;            // last byte position placed in the name line
  Counter<3> IX2;            // byte position inside a selector name
  Counter<3> SCNT;           // tally records loaded: the number of verses
  Counter<3> W_SYNINZU;      // submitters: SCNT / 3
  Counter<3> W_SENKUSU;      // selections: the sum of the loaded points
  ZeroSuppressed<3> ED_ZZ9;  // every console total is shown through it
};

struct ConstantArea {
  Text<8> PRG_ID = exact<8>("HVN300  ");  // the id the run log gets
  Text<1> W_SP = exact<1>(" ");           // as a line: an empty line
  Text<2> KNJ_KL = exact<2>("（");        // bytes KNJ_KL1, KNJ_KL2
  Text<2> KNJ_KR = exact<2>("）");        // bytes KNJ_KR1, KNJ_KR2
  Text<2> KNJ_P = exact<2>("・");         // bytes KNJ_P1, KNJ_P2
  Text<2> KNJ_SP = exact<2>("　");        // bytes KNJ_SP1, KNJ_SP2
  Text<20> KNJ_DIGITS = exact<20>("０１２３４５６７８９");  // digit d is entry d + 1
};

struct FstatusArea {
  Text<2> FSTATUS_SEN;
  Text<2> FSTATUS_NAM;
  Text<2> FSTATUS_OUT;
};

// The line templates of the listing.
struct Txt00 {
  Text<6> head = exact<6>("■■第");
  ZeroSuppressed<3> TXT_KAI_H;  // the gathering number
  Text<34> tail = exact<34>("回ＺＯＨボード句会「選句一覧」■■");
};
static_assert(sizeof(Txt00) == 43);

struct Txt01 {
  Text<2> head = exact<2>("第");
  ZeroSuppressed<3> TXT_KAISUU;  // the gathering number
  Text<44> tail = exact<44>("回ＺＯＨボード句会の選句一覧を発表致します。");
};
static_assert(sizeof(Txt01) == 49);

struct Txt08 {  // the totals line
  Text<6> head = exact<6>("出句＝");
  ZeroSuppressed<2> TXT_SYNINZU;  // submitters
  Text<3> unit1 = exact<3>("名(");
  ZeroSuppressed<3> TXT_SYKUSU;   // verses
  Text<11> middle = exact<11>("句)　選句＝");
  ZeroSuppressed<2> TXT_SENINZU;  // selectors
  Text<3> unit2 = exact<3>("名(");
  ZeroSuppressed<3> TXT_SENKUSU;  // selections
  Text<3> tail = exact<3>("句)");
};
static_assert(sizeof(Txt08) == 36);

// The verse line; as a whole it is TXT_KU, which receives the verse text.
struct Txt03 {
  Text<1> TXT_03FIL;
  Text<63> TXT_03DATA;
};
static_assert(sizeof(Txt03) == 64);

struct EdTensuu {
  Digits<2> ED_TEN;     // the last two digits of the points
  Text<8> EDT_TENSUU;   // the points text: "（３）" and two spaces, "（１２）"
};
struct Txt03ten {
  Text<8> TXT_TENSUU;
};

// The gathering-number prompt, shown until a number from 1 to 999 is typed.
inline constexpr std::string_view kKaisuuPrompt = "句会回数３桁を入力してください：";
static_assert(kKaisuuPrompt.size() == 32);

struct Hvnr300 : ProgramBase {
  WorkArea WORK_AREA;
  ConstantArea CONSTANT_AREA;
  FstatusArea FSTATUS_AREA;
  Text<28> MSG_01 = exact<28>("選句結果出力処理を開始します");
  Text<30> MSG_02 = exact<30>("選句結果出力処理が終了しました");
  Text<34> MSG_03 = exact<34>("選句結果出力処理が異常終了しました");
  Text<52> MSG_04 = exact<52>("選句結果データ格納でオーバーフロー・・異常終了します");
  Txt00 TXT_00;
  Txt01 TXT_01;
  Text<4> TXT_05 = exact<4>("以上");
  Text<22> TXT_06 = exact<22>("今句会の最高得点句は、");
  Text<30> TXT_07 = exact<30>("でした。おめでとうございます！");
  Txt08 TXT_08;
  Txt03 TXT_03;
  EdTensuu ED_TENSUU;
  Txt03ten TXT_03TEN;
  Text<70> TXT_04;  // a name line
  SenRec SEN_REC;
  NamRec NAM_REC;
  Text<80> OUT_REC;
  Table<SenRec, kVerseCapacity> SENKU_TABLE;  // entries 1 to SCNT, in file order
  LogArea LOG_AREA;
  // On Linux the platform layer reads the backslash as "/".
  RecordFile SEN_FILE{"../data\\senku.dat", RecordFile::kFixed, FSTATUS_AREA.FSTATUS_SEN};
  RecordFile NAM_FILE{"../data\\sensya.dat", RecordFile::kFixed, FSTATUS_AREA.FSTATUS_NAM};
  RecordFile OUT_FILE{"../kekka.txt", RecordFile::kLines, FSTATUS_AREA.FSTATUS_OUT};

  // The whole run, ending the process through the normal or the abnormal end.
  [[noreturn]] void run();

  // The steps of the run. A fatal condition shows its report and takes the abnormal end
  // from inside the step.
  void start_step();       // MSG_01 shown, run log opened new, MSG_01 logged
  void open_step();        // the three files, each failure shown with its status
  void read_name_step();   // NAM_REC; no record, a short one or a failed read is fatal
  void ask_kaisuu_step();  // W_KAISUU; the console input ended first is fatal
  void load_step();        // SENKU_TABLE, SCNT, W_SENKUSU; a 301st record logs MSG_04
  void write_listing();    // all of ../kekka.txt (a failed write ends the run abnormally)
  void show_totals();
  void close_step();       // a failed close of ../kekka.txt is fatal
  void end_log_step();     // MSG_02 logged, run log closed
  void log_step();         // logs the message MSG_NO selects
  std::string_view message_text() const;  // MSG_01, MSG_02 or MSG_04 by MSG_NO
  void read_sen_rec();     // the next SEN_REC, or END_FLG "END"; a failed read is fatal
  std::string_view program_id() const { return CONSTANT_AREA.PRG_ID; }
  [[noreturn]] void stop(const Stop& why);  // shows why, then the abnormal end
  // MSG_03 and the capital-K prompt; nothing more is logged and no file is closed.
  [[noreturn]] void abnormal_end();

  // The listing writer (listing_format.cc), for entry SS1 where it takes one.
  void write_header();
  void write_entry_block();       // nothing for an entry without points
  void write_closing();           // "以上" and the top-score heading
  void write_top_score_line();    // the verse line of a marked entry
  void write_congratulation_and_totals();
  void build_points_text();                 // ED_TENSUU and TXT_03TEN from O_SUU
  std::string_view build_verse_line();      // TXT_03; returns the bytes the line gets
  void write_verse_line();
  void write_name_lines();
  void write_out(std::string_view line);    // through OUT_REC; fatal when it fails

  std::uint32_t selector_count() const;     // NAM_CNT, at most 100
};

// A count from a tally file: its value when every byte is a digit, else 0.
template <std::size_t N>
std::uint32_t count_of(const Digits<N>& field) {
  return field.is_numeric() ? static_cast<std::uint32_t>(field.value()) : 0;
}

}  // namespace hvn::hvnr300
