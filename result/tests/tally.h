// What the HVNR300 tests share: tally files written as records directly, as HVNR200 leaves
// them, the run of HVNR300 in a gathering folder, and the texts it shows, declared once
// for every table that checks them (its own tests and the fault table of tests/, which
// uses the tally files and the status mask too).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/tests/run_folder.h"
#include "result/hvnr300.h"

namespace hvn::hvnr300 {

// A field of a tally record as a test writes it, digits or not, filled with `fill`: the
// test's own value must fit it.
template <std::size_t N>
void put(std::array<char, N>& field, std::string_view text, char fill = ' ') {
  EXPECT_LE(text.size(), N) << "a test field is too long: " << test::hex(text);
  std::memcpy(field.data(), test::padded(text, N, fill).data(), N);
}

// One senku.dat record, as HVNR300 reads it (SenRec): the flags of positions 1 onwards
// ("0" after them), the verse space-filled.
struct Verse {
  std::string_view points;  // O_SUU
  std::string_view flags;   // O_SENFLG
  std::string_view mark;    // O_MAXFLG
  std::string_view text;    // O_KAI_ORG
  std::string_view lng;     // O_LNG
};
inline std::string senku_dat(const std::vector<Verse>& verses) {
  std::string out;
  for (const Verse& v : verses) {
    SenRec rec;
    put(rec.O_SUU.bytes, v.points);
    put(rec.O_SENFLG.bytes, v.flags, '0');
    put(rec.O_MAXFLG.bytes, v.mark);
    put(rec.O_KAI_ORG.bytes, v.text);
    put(rec.O_LNG.bytes, v.lng);
    out += text_of(rec);
  }
  return out;
}

// The sensya.dat record (NamRec): NAM_CNT, then the names of positions 1 onwards.
inline std::string sensya_dat(std::string_view count, const std::vector<std::string_view>& names) {
  NamRec rec;
  put(rec.NAM_CNT.bytes, count);
  EXPECT_LE(names.size(), kSelectorCapacity) << "more names than sensya.dat holds";
  for (std::size_t p = 1; p <= names.size() && p <= kSelectorCapacity; ++p)
    put(rec.NAM_TABLE[p].NAM_NAME.bytes, names[p - 1]);
  return std::string(text_of(rec));
}

// Each status after `text` in the console: checked to be no success, then shown as "??".
inline std::string mask_statuses(std::string console, std::string_view text) {
  for (std::size_t at = console.find(text); at != std::string::npos;
       at = console.find(text, at + 1)) {
    std::size_t status = at + text.size();
    EXPECT_NE(console.substr(status, 2), "00");
    console.replace(status, 2, "??");
  }
  return console;
}

inline const std::string kStartMsg = "選句結果出力処理を開始します";
inline const std::string kEndMsg = "選句結果出力処理が終了しました";
inline const std::string kStart = kStartMsg + "\n";
// The lines a failed file operation shows, each followed by the file's status.
inline const std::string kSenFileOpenError = "SEN-FILE OPEN ERROR ";
inline const std::string kNamFileOpenError = "NAM-FILE OPEN ERROR ";
inline const std::string kOutFileOpenError = "OUT-FILE OPEN ERROR ";
inline const std::string kOutFileWriteError = "OUT-FILE WRITE ERROR ";
inline const std::string kPrompt = "句会回数３桁を入力してください：";
inline const std::string kNormalEnd = kEndMsg + "\nEnter keyを押してください : ";
inline const std::string kAbnormalEnd =
    "選句結果出力処理が異常終了しました\nEnter Keyを押してください : ";
inline const std::string kLogStart = "HVN300  " + kStartMsg + "\n";
inline const std::string kLogEnd = "HVN300  " + kEndMsg + "\n\n";

// The four console totals.
inline std::string totals(std::string_view submitters, std::string_view verses,
                          std::string_view selectors, std::string_view selections) {
  return " 出句者数 " + std::string(submitters) + " 名\n" + " 出句数   " + std::string(verses) +
         " 句\n" + " 選句者数 " + std::string(selectors) + " 名\n" + " 選句数   " +
         std::string(selections) + " 句\n";
}

// A whole ../kekka.txt: the fixed lines around the verse blocks, the top-scoring lines
// and the totals line.
inline std::string listing(std::string_view number, std::string_view blocks,
                           std::string_view top_lines, std::string_view totals_line) {
  return "■■第" + std::string(number) + "回ＺＯＨボード句会「選句一覧」■■\n\n" + "第" +
         std::string(number) + "回ＺＯＨボード句会の選句一覧を発表致します。\n\n" +
         std::string(blocks) + "以上\n\n今句会の最高得点句は、\n\n" + std::string(top_lines) +
         "\nでした。おめでとうございます！\n\n" + std::string(totals_line) + "\n";
}

struct Hvnr300Run {
  test::RunResult run;
  std::string listing;  // ../kekka.txt
  std::string log;      // ../runlog.txt without its time stamps
};
inline Hvnr300Run run_hvnr300(const test::RunFolder& folder, std::string_view input) {
  Hvnr300Run r{folder.program("HVNR300", input), "", ""};
  r.listing = folder.get("../kekka.txt");
  r.log = test::log_without_stamps(folder.get("../runlog.txt"));
  return r;
}

// HVNR300 run in a fresh gathering folder on these tally files.
inline Hvnr300Run run_on_tally(std::string_view senku, std::string_view sensya,
                               std::string_view input) {
  test::RunFolder folder;
  folder.put("../data/senku.dat", senku);
  folder.put("../data/sensya.dat", sensya);
  return run_hvnr300(folder, input);
}

}  // namespace hvn::hvnr300
