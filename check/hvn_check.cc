#include "check/hvn_check.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "check/across_posts.h"
#include "check/page.h"
#include "check/render.h"
#include "check/trial.h"
#include "check/watcher.h"
#include "common/in_process.h"
#include "common/record_file.h"
#include "text/conversion.h"
#include "verselist/hvnr100.h"

namespace hvn::check {

namespace {

// Writes `path` with the records `make` hands to the write it is given: lines, or pieces
// of a page as they are. `make` returns false when it stopped short: at a write that
// failed, or for a reason it has shown.
bool write_report(const ProgramBase& console, const char* path, RecordFile::Kind kind,
                  const std::function<bool(const Out& write)>& make) {
  Text<2> status;
  RecordFile file(path, kind, status);
  file.open_output(*console.env);
  bool created = status == "00";
  bool made = created && make([&](std::string_view record) {
                file.write(record);
                return status == "00";
              });
  if (made) file.close();
  if (made && status == "00") return true;
  if (status != "00") console.show_line(path, " を書けません（状態 ", status, "）");
  // Half a report would mislead. Windows removes no file that is open.
  file.close();
  if (created) std::remove(path);
  return false;
}

// A post read a piece at a time, as the page reaches its lines: never held whole. A
// Shift-JIS copy is turned into UTF-8 on the way, as it would be whole.
class PostFile {
 public:
  PostFile(const ProgramBase& console, const char* path, bool shift_jis)
      : path_(path), shift_jis_(shift_jis), file_(console.env->open_file(path, "rb")) {}
  ~PostFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  PostFile(const PostFile&) = delete;
  PostFile& operator=(const PostFile&) = delete;

  bool opened() const { return file_ != nullptr; }
  bool failed() const { return failed_; }
  const char* path() const { return path_; }
  // Appends the next piece to `bytes`; false at the end, or when a read fails.
  bool more(std::string& bytes) {
    if (file_ == nullptr || ended_) return false;
    std::size_t had = bytes.size();
    std::string_view piece;
    if (shift_jis_) {
      piece_.resize(kPiece);
      piece_.resize(std::fread(piece_.data(), 1, kPiece, file_));
      piece = piece_;
    } else {
      bytes.resize(had + kPiece);
      bytes.resize(had + std::fread(bytes.data() + had, 1, kPiece, file_));
    }
    if (std::ferror(file_) != 0) failed_ = true;
    ended_ = failed_ || std::feof(file_) != 0;
    if (shift_jis_) {
      converter_.feed(piece, bytes);
      if (ended_) converter_.finish(bytes);
    }
    return bytes.size() > had || !ended_;
  }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;

  const char* path_;
  bool shift_jis_;
  std::FILE* file_;
  bool ended_ = false, failed_ = false;
  std::string piece_;
  text::Utf8Converter converter_;
};

// The page, over the posts as written where hvn_gather left them beside the programs'
// copies, else over those copies in UTF-8. Each is read as the page reaches its lines,
// and the page goes to its file a piece at a time as it is made.
bool write_page(const ProgramBase& console, const Report& report, unsigned number) {
  PageInput input;
  input.number = number;
  std::optional<PostFile> senku(std::in_place, console, "../senku.utf-8.log", false);
  std::optional<PostFile> kaiku(std::in_place, console, "../kaiku.utf-8.log", false);
  if (!senku->opened() || !kaiku->opened()) {
    input.as_written = false;
    senku.emplace(console, "../senku.log", true);
    kaiku.emplace(console, "../kaiku.log", true);
  }
  // Both copies were read by the runs just made: a failure now is no report.
  for (const PostFile* post : {&*senku, &*kaiku})
    if (!post->opened()) {
      console.show_line(post->path(), " を読めません");
      return false;
    }
  PostLines senku_lines([&](std::string& bytes) { return senku->more(bytes); });
  PostLines kaiku_lines([&](std::string& bytes) { return kaiku->more(bytes); });
  return write_report(console, "../check.html", RecordFile::kFixed, [&](const Out& write) {
    if (!check::write_page(report, input, senku_lines, kaiku_lines, write)) return false;
    for (const PostFile* post : {&*senku, &*kaiku})
      if (post->failed()) {
        console.show_line(post->path(), " を読めません");
        return false;
      }
    return true;
  });
}

// The verse file HVNR200 reads against the list HVNR100 would write from kaiku.log now:
// a kaiku.log corrected since HVNR100 last ran is not what the tally counts against.
void compare_verses(const std::vector<std::string>& listed, Report& report) {
  std::size_t same = 0;
  while (same < listed.size() && same < report.verses.size() && listed[same] == report.verses[same])
    ++same;
  if (same == listed.size() && same == report.verses.size()) return;
  Item mismatch{Item::kListMismatch};
  mismatch.verse = same + 1;
  report.verse_list.notes.push_back(std::move(mismatch));
  sort_items(report.verse_list.notes);
}

// The programs' rules for the watcher while HVNR200 runs, and nothing else of it.
class Rules final : public hvnr200::ScanRules {
 public:
  explicit Rules(const hvnr200::Hvnr200& program) : p_(program) {}
  void normalise(const Text<78>& as_read, Text<78>& line) const override {
    p_.normalise(as_read, line);
  }
  hvnr200::SelectionStart examine_start(Text<78>& line) const override {
    return p_.examine_start(line);
  }
  std::size_t find_verse(const Text<78>& line) const override { return p_.find_verse(line); }
  bool starts_with_quote_marker(const Text<78>& line) const override {
    return p_.starts_with_quote_marker(line);
  }
  bool is_end_marker(const Text<78>& line) const override { return p_.is_end_marker(line); }

 private:
  const hvnr200::Hvnr200& p_;
};

// senku.log's posts that repeat an earlier one, read from the file as the scan read it.
std::vector<RepeatedPosts::Repeat> repeated_posts(const std::string& working_folder) {
  RepeatedPosts repeats;
  std::string path = (working_folder.empty() ? "" : working_folder + "/") + "../senku.log";
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return {};
  bool read = read_lines(in, [&](std::size_t, std::string_view line, std::string_view) {
    repeats.line(line);
    return true;
  });
  std::fclose(in);
  repeats.finish();
  return read ? repeats.repeats() : std::vector<RepeatedPosts::Repeat>();
}

// The posts with every fix shown made, as written (UTF-8), beside them for hvn_gather:
// ../senku.with-fixes.utf-8.log and ../kaiku.with-fixes.utf-8.log. One without fixes is
// removed, so that an earlier run's is never taken for this one's.
struct PostFiles {
  Edit::File file;
  const char* as_written;
  const char* copy;
  const char* with_fixes;
};
constexpr PostFiles kPostFiles[] = {
    {Edit::kSenku, "../senku.utf-8.log", "../senku.log", "../senku.with-fixes.utf-8.log"},
    {Edit::kKaiku, "../kaiku.utf-8.log", "../kaiku.log", "../kaiku.with-fixes.utf-8.log"},
};

bool write_posts_with_fixes(const ProgramBase& console, const Report& report) {
  for (const PostFiles& post : kPostFiles) {
    if (!has_fixes(report, post.file)) {
      std::remove(post.with_fixes);
      continue;
    }
    // The post as written where hvn_gather left it, else the programs' copy; read as the
    // page reads it, line n of the one being line n of the other.
    std::FILE* as_written = console.env->open_file(post.as_written, "rb");
    bool shift_jis = as_written == nullptr;
    if (as_written != nullptr) std::fclose(as_written);
    const char* path = shift_jis ? post.copy : post.as_written;
    auto as_read = [&](const EachLine& each) {
      PostFile in(console, path, shift_jis);
      PostLines lines([&](std::string& bytes) { return in.more(bytes); });
      std::size_t n = 0;
      for (std::string_view line; lines.next(line);)
        if (!each(++n, line, "")) return false;
      return in.opened() && !in.failed();
    };
    std::FILE* out = console.env->open_file(post.with_fixes, "wb");
    bool written = out != nullptr && write_with_fixes(report, post.file, as_read, out);
    if (out != nullptr) written = std::fclose(out) == 0 && written;
    if (!written) {
      console.show_line(post.with_fixes, " を書けません");
      std::remove(post.with_fixes);
      return false;
    }
  }
  return true;
}

}  // namespace

void check_posts(const std::string& working_folder, char order, Report& report, Fixes fixes) {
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
  Rules rules(*program);
  ScanWatch watch(rules, report);
  program->observer = &watch;
  env.run(*program);
  if (!report.stopped.empty()) return;
  compare_verses(list.verses(), report);
  note_split_selections(report);
  note_verse_numbers(report);
  note_repeated_posts(report, repeated_posts(working_folder));
  if (fixes == Fixes::kTried)
    try_fixes(working_folder, order, report);
  else
    for_each_item(report, [](Item& item, Selection*, Post*) { item.fixes.clear(); });
}

int run(int argc, const char* const* argv, Environment& env) {
  ProgramBase console;
  console.env = &env;
  // The order, then --page N, then --untried, each optional after the order.
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  Fixes fixes = Fixes::kTried;
  if (!args.empty() && args.back() == "--untried") {
    fixes = Fixes::kUntried;
    args.pop_back();
  }
  std::string_view order = args.size() == 1 || args.size() == 3 ? args[0] : "";
  bool page = args.size() == 3;
  unsigned number = 0;
  if (page && args[1] == "--page") {
    // hvn_gather hands the number it read, as plain digits.
    std::string_view digits = args[2];
    if (!digits.empty() && digits.size() <= 3 &&
        digits.find_first_not_of("0123456789") == std::string_view::npos)
      for (char c : digits) number = number * 10 + static_cast<unsigned>(c - '0');
  }
  if ((order != "1" && order != "2") || (page && number == 0)) {
    console.show_line("使い方：hvn_check 1|2 [--page 回]（ログ昇順は 1、降順は 2。"
                      "--page で句会の回のページ check.html も書きます）");
    return 2;
  }
  Report report;
  check_posts("", order[0], report, fixes);  // the programs work where hvn_check was started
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
  if (!report.trials_failed.empty()) {
    // A fix not tried is never shown, and a report without them would mislead.
    console.show_line("直しを試せないので（", report.trials_failed,
                      " を使えません）、check.txt は書きません");
    return 2;
  }
  if (!write_report(console, "../check.txt", RecordFile::kLines,
                    [&](const Out& write) { return render(report, write); }))
    return 2;
  console.show_line("チェック報告を ../check.txt に書きました");
  if (page) {
    if (!write_page(console, report, number)) return 2;
    console.show_line("チェック報告のページを ../check.html に書きました");
  }
  if (!write_posts_with_fixes(console, report)) return 2;
  for (const PostFiles& post : kPostFiles)
    if (has_fixes(report, post.file))
      console.show_line("直しをすべてした投稿を ", post.with_fixes, " に書きました");
  return 0;
}

}  // namespace hvn::check
