#include "check/hvn_check.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "check/page.h"
#include "check/watcher.h"
#include "common/in_process.h"
#include "common/record_file.h"
#include "text/conversion.h"
#include "verselist/hvnr100.h"

namespace hvn::check {

namespace {

// Writes `records` to `path`: lines, or one page of bytes as they are.
bool write_report(const ProgramBase& console, const char* path, RecordFile::Kind kind,
                  const std::vector<std::string>& records) {
  Text<2> status;
  RecordFile file(path, kind, status);
  file.open_output(*console.env);
  bool created = status == "00";
  for (auto record = records.begin(); status == "00" && record != records.end(); ++record)
    file.write(*record);
  if (status == "00") file.close();
  if (status == "00") return true;
  console.show_line(path, " を書けません（状態 ", status, "）");
  // Half a report would mislead. Windows removes no file that is open.
  file.close();
  if (created) std::remove(path);
  return false;
}

// All of a file, or nothing when it cannot be read.
std::optional<std::string> read_whole(const ProgramBase& console, const char* path) {
  std::FILE* file = console.env->open_file(path, "rb");
  if (file == nullptr) return std::nullopt;
  std::string bytes;
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
  bool read = std::ferror(file) == 0;
  std::fclose(file);
  if (!read) return std::nullopt;
  return bytes;
}

// The page, over the posts as written where hvn_gather left them beside the programs'
// copies, else over those copies in UTF-8.
bool write_page(const ProgramBase& console, const Report& report, unsigned number) {
  PageInput input;
  input.number = number;
  std::optional<std::string> senku = read_whole(console, "../senku.utf-8.log");
  std::optional<std::string> kaiku = read_whole(console, "../kaiku.utf-8.log");
  if (!senku || !kaiku) {
    input.as_written = false;
    for (auto [copy, into] : {std::pair{"../senku.log", &senku}, {"../kaiku.log", &kaiku}}) {
      // Both were read by the runs just made: a failure now is no report.
      std::optional<std::string> shift_jis = read_whole(console, copy);
      if (!shift_jis) {
        console.show_line(copy, " を読めません");
        return false;
      }
      into->emplace();
      text::to_utf8(*shift_jis, **into);
    }
  }
  input.senku = *senku;
  input.kaiku = *kaiku;
  return write_report(console, "../check.html", RecordFile::kFixed,
                      {render_page(report, input)});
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
  std::string_view order = argc == 2 || argc == 4 ? argv[1] : "";
  unsigned number = 0;
  if (argc == 4 && std::string_view(argv[2]) == "--page") {
    // hvn_gather hands the number it read, as plain digits.
    std::string_view digits = argv[3];
    if (!digits.empty() && digits.size() <= 3 &&
        digits.find_first_not_of("0123456789") == std::string_view::npos)
      for (char c : digits) number = number * 10 + static_cast<unsigned>(c - '0');
  }
  if ((order != "1" && order != "2") || (argc == 4 && number == 0)) {
    console.show_line("使い方：hvn_check 1|2 [--page 回]（ログ昇順は 1、降順は 2。"
                      "--page で句会の回のページ check.html も書きます）");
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
  if (!write_report(console, "../check.txt", RecordFile::kLines, render(report))) return 2;
  console.show_line("チェック報告を ../check.txt に書きました");
  if (argc == 4) {
    if (!write_page(console, report, number)) return 2;
    console.show_line("チェック報告のページを ../check.html に書きました");
  }
  return 0;
}

}  // namespace hvn::check
