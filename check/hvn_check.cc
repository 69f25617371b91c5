#include "check/hvn_check.h"

#include <cstdio>
#include <memory>

#include "check/watcher.h"
#include "common/in_process.h"
#include "common/record_file.h"

namespace hvn::check {

namespace {

bool write_report(const Frame& console, const std::vector<std::string>& lines) {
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

}  // namespace

void check_posts(char order, Report& report) {
  report = Report();
  auto program = std::make_unique<hvnr200::Hvnr200>();
  InProcess env;
  env.input = std::string(1, order) + "\n";
  env.keep_console = false;
  env.discard_outputs = true;  // the tally files go to the null device
  ScanWatch watch(*program, report);
  program->observer = &watch;
  env.run(*program);
  report.ascending = program->ascending();
  watch.finish();
}

int run(int argc, const char* const* argv, Environment& env) {
  Frame console;
  console.env = &env;
  std::string_view order = argc == 2 ? argv[1] : "";
  if (order != "1" && order != "2") {
    console.show_line("使い方：hvn_check 1|2（ログ昇順は 1、降順は 2）");
    return 2;
  }
  Report report;
  check_posts(order[0], report);
  if (!report.stopped.empty()) {
    const Stopped& why = report.stopped.front();
    if (why.kind == Stop::kOpen) {
      console.show_line(why.path, " を開けません（状態 ", why.status, "）");
      return 2;
    }
    console.show_line("check.txt は書きません。選句解析処理が異常終了します：", why.line);
    return 1;
  }
  if (!write_report(console, render(report))) return 2;
  console.show_line("チェック報告を ../check.txt に書きました");
  return 0;
}

}  // namespace hvn::check
