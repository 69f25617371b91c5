#include "gather/gather.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "text/cp932.h"
#include "gather/gathering_input.h"
#include "text/conversion.h"
#include "gather/program_texts.h"
#include "gather/publication.h"
#include "gather/system.h"

namespace hvn::gather {

namespace {

using system::Failure;
using system::Kind;
using system::Why;

constexpr std::string_view kRunFolder = "hvn-run";
constexpr std::string_view kLockFile = "hvn-run.lock";

constexpr std::array<const char*, 2> kPosts = {"kaiku.log", "senku.log"};
constexpr std::array<const char*, 3> kPrograms = {"HVNR100", "HVNR200", "HVNR300"};
constexpr const char* kCheck = "hvn_check";

// What is published together, and from which file of hvn-run/: as it is, or in UTF-8.
// Aside files are created new there under a name no one can foresee, and go with the
// next run's hvn-run/ if anything stops.
struct Published {
  std::string_view name;
  const char* source;
  bool utf8;
};
constexpr std::array<Published, 4> kListing = {{{kListingNames[0], "kekka.txt", false},
                                                {kListingNames[1], "kekka.txt", true},
                                                {kListingNames[2], "check.txt", true},
                                                {kListingNames[3], "check.html", false}}};

// A post as the organiser wrote it, in UTF-8 beside the programs' copy in hvn-run/, for
// the check report's page: "senku.log" gives "senku.utf-8.log".
std::string as_written(const char* post) {
  std::string name = post;
  return name.insert(name.size() - 4, ".utf-8");
}

// «a»、«a と b»、«a、b と c»: names as a sentence lists them.
std::string listed(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i)
    out += (i == 0 ? "" : i + 1 == names.size() ? " と " : "、") + names[i];
  return out;
}

std::string run_log_copy(const char* program) {
  return std::string("runlog.") + program + ".utf-8.txt";
}

std::string reason(const Failure& failure) {
  switch (failure.why) {
    case Why::kMissing: return "ありません";
    case Why::kExists: return "同じ名前のものがすでにあります";
    case Why::kDenied:
      if (!failure.holder.empty()) return "「" + failure.holder + "」が開いています";
      return "許可がありません（読み取り専用か、ほかのプログラムが使っています）";
    case Why::kNoSpace: return "ディスクがいっぱいです";
    case Why::kIsFolder: return "フォルダです";
    case Why::kIsLink: return "シンボリックリンクです";
    case Why::kMountPoint: return "マウントポイントです";
    case Why::kNotFile: return "ふつうのファイルではありません";
    case Why::kNotFolder: return "フォルダではありません";
    case Why::kBusy: return "ほかの実行が使っています";
    case Why::kOtherOwner: return "ほかのユーザーのものです";
    case Why::kOthersWrite: return "ほかのユーザーも書けるようになっています";
    case Why::kReplaced: return "ほかのものに置き換えられています";
    case Why::kDamaged: return "この実行が書いたものではありません（中身が壊れています）";
    case Why::kNone:
    case Why::kOther: break;
  }
  return "システムのエラーです（番号 " + std::to_string(failure.code) + "）";
}

const char* kind_text(Kind kind) {
  switch (kind) {
    case Kind::kFolder: return "フォルダです";
    case Kind::kMountPoint: return "マウントポイントです";
    case Kind::kLink: return "シンボリックリンクです";
    case Kind::kFile: return "ファイルです";
    case Kind::kMissing: return "ありません";
    case Kind::kOther: break;
  }
  return "ふつうのファイルではありません";
}

std::string usage(const std::string& name) {
  return "使い方：" + name + R"( 句会フォルダ [--number 回] [--order 1|2]
  句会フォルダ   kaiku.log（開句の投稿）と senku.log（選句の投稿）のあるフォルダ。
                 投稿は UTF-8、Shift-JIS、UTF-16（メモ帳の「Unicode」）の
                 どれでもかまいません
  --number 回    句会の回数、1 から 999（8、８、第８回 はどれも 8）。
                 ないときは尋ねます
  --order 1|2    senku.log の投稿の順：古い投稿が先なら 1、新しい投稿が先なら 2。
                 ないときは投稿番号から読み、読めなければ尋ねます
  --open         公開したあと、チェック報告のページ check.html をブラウザで開きます
  -h, --help     この説明
  --             これより後はオプションではなく句会フォルダ（「-」で始まる名前のとき）
--number があり、順が投稿番号か --order でわかれば、何も尋ねません。
HVNR200 のあとにチェック報告を画面に出します。三つのプログラムがすべて正常に終わると、
句会フォルダに kekka.txt（Shift-JIS）、kekka.utf-8.txt とチェック報告 check.utf-8.txt、
そのページ check.html を公開します。各プログラムの実行ログは runlog.<プログラム>.utf-8.txt に残します。
終了状態：0 すべて正常に終わった、1 プログラムが異常終了した、書けないファイルが
あった、または表示を画面に出せなかった、2 何も実行しなかった。
Windows では、句会フォルダを hvn_gather.exe のアイコンの上にドラッグしても動きます。
)";
}

// The program's name in its messages: the file it was started as, without ".exe".
std::string name_of(const std::string& argument) {
  std::string name = argument.substr(argument.find_last_of("/\\") + 1);
  if (name.size() > 4) {
    std::string suffix = name.substr(name.size() - 4);
    for (char& c : suffix) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (suffix == ".exe") name.resize(name.size() - 4);
  }
  return name.empty() ? "hvn_gather" : name;
}

// The standard output, which the organiser reads: `lost` once a write has failed (a full
// disk, a closed console), when what follows cannot count as seen.
struct Shown {
  bool lost = false;
  void write(std::string_view utf8) {
    if (!system::write_out(utf8)) lost = true;
  }
};

// A program's console, shown as it comes.
class ConsoleShown : public system::Output {
 public:
  ConsoleShown(Shown& shown, std::vector<text::Answer> answers = {})
      : shown_(shown), filter_(std::move(answers)) {}
  void write(std::string_view bytes) override { shown_.write(filter_.feed(bytes)); }
  void finish() { shown_.write(filter_.finish()); }

 private:
  Shown& shown_;
  text::ConsoleFilter filter_;
};

// A program's console, kept to be shown only if needed.
class ConsoleKept : public system::Output {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

struct Gathering {
  std::string name;
  Options options;
  int status = kNothingRun;  // what a failed step ends the run with
  system::Folder bin, folder, run, data, work;
  text::Survey posts[kPosts.size()];
  // Each post as it was read once, at the start: what was surveyed is what is converted.
  system::File copies[kPosts.size()];
  std::uint64_t post_bytes[kPosts.size()] = {};  // as read
  PostNumbers post_numbers;  // of senku.log
  system::Lock lock;
  bool locked = false;
  int order = 0;
  unsigned number = 0;
  bool copy_failed = false;
  Shown shown;

  int main(const std::vector<std::string>& arguments);
  bool find_programs();
  bool open_folder();
  bool recover_first();
  bool check_length();
  bool check_names();
  bool survey_posts();
  std::string survey_post(std::size_t i);  // why the post is refused; "" when it is not
  bool take_order();
  bool take_number();
  std::optional<std::string> ask(const std::string& question);
  bool take_lock();
  bool open_run_folder();
  bool complete_publication();
  bool make_run_folder();
  bool check_disk();
  bool remove_run_log_copies();
  bool convert_posts();
  bool run_program(const char* program, const std::string& title, const std::string& keys,
                   std::vector<text::Answer> answers);
  bool run_check();
  bool check_tally();
  bool publish_listing();

  enum class RunLog { kCopied, kInRun, kNone, kUnseen };
  RunLog keep_run_log(const char* program);
  bool program_failed(const char* program, int ended, const Failure& failure,
                      const std::string& log);
  bool publication_failed(const Publication& publication, bool set, bool recovering = false);

  std::string path(std::string_view file) const { return text::shown(folder.path_of(file)); }
  std::string run_path(std::string_view file) const { return text::shown(run.path_of(file)); }
  std::string program_path(const char* program) const {
    return bin.path_of(std::string(program) + system::kProgramSuffix);
  }
  void say(const std::string& line) { shown.write(name + ": " + line + "\n"); }
  void warn(const std::string& line) const { system::write_error(name + ": " + line + "\n"); }
  bool stop(int with, const std::string& line) {
    warn(line);
    status = with;
    return false;
  }
  // What stands at `where` (a path as shown) could not be looked at: nothing is run.
  bool unseen(const std::string& where, const Failure& failure) {
    return stop(kNothingRun,
                where + " を確かめられません：" + reason(failure) + "。何も実行していません");
  }
  void show_problems(std::string_view file, const text::Problems& problems) const;
};

void Gathering::show_problems(std::string_view file, const text::Problems& problems) const {
  for (const text::Problem& p : problems.kept())
    system::write_error(std::string(file) + ":" + std::to_string(p.line) + ": " + p.message + "\n");
  if (problems.total() > problems.kept().size())
    system::write_error(std::string(file) + ": ほかにも " +
                        std::to_string(problems.total() - problems.kept().size()) +
                        " か所あります（初めの " + std::to_string(problems.kept().size()) +
                        " か所だけを示しました）\n");
}

int Gathering::main(const std::vector<std::string>& arguments) {
  name = name_of(arguments.empty() ? "" : arguments[0]);
  std::string why;
  if (!parse_options(std::vector<std::string>(arguments.begin() + (arguments.empty() ? 0 : 1),
                                              arguments.end()),
                     options, why)) {
    system::write_error(name + ": " + why + "\n" + usage(name));
    return kNothingRun;
  }
  if (options.help) {
    system::write_out(usage(name));
    return kDone;
  }
  if (!cp932::available()) {
    warn("このシステムには Shift-JIS（コードページ 932）の変換がないので、何も実行していません");
    return kNothingRun;
  }
  // Everything before the lock only reads, but for the completion of a publication a kill
  // cut short: a refusal, a question left unanswered or a second run changes nothing.
  if (!open_folder() || !recover_first() || !find_programs() || !check_length() || !check_names() ||
      !survey_posts() || !take_order() || !take_number())
    return status;
  if (!take_lock() || !check_names() || !complete_publication() || !make_run_folder() ||
      !check_disk() || !remove_run_log_copies() || !convert_posts())
    return status;

  status = kStopped;
  const char* first = order == 1 ? "古い投稿が先：順 1" : "新しい投稿が先：順 2";
  std::string order_keys = std::to_string(order);
  std::string number_keys = std::to_string(number);
  if (!run_program("HVNR100", "開句の解析（kaiku.log）", "\n", {}) ||
      !run_program("HVNR200", std::string("選句の解析（senku.log、") + first + "）",
                   order_keys + "\n\n", {{std::string(kLogOrderPrompt), order_keys}}) ||
      !run_check() || !check_tally() ||
      !run_program("HVNR300", "結果の一覧（kekka.txt、第 " + number_keys + " 回）",
                   number_keys + "\n\n", {{std::string(kKaisuuPrompt), number_keys}}) ||
      !publish_listing())
    return status;

  shown.write("\n");
  say("公開しました：" + path("kekka.txt") + "（Shift-JIS、掲示板に貼るもの）");
  say("同じ一覧の UTF-8：" + path("kekka.utf-8.txt"));
  say("チェック報告（UTF-8）：" + path("check.utf-8.txt"));
  say("チェック報告のページ（ブラウザで開けます）：" + path("check.html"));
  // A window of its own is a double-click from Explorer: the organiser looks at the page.
  if (options.open || (system::owns_console_window() && system::input_is_terminal())) {
    Failure failure;
    if (!system::open_page(folder, "check.html", failure))
      warn(path("check.html") + " をブラウザで開けません：" + reason(failure));
  }
  if (shown.lost) warn("公開したことを画面に出せませんでした");
  if (copy_failed) warn("書けなかった実行ログの写しがあります（上に示しました）");
  return shown.lost || copy_failed ? kStopped : kDone;
}

bool Gathering::find_programs() {
  std::string where = system::program_folder();
  Failure failure;
  if (where.empty() || !bin.open(where, failure))
    return stop(kNothingRun, "プログラムのあるフォルダがわからないので、何も実行していません");
  for (const char* program : {kPrograms[0], kPrograms[1], kPrograms[2], kCheck}) {
    system::Found found;
    if (!bin.look_up(std::string(program) + system::kProgramSuffix, found, failure))
      return unseen(text::shown(program_path(program)), failure);
    if (found.kind != Kind::kFile)
      return stop(kNothingRun, text::shown(program_path(program)) +
                                   " がありません：" + name + " と同じフォルダに置いてください");
  }
  return true;
}

bool Gathering::open_folder() {
  Failure failure;
  if (folder.open(options.folder, failure)) return true;
  std::string given = "「" + text::shown(options.folder) + "」";
  if (failure.why == Why::kMissing) return stop(kNothingRun, given + "というフォルダはありません");
  if (failure.why == Why::kNotFolder) return stop(kNothingRun, given + "はフォルダではありません");
  return stop(kNothingRun, given + "を開けません：" + reason(failure));
}

// On Windows a path has a limit, which the programs' current folder and files and the
// files written aside are held to: a folder too deep is refused before anything is made.
bool Gathering::check_length() {
  std::string deepest = std::string(kRunFolder) + system::kSeparator + std::string(kAsidePrefix) +
                        system::random_name();
  std::size_t excess = system::path_excess(folder, deepest);
  if (excess == 0) return true;
  return stop(kNothingRun, "句会フォルダ " + text::shown(folder.path()) + " のパスが長すぎます：" +
                               "あと " + std::to_string(excess) + " 文字短くしてください（浅いフォルダに" +
                               "移すか、名前を短くしてください）。何も実行していません");
}

// Every name the run writes or removes in FOLDER: none may be a folder, a link or a
// device, where a rename would fail or a write would land elsewhere.
bool Gathering::check_names() {
  std::vector<std::string> names;
  for (const Published& p : kListing) names.emplace_back(p.name);
  for (const char* program : kPrograms) names.push_back(run_log_copy(program));
  names.emplace_back(kLockFile);
  names.emplace_back(kRunFolder);
  for (const std::string& file : names) {
    system::Found found;
    Failure failure;
    if (!folder.look_up(file, found, failure)) return unseen(path(file), failure);
    if (file == kRunFolder && found.kind != Kind::kMissing && found.kind != Kind::kFolder)
      return stop(kNothingRun,
                  path(kRunFolder) + " は" + kind_text(found.kind) +
                      "：プログラムのフォルダとして作り直すので、何も実行していません。" +
                      "消すか、名前を変えてください");
    if (file != kRunFolder && found.kind != Kind::kMissing && found.kind != Kind::kFile)
      return stop(kNothingRun, path(file) + " は" + kind_text(found.kind) +
                                   "：ここには書けないので、何も実行していません。" +
                                   "名前を変えるか、移してください");
  }
  return true;
}

// Both posts are read before either is refused: one run names every problem. Each is
// copied as it is read into a private file on FOLDER's disk: a folder that cannot be
// written in is said once, as it is, before any post is read.
bool Gathering::survey_posts() {
  for (system::File& copy : copies) {
    Failure failure;
    if (!copy.create_private(folder, failure))
      return stop(kNothingRun, "句会フォルダ " + text::shown(folder.path()) + " に書けません：" +
                                   reason(failure) + "。何も実行していません");
  }
  bool refused = false;
  for (std::size_t i = 0; i < kPosts.size(); ++i) {
    std::string why = survey_post(i);
    if (why.empty()) continue;
    warn(why);
    refused = true;
  }
  if (refused) status = kNothingRun;
  return !refused;
}

std::string Gathering::survey_post(std::size_t i) {
  system::File file;
  Failure failure;
  if (!file.open_to_read(folder, kPosts[i], failure)) {
    if (failure.why == Why::kMissing)
      return path(kPosts[i]) + " がありません：掲示板の投稿をコピーしてください";
    return path(kPosts[i]) + " を読めません：" + reason(failure);
  }
  // The post headers of senku.log, for the log order; not told while the survey so far is
  // looked at.
  bool looking = false;
  text::Surveyor surveyor = i == 1 ? post_header_survey(post_numbers, &looking) : text::Surveyor();
  text::PostBytes bytes;
  bool copied = true, refused = false;
  if (!system::read_pieces(file, failure, [&](std::string_view piece) {
        std::string_view read = bytes.take(piece);
        surveyor.feed(read);
        post_bytes[i] += piece.size();
        Failure write_failure;
        copied = copies[i].write(piece, write_failure);
        if (!copied) failure = write_failure;
        // A post that neither reading takes is refused whatever follows: it is read, and
        // copied, no further (a file of gigabytes of NULs, say). Seen where the piece
        // ends in an ASCII byte, which ends every character before it in either reading:
        // none is held over, to be cut by the end a copy of the survey finishes at.
        if (!read.empty() && static_cast<unsigned char>(read.back()) < 0x80) {
          looking = true;
          text::Surveyor so_far = surveyor;
          posts[i] = so_far.finish();
          looking = false;
          refused = posts[i].encoding == text::Encoding::kNeither;
        }
        return copied && !refused;
      }) ||
      !copied || !copies[i].rewind(failure))
    return path(kPosts[i]) + (copied ? " を読めません：" : " を写せません：") + reason(failure);
  if (!refused) {
    surveyor.feed(bytes.finish());
    posts[i] = surveyor.finish();
  }
  if (posts[i].encoding == text::Encoding::kNeither) {
    std::string what;
    switch (posts[i].looks_like) {
      case text::Survey::Unread::kUtf16Little:
      case text::Survey::Unread::kUtf16Big:
        what = "バイト順マークのない UTF-16 のようです";
        break;
      case text::Survey::Unread::kUtf32:
        what = " UTF-32 で保存されています";
        break;
      case text::Survey::Unread::kUnknown:
        what = " UTF-8 でも（" + std::to_string(posts[i].not_utf8_line) + " 行目）Shift-JIS でも（" +
               std::to_string(posts[i].not_shift_jis_line) + " 行目）ありません";
        break;
    }
    return std::string(kPosts[i]) + " は" + what +
           "：UTF-8 で保存し直してください。メモ帳なら、開いて「名前を付けて保存」を選び、" +
           "「文字コード」を「UTF-8」にして保存します";
  }
  if (posts[i].blank)
    return path(kPosts[i]) + " が空です：掲示板の投稿をコピーしてください。" +
           "何も実行していないので、前回の結果はそのままです";
  return "";
}

bool Gathering::take_order() {
  LogOrder told = read_log_order(post_numbers);
  if (options.order != 0) {
    if (told.order != 0 && told.order != options.order)
      warn("senku.log: " + told.why + "。--order " + std::to_string(options.order) +
           " を指定どおり使います");
    order = options.order;
    return true;
  }
  if (told.order != 0) {
    say("senku.log: " + told.why);
    order = told.order;
    return true;
  }
  warn("senku.log: " + told.why);
  if (!system::input_is_terminal())
    return stop(kNothingRun, "投稿の順を指定してください：古い投稿が先なら --order 1、"
                             "新しい投稿が先なら --order 2");
  while (order == 0) {
    std::optional<std::string> answer =
        ask("senku.log の投稿の順（古い投稿が先なら 1、新しい投稿が先なら 2）：");
    if (!answer) return false;
    std::string digits = half_width(*answer);
    std::erase(digits, ' ');
    if (digits == "1") order = 1;
    if (digits == "2") order = 2;
  }
  return true;
}

// The line typed after `question`; nullopt, said so, once the input has ended (Ctrl-D).
std::optional<std::string> Gathering::ask(const std::string& question) {
  shown.write(question);
  std::optional<std::string> answer = system::read_typed_line();
  if (!answer) {
    shown.write("\n");
    stop(kNothingRun, "答えがないので、何も実行していません");
  }
  return answer;
}

bool Gathering::take_number() {
  std::string why;
  if (options.number_given) {
    number = gathering_number_in(options.number, why);
    return number != 0 || stop(kNothingRun, why);
  }
  if (!system::input_is_terminal())
    return stop(kNothingRun, "句会の回数を指定してください：--number 回（尋ねる端末がありません）");
  while (number == 0) {
    std::optional<std::string> answer = ask("句会の回数（1〜999）：");
    if (!answer) return false;
    number = gathering_number_in(*answer, why);
    if (number == 0) warn(why);
  }
  return true;
}

bool Gathering::take_lock() {
  if (locked) return true;
  Failure failure;
  if (lock.take(folder, kLockFile, failure)) return locked = true;
  if (failure.why == Why::kBusy)
    return stop(kNothingRun, "句会フォルダ " + text::shown(folder.path()) +
                                 " はほかの実行が使っています：それが終わってから、もう一度実行してください");
  std::string what_to_do = failure.why == Why::kOtherOwner || failure.why == Why::kOthersWrite
                               ? "。" + std::string(system::private_advice(Kind::kFile))
                               : "";
  return stop(kNothingRun, path(kLockFile) + " を使えません：" + reason(failure) + what_to_do);
}

// A publication that a kill cut short is finished before anything can refuse the start,
// so that a refusal finds FOLDER holding one set and says so truly. Only a journal seen
// makes the start take the lock this early; without one nothing is written before every
// answer is in.
bool Gathering::recover_first() {
  if (!open_run_folder()) return false;
  system::Found found;
  Failure failure;
  // A journal that cannot be looked at is the completion's to say, under the lock.
  if (!run.is_open() || (run.look_up(kJournal, found, failure) && found.kind == Kind::kMissing))
    return true;
  return take_lock() && complete_publication();
}

// hvn-run/ as it stands, if it is a folder (check_names says what else stands there). The
// programs work in it: no one else may change it.
bool Gathering::open_run_folder() {
  if (run.is_open()) return true;
  system::Found found;
  Failure failure;
  if (!folder.look_up(kRunFolder, found, failure)) return unseen(path(kRunFolder), failure);
  if (found.kind != Kind::kFolder) return true;
  if (!run.open_inside(folder, kRunFolder, failure))
    return stop(kNothingRun, path(kRunFolder) + " を使えません：" + reason(failure));
  if (!run.is_private(failure))
    return stop(kNothingRun, path(kRunFolder) + " を使えません：" + reason(failure) +
                                 "。何も実行していません。" +
                                 std::string(system::private_advice(Kind::kFolder)));
  return true;
}

// A publication that a kill or a power failure cut short is completed from its journal,
// before anything else changes: the published files then all come from that one run.
bool Gathering::complete_publication() {
  if (!open_run_folder()) return false;
  if (!run.is_open()) return true;
  Publication publication(run, folder);
  std::vector<std::string> done;
  bool back = false;
  if (!publication.complete(done, back)) return publication_failed(publication, true, true);
  if (!done.empty() && back)
    say("前回の公開が途中で止まっていたので、取り消しました：" + listed(done) +
        " はその前の結果に戻りました");
  else if (!done.empty())
    say("前回の公開が途中で止まっていたので、仕上げました：" + listed(done) +
        " は前回の実行のものです");
  return true;
}

bool Gathering::make_run_folder() {
  Failure failure;
  if (!run.is_open()) {
    if (!run.make_inside(folder, kRunFolder, failure))
      return stop(kNothingRun, path(kRunFolder) + " を作れません：" + reason(failure));
  } else if (!run.empty(failure)) {
    return stop(kNothingRun, path(kRunFolder) + " を空にできません：" + reason(failure) +
                                 "。何も実行していません");
  }
  if (!data.make_inside(run, "data", failure) || !work.make_inside(run, "work", failure))
    return stop(kNothingRun, path(kRunFolder) + " の中にフォルダを作れません：" + reason(failure));
  return true;
}

// Bytes as the organiser reads a size: «12 KB», «3.4 MB», «1.2 GB».
std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kKilo = 1024, kMega = kKilo * kKilo, kGiga = kMega * kKilo;
  if (bytes < kMega) return std::to_string((bytes + kKilo - 1) / kKilo) + " KB";
  std::uint64_t unit = bytes < kGiga ? kMega : kGiga;
  std::uint64_t tenths = (bytes * 10 + unit - 1) / unit;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) +
         (unit == kMega ? " MB" : " GB");
}

// What the run writes on FOLDER's disk beyond what it frees: each post twice while it is
// converted (the Shift-JIS the programs read, the UTF-8 the page shows), its private copy
// going after; then the new set beside the earlier one, which is kept until the new one
// is whole, about as large as it. So at most the posts once, and once more the larger of
// the posts and the set: said before anything runs when the disk has less. A disk that
// cannot tell its room is found out as it is written, each failure said.
bool Gathering::check_disk() {
  std::uint64_t posts_size = post_bytes[0] + post_bytes[1], set_size = 0, room = 0;
  Failure failure;
  for (const Published& p : kListing) {
    system::Found found;
    if (!folder.look_up(p.name, found, failure)) return unseen(path(p.name), failure);
    set_size += found.size;
  }
  std::uint64_t need = posts_size + std::max(posts_size, set_size);
  if (!folder.free_space(room, failure) || room >= need) return true;
  return stop(kNothingRun,
              "ディスクの空きが足りません：この実行には句会フォルダ " + text::shown(folder.path()) +
                  " のディスクに約 " + size_text(need) + " 要りますが、空きは " + size_text(room) +
                  " です。空きを作ってから、" +
                  "もう一度実行してください。何も実行していないので、前回の結果はそのままです");
}

// The run logs of an earlier run would pass for this one's.
bool Gathering::remove_run_log_copies() {
  for (const char* program : kPrograms) {
    Failure failure;
    if (!folder.remove_file(run_log_copy(program), failure) && failure.why != Why::kMissing)
      return stop(kNothingRun, path(run_log_copy(program)) + " を消せません：" + reason(failure));
  }
  return true;
}

bool Gathering::convert_posts() {
  for (std::size_t i = 0; i < kPosts.size(); ++i) {
    system::File& in = copies[i];
    system::File out, written;
    Failure failure;
    std::string written_name = as_written(kPosts[i]);
    if (!out.create_new(run, kPosts[i], failure))
      return stop(kNothingRun, run_path(kPosts[i]) + " を書けません：" + reason(failure));
    if (!written.create_new(run, written_name, failure))
      return stop(kNothingRun, run_path(written_name) + " を書けません：" + reason(failure));
    text::PostConverter converter(posts[i].encoding);
    // The same reading, as written: a Shift-JIS post in UTF-8, any other as it is read
    // (UTF-16 in UTF-8).
    bool shift_jis = posts[i].encoding == text::Encoding::kShiftJis;
    text::Utf8Converter decoder;
    text::PostBytes bytes;
    std::string converted, decoded;
    bool done = true;
    if (!system::read_pieces(in, failure, [&](std::string_view piece) {
          std::string_view read = bytes.take(piece);
          converter.feed(read, converted);
          if (shift_jis) decoder.feed(read, decoded);
          done = out.write(converted, failure) && written.write(shift_jis ? decoded : read, failure);
          converted.clear();
          decoded.clear();
          return done;
        }))
      return stop(kNothingRun, path(kPosts[i]) + " を読めません：" + reason(failure));
    if (done) {
      std::string_view rest = bytes.finish();
      converter.feed(rest, converted);
      converter.finish(converted);
      if (shift_jis) decoder.finish(decoded);
      done = out.write(converted, failure) && out.close(failure) &&
             written.write(shift_jis ? decoded : rest, failure) && written.close(failure);
    }
    if (!done)
      return stop(kNothingRun, run_path(kPosts[i]) + " を書けません：" + reason(failure) +
                                   "。何も実行していません");
    // The post is on the disk twice now: its private copy goes.
    Failure ignored;
    in.close(ignored);
    for (const std::string& message : converter.unseen().messages())
      system::write_error(std::string(kPosts[i]) + ": " + message + "\n");
    show_problems(kPosts[i], converter.problems());
  }
  return true;
}

// Runs a program in work/ with `keys` as all it reads, shows its console in UTF-8 with
// each answer after its prompt, and keeps its run log in FOLDER (the next program starts
// runlog.txt anew).
bool Gathering::run_program(const char* program, const std::string& title,
                            const std::string& keys, std::vector<text::Answer> answers) {
  shown.write(std::string("\n=== ") + program + "：" + title + "\n");
  Failure failure;
  if (!run.remove_file("runlog.txt", failure) && failure.why != Why::kMissing)
    return stop(kStopped, run_path("runlog.txt") + " を消せません：" + reason(failure) +
                              "。この先は実行せず、前回の結果はそのままです");
  ConsoleShown console(shown, std::move(answers));
  int ended = system::run_program(program_path(program), {}, work, keys, console, failure);
  console.finish();
  RunLog kept = keep_run_log(program);
  if (ended == system::kNotStarted) return program_failed(program, ended, failure, "");
  std::string log = kept == RunLog::kCopied ? "実行ログは " + path(run_log_copy(program)) + " です"
                    : kept == RunLog::kInRun
                        ? "実行ログは " + run_path("runlog.txt") + " にあります（Shift-JIS）"
                    : kept == RunLog::kNone ? "実行ログはありません"
                                            : "実行ログは確かめられません";
  // What the organiser did not see was not read; a program whose console went unread may
  // even have ended for that alone.
  if (shown.lost)
    return stop(kStopped, std::string(program) + " の表示を画面に出せませんでした：この先は実行せず、" +
                              "前回の結果はそのままです。" + log);
  return ended == 0 || program_failed(program, ended, failure, log);
}

// A program that could not be started, that ended abnormally, or whose end could not be
// told stops the run; `log` says where its run log is, "" where there is none to say.
bool Gathering::program_failed(const char* program, int ended, const Failure& failure,
                               const std::string& log) {
  const std::string stopped = "この先は実行せず、前回の結果はそのままです";
  if (ended == system::kNotStarted)
    return stop(kStopped,
                std::string(program) + " を起動できません：" + reason(failure) + "。" + stopped);
  if (ended == system::kEndUnknown)
    return stop(kStopped, std::string(program) + " がどう終わったかわかりません：" +
                              reason(failure) + "。" + stopped);
  return stop(kStopped, std::string(program) + " が異常終了しました（終了状態 " +
                            std::to_string(ended) + "）：" + stopped +
                            (log.empty() ? "" : "。メッセージは上にあり、" + log));
}

// The run log copied into FOLDER; else where it is: left in hvn-run/ when it could not be
// copied (said so), none, or not to be seen (said so).
Gathering::RunLog Gathering::keep_run_log(const char* program) {
  system::Found found;
  Failure failure;
  if (!run.look_up("runlog.txt", found, failure)) {
    warn(run_path("runlog.txt") + " を確かめられません：" + reason(failure));
    copy_failed = true;
    return RunLog::kUnseen;
  }
  if (found.kind != Kind::kFile) return RunLog::kNone;
  // A message cut inside a character is logged so: the copy shows U+FFFD, silently.
  Publication publication(run, folder);
  if (publication.write_aside("runlog.txt", true, run_log_copy(program)) && publication.publish())
    return RunLog::kCopied;
  publication_failed(publication, false);
  copy_failed = true;
  return RunLog::kInRun;
}

// The check report: HVNR200's own analysis run again in work/ with the same order and
// watched, telling post by post what was counted. Shown after HVNR200's summary.
bool Gathering::run_check() {
  shown.write(std::string("\n=== ") + kCheck + "：チェック報告（HVNR200 が各投稿をどう扱ったか）\n\n");
  Failure failure;
  ConsoleKept kept;
  int ended = system::run_program(program_path(kCheck),
                                  {std::to_string(order), "--page", std::to_string(number)},
                                  work, "", kept, failure);
  if (ended != 0) {
    ConsoleShown console(shown);
    console.write(kept.bytes());
    console.finish();
    return program_failed(kCheck, ended, failure, "");
  }
  system::File report;
  if (!report.open_to_read(run, "check.txt", failure))
    return stop(kStopped, run_path("check.txt") + " を読めません：" + reason(failure));
  ConsoleShown console(shown);
  // A read that fails ends what is shown; the report is named below when it was not.
  system::read_pieces(report, failure, [&](std::string_view bytes) {
    console.write(bytes);
    return true;
  });
  console.finish();
  if (shown.lost)
    return stop(kStopped, std::string(kCheck) + " の報告を画面に出せませんでした：この先は実行せず、" +
                              "前回の結果はそのままです。報告は " + run_path("check.txt") + " にあります");
  return true;
}

// A tally of no verse, or of no point, is no result: the earlier listing is kept, and
// the check report shown above says why.
bool Gathering::check_tally() {
  system::File file;
  Failure failure;
  std::string tally;
  if (!file.open_to_read(data, "senku.dat", failure) ||
      !system::read_pieces(file, failure, [&](std::string_view bytes) {
        tally.append(bytes);
        return true;
      }))
    return stop(kStopped, text::shown(data.path_of("senku.dat")) + " を読めません：" + reason(failure));
  TallyCount count = count_tally(tally);
  const std::string kept = "結果の一覧は作らず、何も公開していないので、前回の結果はそのままです。" +
                           std::string("チェック報告は上にあり、") + run_path("check.txt") + " にもあります";
  if (count.verses == 0)
    return stop(kStopped, "kaiku.log から句が一つも読めませんでした（句は区切り線の間に書きます）：" + kept);
  if (count.points == 0)
    return stop(kStopped, "senku.log に数えられた選句が一つもありませんでした：" + kept);
  return true;
}

// Says what a publication failed at and, for the published set, which set FOLDER now
// holds as it was seen, and what the next start does first; false. `recovering`: the set
// is an earlier run's, whose publication a kill cut short.
bool Gathering::publication_failed(const Publication& publication, bool set, bool recovering) {
  const PublicationFailure& f = publication.failure();
  std::string where = f.in_run ? run_path(f.name) : path(f.name);
  const char* verb = f.verb == PublicationFailure::kRead      ? " を読めません："
                     : f.verb == PublicationFailure::kWrite   ? " を書けません："
                     : f.verb == PublicationFailure::kReplace ? " を置き換えられません："
                     : f.verb == PublicationFailure::kCheck   ? " を確かめられません："
                                                              : " を消せません：";
  std::string line = where + verb + reason(f.failure);
  if (set) {
    const std::string earlier = recovering ? "その前の結果" : "前回の結果";
    const std::string published = recovering ? "前回の実行の結果" : "今回の結果";
    std::string again = "。原因を取り除いてからもう一度実行すると、初めに";
    switch (publication.next()) {
      case Next::kUndo: again += earlier + "に戻します"; break;
      case Next::kFinish: again += published + "を公開し終えます"; break;
      case Next::kNothing:
      case Next::kUnknown: again = "。原因を取り除いてから、もう一度実行してください"; break;
    }
    switch (publication.holds()) {
      case Holds::kEarlier:
        line += recovering ? "。" + path("") + " は" + earlier + "のままです"
                           : "。何も公開していないので、前回の結果はそのままです";
        if (publication.next() == Next::kFinish) line += again;
        break;
      case Holds::kNew:
        line += "。公開はすみ、" + path("") + " の " +
                listed({kListingNames.begin(), kListingNames.end()}) + " は" + published + "です";
        break;
      case Holds::kMixed:
        line += "。" + (publication.next() == Next::kUndo ? earlier + "に戻せなかったので、" : "") +
                path("") + " には" +
                (recovering ? "その前の結果と前回の実行の結果" : "前回と今回の結果") +
                "が混ざっています" + again;
        break;
      case Holds::kUnknown:
        line += "。" + path("") + " の結果が" + earlier + "か" + published +
                "か、確かめられませんでした" + again;
        break;
    }
  }
  return stop(kStopped, line);
}

// The listing, its UTF-8 and the check report, as one set (publication.h).
bool Gathering::publish_listing() {
  Publication publication(run, folder);
  for (const Published& p : kListing) {
    if (!publication.write_aside(p.source, p.utf8, p.name)) {
      publication_failed(publication, false);
      publication.abandon();
      warn("何も公開していないので、前回の結果はそのままです");
      return false;
    }
    if (p.utf8) show_problems(p.source, publication.problems());
  }
  return publication.publish() || publication_failed(publication, true);
}

}  // namespace

bool parse_options(const std::vector<std::string>& arguments, Options& options,
                   std::string& why) {
  auto take_folder = [&](const std::string& argument) {
    if (options.folder.empty()) {
      options.folder = argument;
      return true;
    }
    why = "句会フォルダは一つだけです：「" + text::shown(options.folder) + "」と「" +
          text::shown(argument) + "」";
    return false;
  };
  bool options_ended = false;  // after "--" every argument is the folder
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string argument = arguments[i], value;
    bool has_value = false;
    if (options_ended || argument == "--") {
      if (!options_ended) {
        options_ended = true;
      } else if (!take_folder(argument)) {
        return false;
      }
      continue;
    }
    if (argument.starts_with("--number=") || argument.starts_with("--order=")) {
      value = argument.substr(argument.find('=') + 1);
      argument.resize(argument.find('='));
      has_value = true;
    }
    if (argument == "-h" || argument == "--help") {
      options.help = true;
      return true;
    }
    if (argument == "--open") {
      options.open = true;
      continue;
    }
    if (argument == "--number" || argument == "--order") {
      if (!has_value) {
        if (i + 1 == arguments.size()) {
          why = argument + " には値が要ります";
          return false;
        }
        value = arguments[++i];
      }
      if (argument == "--number") {
        options.number = value;
        options.number_given = true;
      } else if (value == "1" || value == "2") {
        options.order = value[0] - '0';
      } else {
        why = "--order は 1（古い投稿が先）か 2（新しい投稿が先）です";
        return false;
      }
    } else if (argument.starts_with("-")) {
      why = "「" + text::shown(argument) + "」というオプションはありません";
      return false;
    } else if (!take_folder(argument)) {
      return false;
    }
  }
  if (options.folder.empty()) {
    why = "句会フォルダを指定してください";
    return false;
  }
  return true;
}

int run(const std::vector<std::string>& arguments, bool own_window) {
  Gathering gathering;
  if (own_window && arguments.size() <= 1) {
    // Double-clicked: what the organiser needs is the way to name the folder, not the
    // command line's usage.
    gathering.name = name_of(arguments.empty() ? "" : arguments[0]);
    gathering.say("集計する句会フォルダ（kaiku.log と senku.log を置いたフォルダ）を、" +
                  gathering.name + " のアイコンの上にドラッグしてください。" +
                  "ダブルクリックしただけでは、どのフォルダを集計するのかわかりません");
    return kNothingRun;
  }
  return gathering.main(arguments);
}

}  // namespace hvn::gather
