#include "check/hvn_check.h"

#include <cstdio>
#include <memory>

#include "check/watcher.h"
#include "common/in_process.h"
#include "common/record_file.h"
#include "verselist/hvnr100.h"

namespace hvn::check {

namespace {

bool write_report(const ProgramBase& console, const std::vector<std::string>& lines) {
  Text<2> status;
  RecordFile file("../check.txt", RecordFile::kLines, status);
  file.open_output(*console.env);
  bool created = status == "00";
  for (auto line = lines.begin(); status == "00" && line != lines.end(); ++line) file.write(*line);
  if (status == "00") file.close();
  if (status == "00") return true;
  console.show_line("../check.txt を書けません（状態 ", status, "）");
  // Half a report would mislead. Windows removes no file that is open.
  file.close();
  if (created) std::remove("../check.txt");
  return false;
}

// The verse file HVNR200 reads against the list HVNR100 would write from kaiku.log now:
// a kaiku.log corrected since HVNR100 last ran is not what the tally counts against.
void compare_verses(const std::vector<std::string>& listed, Report& report) {
  std::size_t same = 0;
  while (same < listed.size() && same < report.verses.size() && listed[same] == report.verses[same])
    ++same;
  if (same == listed.size() && same == report.verses.size()) return;
  auto& notes = report.verse_list.notes;
  notes.insert(notes.begin(), {Item::kListMismatch, 0, same + 1});
}

}  // namespace

void check_posts(const std::string& working_folder, char order, Report& report) {
  report = Report();
  // The verse list first, as the programs run: HVNR100 on ../kaiku.log, its verse file
  // sent to the null device, so that ../data/kaiku.dat stays as it is.
  auto list_program = std::make_unique<hvnr100::Hvnr100>();
  ListWatch list(report);
  {
    InProcess env;
    env.working_folder = working_folder;
    env.keep_console = false;
    env.discard_outputs = true;
    list_program->observer = &list;
    env.run(*list_program);
  }
  if (!report.stopped.empty()) return;

  auto program = std::make_unique<hvnr200::Hvnr200>();
  InProcess env;
  env.working_folder = working_folder;
  env.input = std::string(1, order) + "\n";
  env.keep_console = false;
  env.discard_outputs = true;  // the tally files go to the null device
  ScanWatch watch(*program, report);
  program->observer = &watch;
  env.run(*program);
  if (report.stopped.empty()) compare_verses(list.verses(), report);
}

int run(int argc, const char* const* argv, Environment& env) {
  ProgramBase console;
  console.env = &env;
  std::string_view order = argc == 2 ? argv[1] : "";
  if (order != "1" && order != "2") {
    console.show_line("使い方：hvn_check 1|2（ログ昇順は 1、降順は 2）");
    return 2;
  }
  Report report;
  check_posts("", order[0], report);  // the programs work where hvn_check was started
  if (!report.stopped.empty()) {
    const Stopped& why = report.stopped.front();
    if (why.kind == Stop::kOpen) {
      console.show_line(why.path, " を開けません（状態 ", why.status, "）");
      return 2;
    }
    if (why.verse_list) {
      // HVNR100 shows its one overflow before it stops, and the stop carries no text.
      console.show_line("check.txt は書きません。開句解析処理が異常終了します：",
                        why.kind == Stop::kOverflow ? "開句数が９９９を超えました" : why.line);
      return 1;
    }
    console.show_line("check.txt は書きません。選句解析処理が異常終了します：", why.line);
    return 1;
  }
  if (!write_report(console, render(report))) return 2;
  console.show_line("チェック報告を ../check.txt に書きました");
  return 0;
}

}  // namespace hvn::check
