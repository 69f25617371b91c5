// HVNR200, the selection analysis: loads the verse file, reads the selection posts of one
// gathering line by line, validates every selection against the verse list and the
// rules of the gathering, and writes the tally files that HVNR300 turns into the result.
//
// All state lives in the named blocks below; the steps act on it. The outer steps
// (start-up, verse loading, termination) are in hvnr200.cc, the line scanner in
// post_scanner.cc, the validation and tally in tally.cc, the tally files in
// tally_files.cc and the messages in run_messages.cc. Every fatal condition goes through
// stop() to abnormal_end().
//
// A driver may watch the scan through a ScanObserver (scan_observer.h): HVNR200 tells it
// what it decides, where it decides, with the facts it decided on. Nothing HVNR200 does
// depends on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/field.h"
#include "common/log_area.h"
#include "common/program.h"
#include "common/record_file.h"
#include "selection/scan_observer.h"

namespace hvn::hvnr200 {

inline constexpr std::size_t kVerseCapacity = 300;
inline constexpr std::size_t kSelectorCapacity = 100;

struct WorkArea {
  Text<1> W_ACC;     // the line typed at a closing prompt; never examined
  Text<1> ACC_SORT;  // log order: "1" oldest post first, "2" newest first
  Text<3> END_FLG;   // "KAI" once the verse file is read, "END" once senku.log is
  Text<3> MODE_FLG;  // "SEN" while a selection is open
  Text<3> SEN_FLG;   // "GET" when the current selection line names a verse
  Text<3> ERR_FLG;   // "ERR" when the current selection start is a refused re-post
  Text<3> MSG_FLG;   // "NEW" when the current line is a post header
  Counter<2> MSG_NO;
  Counter<3> KU_NO;
  Counter<3> MAXTEN;
  // Loop positions, one per level of nested steps, so that no step moves its caller's:
  // SS1 in the outer loops (the slots register_selector searches, the verses of
  // mark_top_scores and write_tally_files); SS2 in the loops those call (the verses
  // withdraw_selector goes through, the positions build_out_rec and build_nam_rec fill);
  // SS3 in withdraw_selector's own inner loops (the slots it moves down). SS4 is never used.
  Counter<3> SS1, SS2, SS3, SS4;
  Counter<3> KCNT;         // verses loaded
  Counter<4> ICNT;         // lines of senku.log read, blank ones included
  Counter<2> SCNT;         // valid selections of the open selection, 0 to 5
  Counter<3> ERR_CNT;      // errors and warnings; stops at 999, MSG_32 shows up to 99
  Counter<3> SENSYA_CNT;   // selector slots in use
  Counter<3> SENSYA_CNT2;  // descending order: the slot of the open selection
  Counter<3> SENKU_CNT;    // counted selections
  Counter<3> SYUKKU_CNT;   // submitters, three verses each
};

struct ConstantArea {
  Text<8> PRG_ID = exact<8>("HVN200  ");
  Text<2> ZEN_SP = exact<2>("　");
  Text<2> HAN_SP2 = exact<2>("  ");
  struct {
    char KNJ_SEN1 = "選"[0], KNJ_SEN2 = "選"[1];
  } KNJ_SEN_R;
  struct {
    char KNJ_KU1 = "句"[0], KNJ_KU2 = "句"[1];
  } KNJ_KU_R;
};

struct FstatusArea {
  Text<2> FSTATUS_TXT;
  Text<2> FSTATUS_KAI;
  Text<2> FSTATUS_OUT;
  Text<2> FSTATUS_NAM;
};

// A verse as HVNR100 wrote it. A verse's number here is its position in the file.
struct KaiRec {
  Text<3> KAI_SEQ;  // not read
  Text<56> KAI_TEXT_ORG;
  Text<56> KAI_TEXT_CMP;
  Digits<2> KAI_LNG;
};
static_assert(sizeof(KaiRec) == 117);

// One verse of senku.dat, in verse order. O_SENFLG position p belongs to the selector at
// position p of sensya.dat.
struct OutRec {
  Digits<3> O_SUU;
  Table<Digits<1>, kSelectorCapacity> O_SENFLG;
  Digits<1> O_MAXFLG;
  Text<56> O_KAI_ORG;
  Digits<2> O_LNG;
};
static_assert(sizeof(OutRec) == 162);

// The one record of sensya.dat: the selectors, oldest post first.
struct NamEntry {
  Text<16> NAM_NAME;
};
struct NamRec {
  Digits<3> NAM_CNT;
  Table<NamEntry, kSelectorCapacity> NAM_TABLE;
};
static_assert(sizeof(NamRec) == 1603);

struct KaikuEntry {
  Text<56> T_TEXT_ORG;
  Text<56> T_TEXT_CMP;
  Counter<2> T_LNG;
};

// T_SENFLG column s belongs to the selector whose name is in SENNAME_TABLE slot s.
struct SenkuEntry {
  Counter<3> T_SUU;
  Table<Counter<1>, kSelectorCapacity> T_SENFLG;
  Counter<1> T_MAXFLG;
};

struct SennameEntry {
  Text<16> T_SENNAME;
};

// Messages with variable fields. Numbers show zero-suppressed; texts taken from WI_REC
// are cut at the field's width, even inside a double-byte character.
struct Msg11 {  // a line that ends like a selection start but is not taken as one
  Text<8> lead = exact<8>("★行番号");
  ZeroSuppressed<3> M11_SEQ;
  Text<1> gap;
  Text<10> middle = exact<10>("選句開始と");
  Text<14> tail = exact<14>("見なしません：");
  Text<26> M11_TEXT;
};
static_assert(sizeof(Msg11) == 62);

struct Msg20 {  // the run log's record of one selection line
  Text<2> lead = exact<2>("　");
  Text<56> M20_TEXT;
};
static_assert(sizeof(Msg20) == 58);

struct Msg30 {  // the closing summary
  Text<8> lead = exact<8>("◆出句者");
  ZeroSuppressed<3> M30_SYUKKU;
  Text<12> after_syukku = exact<12>("名　　開句数");
  ZeroSuppressed<3> M30_KAIKU;
  Text<12> after_kaiku = exact<12>("句　　選句者");
  ZeroSuppressed<3> M30_SENSYA;
  Text<12> after_sensya = exact<12>("名　　選句数");
  ZeroSuppressed<3> M30_SENKU;
  Text<4> tail = exact<4>("句◆");
};
static_assert(sizeof(Msg30) == 60);

struct Msg32 {  // the error count
  Text<20> lead = exact<20>("◆◆　エラー・警告が");
  ZeroSuppressed<2> M32_ERRCNT;
  Text<14> middle = exact<14>("ヶ所あります。");
  Text<20> request = exact<20>("確認・訂正を願います");
  Text<6> tail = exact<6>("　◆◆");
};
static_assert(sizeof(Msg32) == 62);

// What the scan needs of a line as read before it normalises it.
struct Glance {
  bool blank = false;      // it normalises to spaces only
  bool may_start = false;  // normalised, it ends as a selection start may (may_end_as_start)
};

// What a normalised line is as a selection start.
struct SelectionStart {
  enum Outcome { kNone, kTaken, kQuoted, kNameTooLong, kNameTooShort };
  Outcome outcome = kNone;
  std::size_t name_length = 0;  // the bytes before 選
};

inline constexpr std::string_view kLogOrderPrompt = "ログ昇順：1  降順：2  Key-in  ";
static_assert(kLogOrderPrompt.size() == 30);

struct Hvnr200 : ProgramBase {
  WorkArea WORK_AREA;
  ConstantArea CONSTANT_AREA;
  FstatusArea FSTATUS_AREA;

  Text<78> TXT_REC;   // the line as read, when the scan looks into it (read_selection_line)
  Text<78> WI_REC;    // the same line without any ASCII or full-width space
  Text<16> W_SENSYA;  // the selector named by the current selection start
  KaiRec KAI_REC;
  OutRec OUT_REC;
  NamRec NAM_REC;
  LogArea LOG_AREA;

  Table<KaikuEntry, kVerseCapacity> KAIKU_TABLE;
  // Verse numbers 1 to KCNT in the order of their comparison texts, equal texts lowest
  // number first: a selection line is looked up by halving, not against every verse.
  std::array<std::uint16_t, kVerseCapacity> verses_by_text{};
  Table<SenkuEntry, kVerseCapacity> SENKU_TABLE;
  Table<SennameEntry, kSelectorCapacity> SENNAME_TABLE;

  Text<24> MSG_01 = exact<24>("選句解析処理を" "開始します");
  Text<26> MSG_02 = exact<26>("選句解析処理が" "終了しました");
  Text<30> MSG_03 = exact<30>("選句解析処理が" "異常終了しました");
  Msg11 MSG_11;
  Text<56> MSG_12 =
      exact<56>("　　★選句発言が重複" "しているので以前の" "選句を無効とします");
  Text<56> MSG_13 =
      exact<56>("　　★選句発言が重複" "しているので、この" "選句を無効とします");
  Msg20 MSG_20;
  Text<34> MSG_21 = exact<34>("　　★この句はすでに" "選句しています");
  Text<30> MSG_22 = exact<30>("　　★開句にこの句は" "ありません");
  Text<34> MSG_23 = exact<34>("　　★有効選句数が" "５句でありません");
  Text<56> MSG_24 =
      exact<56>("　　★「以上」の記載" "がありませんが、選は" "終了と見なします");
  Msg30 MSG_30;
  Text<58> MSG_31 =
      exact<58>("　　★出句者数と" "選句者数が異なります。" "確認・訂正を願います");
  Msg32 MSG_32;

  RecordFile TXT_FILE{"../senku.log", RecordFile::kLines, FSTATUS_AREA.FSTATUS_TXT};
  RecordFile KAI_FILE{"../data/kaiku.dat", RecordFile::kFixed, FSTATUS_AREA.FSTATUS_KAI};
  RecordFile OUT_FILE{"../data/senku.dat", RecordFile::kFixed, FSTATUS_AREA.FSTATUS_OUT};
  RecordFile NAM_FILE{"../data/sensya.dat", RecordFile::kFixed, FSTATUS_AREA.FSTATUS_NAM};

  ScanObserver* observer = nullptr;  // none unless a driver watches the run
  // For the observer: the number of the line in WI_REC, every line counted, and that of
  // the line after a fifth valid selection, where the selection ended.
  std::size_t line_number = 0;
  std::size_t fifth_ended_at = 0;
  // The last line read, at a glance: outside a selection, only a line that may be a
  // start is normalised and examined.
  Glance glanced;

  // The whole run, from the start message to the closing prompt. Never returns: the
  // process ends with status 0 after the closing prompt, 1 after the abnormal end.
  [[noreturn]] void run();

  // --- The outer steps (hvnr200.cc) ---
  // Shows MSG_01, asks the log order, opens the run log new and logs MSG_01.
  void start_up();
  // Repeats the log-order prompt until a line begins with "1" or "2" (ACC_SORT). When
  // the input ends, writes a line end and takes the abnormal end.
  void ask_log_order();
  // Opens senku.log and kaiku.dat for reading, senku.dat and sensya.dat new, in this
  // order; the first failure shows the file's error text and status, then the abnormal end.
  void open_files();
  // Reads kaiku.dat into KAIKU_TABLE until END_FLG is "KAI", then indexes the texts. A
  // failed read (a trailing part of a record too) or a 301st record ends the run abnormally.
  void load_verse_table();
  // Copies KAI_REC into the next verse entry (KCNT one up); the 301st ends the run.
  void store_verse();
  // Sorts verses_by_text for the verses loaded.
  void index_verse_texts();
  // The index's order: verse `verse`'s comparison text against the 56 bytes at `text`,
  // negative, zero or positive as memcmp. The texts are of one width: their bytes alone
  // order them, as compare_text would.
  int compare_verse_text(std::size_t verse, const char* text) const {
    const auto& compared = KAIKU_TABLE[verse].T_TEXT_CMP;
    return std::memcmp(compared.bytes.data(), text, sizeof compared);
  }
  // read_selection_line once, then scan_selection_line until END_FLG is "END".
  void scan_posts();
  // The summary (MSG_30, MSG_31, MSG_32), the files closed, MSG_02 logged, the run log
  // closed, the closing prompt.
  [[noreturn]] void terminate_run();
  // Adds 1 to ERR_CNT, which stops at 999 so that it never hides the warnings.
  void count_error();
  std::string_view program_id() const { return CONSTANT_AREA.PRG_ID; }
  // Shows why the run stops, tells the observer, and takes the abnormal end.
  [[noreturn]] void stop(const Stop& why);
  // MSG_03 and the capital-K prompt; nothing more is logged and no file is closed.
  [[noreturn]] void abnormal_end();
  bool ascending() const { return WORK_AREA.ACC_SORT == "1"; }

  // --- Scanner (post_scanner.cc) ---
  // Reads the next non-blank line, counting every line in ICNT, and sets MSG_FLG. At the
  // end of the input sets END_FLG to "END" and leaves WI_REC as it was, or blank when
  // lines were read on the way. A failed read shows the file-error report and takes the
  // abnormal end.
  // Outside a selection, a line that cannot be a selection start is chatter whatever its
  // text: it is not normalised, and WI_REC is left blank, which every step takes for
  // chatter as it would the line. With Chatter::kPass it is passed over here, told as
  // scan_selection_line would tell it, and the next line read. TXT_REC takes a line the
  // scan looks into (normalised into WI_REC), and every line when the scan is watched.
  enum class Chatter { kReturn, kPass };
  void read_selection_line(Chatter chatter);
  // line_number and MSG_FLG for the line just read.
  void mark_line(std::string_view as_read);
  // What normalising `as_read` and may_end_as_start would tell of it, from the last bytes
  // normalising would keep, found by the same rule of what it leaves out: whether it is
  // blank, and whether it may be a selection start. Most lines end in two bytes kept that
  // are no 句, and those alone tell.
  Glance glance(std::string_view as_read) const;
  // The same of a line without its trailing spaces, going back from its end sixteen
  // bytes at a time.
  Glance glance_back(std::string_view text) const;
  // WI_REC from TXT_REC (see normalise).
  void normalise_selection_line();
  // `line` as the scan examines it: every full-width space (81 40, at any byte offset) of
  // `as_read` made two spaces there, then all spaces left out. A line that normalises to
  // spaces only is blank: read and counted, never examined.
  void normalise(const Text<78>& as_read, Text<78>& line) const;
  bool is_end_marker() const;  // WI_REC is "以上" alone
  bool is_end_marker(const Text<78>& line) const;  // the same of `line`, normalised
  // Handles the current line (opens, tallies, closes a selection) and reads the next.
  void scan_selection_line();
  // Reads on until a post header is the current line or the input has ended; each line
  // read on the way is passed over for `why`.
  void skip_to_post_header(ScannedLine::Fate why);
  // Takes WI_REC as a selection start, refuses it with MSG_11, or ignores it.
  void detect_selection_start();
  // What `line` (normalised) is as a selection start, after the 句 of its last "選句"
  // that begins at offset 2 or later is blanked in place: "選" (the bytes 91 49, wherever
  // they stand) must end it, after a name of two bytes or more that fits W_SENSYA, and
  // it must not begin with a quote mark. What is shown and logged of a selection start
  // is the line after the cut. A line that could not end in 選 even once cut
  // (may_end_as_start) is none, and is left uncut.
  SelectionStart examine_start(Text<78>& line) const;
  // Whether a normalised text whose last six bytes (all of it when shorter) are `end`
  // may be a selection start: only one that ends in 選, or in a 選句 at offset 2 or
  // later, ends in 選 once cut.
  bool may_end_as_start(std::string_view end) const;
  void cut_ku_after_sen(Text<78>& line) const;
  // True when `line` begins with one of ＞ 〉 ≫ 》 ｜ > |.
  bool starts_with_quote_marker(const Text<78>& line) const;

  // --- Validation and tally (tally.cc) ---
  // Records the selector W_SENSYA in a new slot, after a re-post check by the log order:
  // ascending withdraws his earlier post, descending refuses this one (MODE_FLG spaces).
  // A new slot needed while all 100 are in use ends the run abnormally.
  void register_selector();
  // When W_SENSYA is the name in `slot`: counts it, shows and logs MSG_12 and withdraws
  // the slot (ascending), or MSG_13 and sets ERR_FLG to "ERR" (descending).
  void check_selector_duplicate(std::size_t slot);
  // Removes `slot`, its points and flags; later slots move down by one.
  void withdraw_selector(std::size_t slot);
  // MSG_23 unless exactly five valid selections were made; then no selection is open.
  void close_selection();
  // Logs MSG_20, then matches WI_REC against the verses: a point and a flag for the
  // first equal verse, else MSG_22; a verse twice in one selection gives MSG_21.
  void tally_selection_line();
  // The lowest-numbered verse whose comparison text equals `line` (normalised): its first
  // 56 bytes the verse's, the rest spaces. 0 when no verse does.
  std::size_t find_verse(const Text<78>& line) const;
  // Shows "選句者テーブル OVER FLOW" and takes the abnormal end.
  [[noreturn]] void selector_overflow();

  // --- Tally files (tally_files.cc) ---
  // MAXTEN becomes the top score and every verse that has it is marked.
  void mark_top_scores();
  // One OUT_REC per verse, then the NAM_REC; a failed write ends the run abnormally.
  void write_tally_files();
  // OUT_REC for verse `verse` with the selector flags oldest post first.
  void build_out_rec(std::size_t verse);
  void build_nam_rec();
  // The slot of the selector at file position p, by the log order.
  std::size_t slot_of_position(std::size_t position) const;

  // --- Run messages (run_messages.cc) ---
  // Raises message `msg_no`: sets MSG_NO, shows it and logs it in the order of its row in
  // the table of run_messages.cc, which decides what the console holds when the run log
  // refuses the line. Counting it in ERR_CNT is the caller's.
  void report(std::uint32_t msg_no);
  // Writes the message chosen by MSG_NO to the run log; shows nothing. When the run log
  // answers "NG", stops the run.
  void log_message();
  // The text of MSG_NO: what the run log gets (cut to 62 bytes) and the console shows.
  std::string_view message_text() const;

  // --- The observer (hvnr200.cc) ---
  // Tells the observer the fate of the line in WI_REC, `value` its verse, count or slot.
  // Unwatched, one test; the line is built out of line, so that the step pays nothing more.
  void tell_line(ScannedLine::Fate fate, std::size_t value = 0) const {
    if (observer != nullptr) tell_fate(fate, value);
  }
  void tell_fate(ScannedLine::Fate fate, std::size_t value) const;
  // Tells the observer of a line read, as TXT_REC then takes it.
  void tell_read(std::string_view as_read) {
    if (observer != nullptr) tell_line_read(as_read);
  }
  void tell_line_read(std::string_view as_read);
  ScanTally tally() const;
};

}  // namespace hvn::hvnr200
