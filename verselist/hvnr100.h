// HVNR100, the verse-list analysis: takes the verse lines between the first two dashed
// lines of ../kaiku.log, writes one numbered 117-byte record per verse to
// ../data/kaiku.dat, logs each verse's comparison text and shows the totals.
#pragma once

#include <string_view>

#include "common/field.h"
#include "common/log_area.h"
#include "common/program.h"
#include "common/record_file.h"

namespace hvn::hvnr100 {

// O_SEQ has three digits; a verse list with more verses ends abnormally.
inline constexpr std::size_t kVerseCapacity = 999;

struct WorkArea {
  Text<1> W_ACC;                   // the closing prompt's answer, never examined
  Text<3> END_FLG;                 // "END" once reading stops
  Text<5> START_FLG;               // spaces, "START" inside the verse region, then "END"
  Text<8> PRG_ID{exact<8>("HVNR100 ")};
  Counter<3> W_SEQ;                // verses found so far
  Counter<3> W_NINZU;              // submitters: three verses each
  Counter<1> W_AMARI;              // verses left over when dividing by three
  Text<2> ZEN_SP{exact<2>("　")};  // 81 40
  Text<2> HAN_SP2{exact<2>("  ")};
  Counter<2> SS1;                  // byte position in the line, from 1
  Counter<2> SS2;                  // fill position in ED_AREA, from 1
};

struct FstatusArea {
  Text<2> FSTATUS_I;  // IN_FILE
  Text<2> FSTATUS_O;  // OT_FILE
};

// The verse record, as HVNR200 reads it under its own names (KAI_REC).
struct OtRec {
  Digits<3> O_SEQ;        // the record's position in the file
  Text<56> O_TEXT_ORG;    // the line as read, first 56 bytes
  Text<56> O_TEXT_CMP;    // the normalised first 56 bytes without their spaces
  Digits<2> O_LNG;        // the normalised line up to its last byte that is no space
};
static_assert(sizeof(OtRec) == 117);

// A line of the verse list as HVNR100 read it, and what it did with it. Line numbers
// count from 1, every line read.
struct ListLine {
  enum Fate {
    kBeforeList,  // before the first dashed line: the heading, an introduction
    kOpensList,   // the first line that begins with "-----": the verse list follows
    kClosesList,  // the second one: the reading ends here
    kBlank,       // a line of the verse list that is blank once normalised
    kVerse,       // verse `verse` (its O_SEQ), written as `record`
  };
  std::size_t number = 0;
  std::string_view text;  // as read (IN_REC, 80 bytes)
  Fate fate = kBeforeList;
  std::size_t verse = 0;           // the verses taken so far, this one included
  const OtRec* record = nullptr;   // the record written, for kVerse
};

// Told by HVNR100 what it does with each line of the verse list, where it decides (the
// check report; tests): one call for every line read, with its fate, and one when the
// list is read whole. Every call has a no-op default; it changes nothing in the run.
class VerseListObserver {
 public:
  virtual ~VerseListObserver() = default;
  virtual void line_read(const ListLine& /*line*/) {}
  // The verse file is written and closed: `lines` lines read, `verses` verses taken.
  virtual void list_ended(std::size_t /*lines*/, std::size_t /*verses*/) {}
  virtual void ended_abnormally(const Stop& /*why*/) {}
};

// "　※　開句数 45句　出句者数 15名　※" with 45 verses.
struct TotalMsg {
  Text<12> FILLER_1{exact<12>("　※　開句数")};
  ZeroSuppressed<3> TM_SEQ;
  Text<12> FILLER_2{exact<12>("句　出句者数")};
  ZeroSuppressed<3> TM_NINZU;
  Text<6> FILLER_3{exact<6>("名　※")};
};
static_assert(sizeof(TotalMsg) == 36);

struct Hvnr100 : ProgramBase {
  WorkArea WORK_AREA;
  FstatusArea FSTATUS_AREA;
  Text<80> IN_REC;
  Text<80> WI_REC;    // IN_REC with each full-width space made two ASCII spaces
  Text<56> ED_AREA;   // the comparison text while it is built
  OtRec OT_REC;
  LogArea LOG_AREA;
  Text<24> START_MSG{exact<24>("開句解析処理を開始します")};
  Text<26> END_MSG{exact<26>("開句解析処理が終了しました")};
  Text<34> MSG_01{exact<34>("★開句数が３の倍数ではありません★")};
  TotalMsg TOTAL_MSG;
  Text<30> ABEND_MSG{exact<30>("開句解析処理が異常終了しました")};  // console only
  RecordFile IN_FILE{"../kaiku.log", RecordFile::kLines, FSTATUS_AREA.FSTATUS_I};
  RecordFile OT_FILE{"../data/kaiku.dat", RecordFile::kFixed, FSTATUS_AREA.FSTATUS_O};

  VerseListObserver* observer = nullptr;  // none unless a driver watches the run
  // Tells the observer what became of the line in IN_REC.
  void tell_line(ListLine::Fate fate) {
    if (observer != nullptr)
      observer->line_read({IN_FILE.records_read(), IN_REC.view(), fate, WORK_AREA.W_SEQ, &OT_REC});
  }

  // The whole run; ends the process with status 0, or 1 through abnormal_end.
  [[noreturn]] void run();
  // Shows and logs the start message and opens both files; an open failure is shown
  // with the file's status and ends abnormally.
  void start();
  // Reads the next line into IN_REC, or sets END_FLG at the end of the input. A failed
  // read shows the file-error report and ends abnormally.
  void read_step();
  // One line of the verse list: a dashed line moves START_FLG (the second one also sets
  // END_FLG), a line inside the verse region goes to verse_step; then the next line is
  // read unless END_FLG is set.
  void line_step();
  // Normalises IN_REC; unless it is then blank, builds OT_REC, logs its comparison text
  // and writes it. A verse beyond kVerseCapacity, or a failed write, ends abnormally.
  void verse_step();
  // WI_REC = IN_REC, each 81 40 at any byte offset replaced by 20 20.
  void normalise_wi_rec();
  // The I/O-free part of verse_step, for a WI_REC that is not all spaces: counts the
  // verse in W_SEQ and fills all of OT_REC from W_SEQ, IN_REC and WI_REC.
  void build_ot_rec();
  // Closes both files (a failed close of the verse file ends abnormally), shows and logs
  // the totals and, for a count that is no multiple of three, MSG_01; logs END_MSG,
  // closes the run log, shows END_MSG and waits for Enter. Exit status 0.
  [[noreturn]] void finish();
  std::string_view program_id() const { return WORK_AREA.PRG_ID; }
  // Shows why the run stops (and logs it, when the stop says so), tells the observer, and
  // takes the abnormal end.
  [[noreturn]] void stop(const Stop& why);
  // Shows ABEND_MSG and waits for Enter; exit status 1. Closes nothing and logs nothing:
  // every record and log line so far is already flushed to its file.
  [[noreturn]] void abnormal_end();
};

}  // namespace hvn::hvnr100
