/*
 * Tries the fixes proposed for the posts: it writes edited copies of senku.log and kaiku.log into
 * a trial folder, reruns HVNR100 and HVNR200 in process, and keeps a fix only when its claim about
 * the tally holds. EditPlan gathers the edits of one file that do not collide. When a join moves
 * lines, collect must see every line before put is called; put then takes each line in order, and
 * finish comes last. Trials owns the trial folder, the count of lines read and the first path that
 * failed. holds compares a Tally before and after, and write_with_fixes writes a post as written
 * with every shown fix made.
 */
#include "check/trial.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>

#include "common/in_process.h"
#include "selection/hvnr200.h"
#include "text/conversion.h"
#include "text/shift_jis.h"
#include "verselist/hvnr100.h"

namespace hvn::check {

namespace fs = std::filesystem;

namespace {

// The line as the scan reads it, for a replaced line's check: without its CR, trailing
// spaces or anything past what the scan reads.
constexpr std::size_t kLineRead = 78;
// Trailing spaces go through find_last_not_of: an empty or all-space line gives npos, and npos + 1
// wraps to 0, so it becomes empty. For example "ab  \r" reads as "ab". A line still longer than 78
// bytes is compared as it stands, not through text::quoted_text.
std::string as_read(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  line = line.substr(0, line.find_last_not_of(' ') + 1);
  if (line.size() > kLineRead) return std::string(line);  // more than the scan read
  return text::quoted_text(line);
}

// The lines an edit takes from where they stand: replaced, deleted or moved.
std::pair<std::size_t, std::size_t> owned(const Edit& edit) {
  // An inclusive range of 1-based line numbers. {1, 0} is empty (first > second), so an insert
  // owns nothing and overlap and within never match it.
  switch (edit.kind) {
    case Edit::kReplace: return {edit.line, edit.line};
    case Edit::kInsert: return {1, 0};
    case Edit::kDelete:
    case Edit::kJoin: return {edit.line, edit.last};
  }
  return {1, 0};
}

// Both ranges must be non-empty before the usual interval test applies. {3,5} and {5,7} overlap;
// {1,0} overlaps nothing.
bool overlap(std::pair<std::size_t, std::size_t> a, std::pair<std::size_t, std::size_t> b) {
  return a.first <= a.second && b.first <= b.second && a.first <= b.second && b.first <= a.second;
}

bool within(std::size_t line, std::pair<std::size_t, std::size_t> range) {
  return range.first <= line && line <= range.second;
}

// Line numbers start at 1. A join's target line must lie outside the lines it moves, so a join of
// 4..6 after 5 is refused.
bool can_be_made(const Edit& edit) {
  switch (edit.kind) {
    case Edit::kReplace:
    case Edit::kInsert: return edit.line >= 1 && !edit.lines.empty();
    case Edit::kDelete: return edit.line >= 1 && edit.line <= edit.last;
    case Edit::kJoin:
      return edit.line >= 1 && edit.line <= edit.last && edit.after >= 1 &&
             !within(edit.after, {edit.line, edit.last});
  }
  return false;
}

}  // namespace

// All or nothing: each edit of the fix is checked against the edits already held before any of
// them is added. edits_ keeps pointers into fix.edits, so the Fix must outlive the plan.
bool EditPlan::add(const Fix& fix) {
  for (const Edit& edit : fix.edits) {
    if (edit.file != file_ || !can_be_made(edit)) return false;
    for (const Edit* other : edits_) {
      if (overlap(owned(edit), owned(*other))) return false;
      // Nothing goes before, or after, a line another edit takes away.
      std::size_t at = edit.kind == Edit::kJoin ? edit.after : edit.line;
      std::size_t other_at = other->kind == Edit::kJoin ? other->after : other->line;
      if ((edit.kind == Edit::kInsert || edit.kind == Edit::kJoin) &&
          other->kind != Edit::kReplace && within(at, owned(*other)))
        return false;
      if ((other->kind == Edit::kInsert || other->kind == Edit::kJoin) &&
          edit.kind != Edit::kReplace && within(other_at, owned(edit)))
        return false;
    }
  }
  for (const Edit& edit : fix.edits) edits_.push_back(&edit);
  return true;
}

bool EditPlan::moves_up() const {
  return std::any_of(edits_.begin(), edits_.end(),
                     [](const Edit* edit) { return edit->kind == Edit::kJoin; });
}

// Each line in a join's range is kept under the join's first line, in file order, so put can write
// it after the target line.
void EditPlan::collect(std::size_t number, std::string_view line) {
  for (const Edit* edit : edits_)
    if (edit->kind == Edit::kJoin && within(number, owned(*edit)))
      moved_[edit->line].emplace_back(line);
}

// Each line is written in this order: inserts at this number, then the line itself, then the lines
// of any join whose target is this line. A replaced line gives its new lines; a deleted or moved
// line gives nothing. Inserted and replacing lines pass through `text`. The kept line keeps its
// own end, and moved lines get an LF.
bool EditPlan::put(std::size_t number, std::string_view line, std::string_view end,
                   std::string& out, Text text, bool check_was) {
  auto put_lines = [&](const std::vector<std::string>& lines) {
    for (const std::string& each : lines) out.append(text(each)).push_back('\n');
  };
  for (const Edit* edit : edits_)
    if (edit->kind == Edit::kInsert && edit->line == number) put_lines(edit->lines);
  const Edit* own = nullptr;
  // add keeps owned ranges apart, so at most one non-insert edit owns a given line.
  for (const Edit* edit : edits_)
    if (edit->kind != Edit::kInsert && within(number, owned(*edit))) own = edit;
  if (own == nullptr) {
    out.append(line).append(end);
  } else if (own->kind == Edit::kReplace) {
    // With check_was, a replaced line that no longer reads as the fix expects stops the write: the
    // fix was made for other text.
    if (check_was && as_read(line) != own->was) return false;
    put_lines(own->lines);
  }
  for (const Edit* edit : edits_)
    if (edit->kind == Edit::kJoin && edit->after == number)
      for (const std::string& moved : moved_[edit->line]) out.append(moved).push_back('\n');
  return true;
}

// Inserts numbered past the last line go at the end. In a 10-line file, an insert at 11 lands
// here.
void EditPlan::finish(std::size_t lines, std::string& out, Text text) {
  for (const Edit* edit : edits_)
    if (edit->kind == Edit::kInsert && edit->line > lines)
      for (const std::string& each : edit->lines) out.append(text(each)).push_back('\n');
}

namespace {

// std::includes needs both lists sorted; TallyWatch sorts every selector's verses.
bool includes(const std::vector<std::string>& all, const std::vector<std::string>& part) {
  return std::includes(all.begin(), all.end(), part.begin(), part.end());
}

// What is left of `all` without `part` (both sorted).
std::vector<std::string> without(const std::vector<std::string>& all,
                                 const std::vector<std::string>& part) {
  std::vector<std::string> out;
  std::set_difference(all.begin(), all.end(), part.begin(), part.end(), std::back_inserter(out));
  return out;
}

// A selector absent from the tally reads as no verses. The list is static, so the returned
// reference stays valid.
const std::vector<std::string>& verses_of(const Tally& tally, const std::string& name) {
  static const std::vector<std::string> kNone;
  auto found = tally.selectors.find(name);
  return found == tally.selectors.end() ? kNone : found->second;
}

// True when every selector but those named has the same verses in both.
bool others_alike(const Tally& before, const Tally& after, const std::set<std::string>& named) {
  // A selector present in only one tally counts as changed, even when its list is empty.
  std::set<std::string> all;
  for (const auto& [name, verses] : before.selectors) all.insert(name);
  for (const auto& [name, verses] : after.selectors) all.insert(name);
  for (const std::string& name : all)
    if (!named.contains(name) &&
        (before.selectors.contains(name) != after.selectors.contains(name) ||
         verses_of(before, name) != verses_of(after, name)))
      return false;
  return true;
}

}  // namespace

// outcome is filled as the checks go, even when the claim turns out false. kList needs the
// selectors unchanged and the count of list verses changed. kMerges needs `from` gone and the kept
// selector holding exactly one side's former verses. kCounts falls through to the gainer test
// below.
bool holds(const Claim& claim, const Tally& before, const Tally& after, Outcome& outcome) {
  switch (claim.kind) {
    case Claim::kSame: return before.selectors == after.selectors;
    case Claim::kList:
      outcome.list_verses = after.list_verses;
      return before.selectors == after.selectors && after.list_verses != before.list_verses;
    case Claim::kMerges: {
      const std::vector<std::string>& kept = verses_of(after, claim.selector);
      outcome.verses = kept.size();
      return before.selectors.contains(claim.from) && before.selectors.contains(claim.selector) &&
             !after.selectors.contains(claim.from) && after.selectors.contains(claim.selector) &&
             (kept == verses_of(before, claim.from) || kept == verses_of(before, claim.selector)) &&
             others_alike(before, after, {claim.selector, claim.from});
    }
    case Claim::kCounts: break;
  }
  // The one who gains: named, or the one selector whose verses grew.
  std::string gainer = claim.selector;
  // With no selector named, exactly one selector must have strictly more verses and still hold all
  // its old ones. A second such selector makes the claim false.
  if (gainer.empty()) {
    for (const auto& [name, verses] : after.selectors)
      if (verses.size() > verses_of(before, name).size() &&
          includes(verses, verses_of(before, name))) {
        if (!gainer.empty()) return false;
        gainer = name;
      }
    if (gainer.empty()) return false;
  }
  const std::vector<std::string>& gained = verses_of(after, gainer);
  const std::vector<std::string>& had = verses_of(before, gainer);
  if (!after.selectors.contains(gainer) || gained.size() <= had.size() || !includes(gained, had))
    return false;
  std::set<std::string> named = {gainer};
  if (!claim.from.empty() && claim.from != gainer) {
    named.insert(claim.from);
    // What the other selector loses goes to the one who gains, and nowhere else.
    const std::vector<std::string>& left = verses_of(after, claim.from);
    if (!includes(verses_of(before, claim.from), left)) return false;
    // Everything `from` lost must be among the gainer's new verses. If `from` had {a,b,c} and
    // keeps {c}, it lost {a,b}; a gainer going from {x} to {a,b,x} gained {a,b}, so the claim
    // holds.
    if (!includes(without(gained, had), without(verses_of(before, claim.from), left))) return false;
    outcome.from_verses = left.size();
  }
  if (!others_alike(before, after, named)) return false;
  outcome.selector = gainer;
  outcome.verses = gained.size();
  outcome.before = had.size();
  return true;
}

namespace {

// What a run of HVNR200 gives the fixes to be judged by.
class TallyWatch final : public hvnr200::ScanObserver {
 public:
  // verse_stored collects the verse texts in the order they are stored. scan_ended indexes texts_
  // by each verse's position in the tally.
  explicit TallyWatch(Tally& tally) : tally_(tally) {}
  bool stopped = false;
  std::size_t lines = 0;

  void verse_stored(std::size_t, const hvnr200::KaikuEntry& entry) override {
    texts_.push_back(text::trimmed(entry.T_TEXT_CMP.view()));
  }
  void scan_ended(const hvnr200::ScanTally& tally) override {
    lines = tally.lines;
    tally_.selections = tally.selections;
    tally_.list_verses = texts_.size();
    for (std::size_t s = 0; s < tally.selectors.size(); ++s) {
      // Selectors are keyed by trimmed name, so two whose names trim alike share one list.
      std::vector<std::string>& verses =
          tally_.selectors[text::trimmed(tally.selectors[s].T_SENNAME.view())];
      // A slot of 1 at first_slot + s marks verse v as chosen by selector s.
      for (std::size_t v = 0; v < tally.verses.size(); ++v)
        if (tally.verses[v].T_SENFLG[tally.first_slot + s] == 1) verses.push_back(texts_[v]);
      // Sorted so that includes, set_difference and list comparison in holds work.
      std::sort(verses.begin(), verses.end());
    }
  }
  void ended_abnormally(const Stop&) override { stopped = true; }

 private:
  Tally& tally_;
  std::vector<std::string> texts_;
};

// Keeps the count of lines HVNR100 read, for the trials' line budget.
class ListEnd final : public hvnr100::VerseListObserver {
 public:
  bool stopped = false;
  std::size_t lines = 0;
  void list_ended(std::size_t read, std::size_t) override { lines = read; }
  void ended_abnormally(const Stop&) override { stopped = true; }
};

std::string as_it_is(std::string_view shift_jis) { return std::string(shift_jis); }
std::string in_utf8(std::string_view shift_jis) {
  std::string out;
  text::to_utf8(shift_jis, out);
  return out;
}

// `to` made a copy of `from`, whatever it held; false when a read or a write failed.
bool copy_file(const std::string& from, const std::string& to) {
  // The output is opened only after the input opens. A failed fclose of the output also counts as
  // a failure.
  std::FILE* in = std::fopen(from.c_str(), "rb");
  std::FILE* out = in != nullptr ? std::fopen(to.c_str(), "wb") : nullptr;
  bool ok = out != nullptr;
  char piece[64 * 1024];
  for (std::size_t got; ok && (got = std::fread(piece, 1, sizeof piece, in)) > 0;)
    ok = std::fwrite(piece, 1, got, out) == got;
  ok = ok && std::ferror(in) == 0;
  if (out != nullptr) ok = std::fclose(out) == 0 && ok;
  if (in != nullptr) std::fclose(in);
  return ok;
}

}  // namespace

// Lines split at LF only, so a CR stays in the line. A last line without LF gets an empty end.
// "a\nb" gives (1,"a","\n") and then (2,"b",""). The result is false on a read error or as soon as
// `each` returns false.
bool read_lines(std::FILE* in, const EachLine& each) {
  std::string held;
  char piece[64 * 1024];
  std::size_t number = 0;
  for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, in)) > 0;) {
    held.append(piece, got);
    std::size_t at = 0;
    for (std::size_t end; (end = held.find('\n', at)) != std::string::npos; at = end + 1)
      if (!each(++number, std::string_view(held).substr(at, end - at), "\n")) return false;
    // The consumed lines are dropped; a partial line waits for the next piece.
    held.erase(0, at);
  }
  if (std::ferror(in) != 0) return false;
  return held.empty() || each(++number, held, "");
}

Trials::Trials(std::string working_folder, char order)
    : working_folder_(std::move(working_folder)), order_(order) {}

// Removes the trial folder and everything in it, ignoring errors.
Trials::~Trials() {
  if (folder_.empty()) return;
  std::error_code error;
  fs::remove_all(folder_, error);
}

// The posts lie one folder above the working folder. An empty working folder gives "../name".
std::string Trials::path(std::string_view name) const {
  std::string out = working_folder_.empty() ? "" : working_folder_ + "/";
  return out.append("../").append(name);
}

std::string Trials::trial(std::string_view name) const {
  return std::string(folder_).append("/").append(name);
}

bool Trials::open() {
  std::string folder = path("check-trial");
  std::error_code error;
  // A folder of this name is one a run cut short left: it goes. Anything else there is
  // not the check's own, and stays.
  fs::file_status there = fs::symlink_status(folder, error);
  // symlink_status does not follow a link, so a link named check-trial is left alone.
  // create_directory then fails on it and failure_ names it.
  error.clear();
  if (fs::is_directory(there)) fs::remove_all(folder, error);
  if (error || !fs::create_directory(folder, error)) {
    failure_ = folder;
    return false;
  }
  folder_ = folder;
  for (const char* inside : {"work", "data"})
    if (!fs::create_directory(trial(inside), error)) {
      failure_ = trial(inside);
      return false;
    }
  return true;
}

bool Trials::write_edited(const std::string& from, const std::string& to, const EditPlan& plan) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  std::FILE* out = in != nullptr ? std::fopen(to.c_str(), "wb") : nullptr;
  // A copy, so the lines collected for joins stay out of the caller's plan.
  EditPlan made = plan;
  bool read = in != nullptr && out != nullptr, applies = true, written = read;
  if (read && made.moves_up()) {
    read = read_lines(in, [&](std::size_t n, std::string_view line, std::string_view) {
      made.collect(n, line);
      return true;
    });
    // With joins, the file is read twice: once to collect the moved lines, then again from the
    // start to write.
    std::rewind(in);
  }
  std::string text;
  std::size_t lines = 0;
  read = read && read_lines(in, [&](std::size_t n, std::string_view line, std::string_view end) {
           lines = n;
           text.clear();
           applies = made.put(n, line, end, text, as_it_is, true);
           written = applies && std::fwrite(text.data(), 1, text.size(), out) == text.size();
           return written;
         });
  if (read) {
    text.clear();
    made.finish(lines, text, as_it_is);
    written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  }
  if (out != nullptr) written = std::fclose(out) == 0 && written;
  if (in != nullptr) std::fclose(in);
  // An edit made for another line than the one there is no failure: the fix is not tried.
  if (!applies) return false;
  // failure_ names the input when it could not be opened, or when reading failed while writes went
  // well; otherwise it names the output.
  if (in == nullptr || (!read && written)) failure_ = from;
  else if (!written) failure_ = to;
  return read && written;
}

// Each fix goes to the plan of its first edit's file; a fix that collides with an earlier one
// gives no tally. The programs run in trial/work, so their ../ files are the trial folder's
// copies.
std::optional<Tally> Trials::run(const std::vector<const Fix*>& fixes) {
  if (folder_.empty() || !failure_.empty()) return std::nullopt;
  EditPlan senku(Edit::kSenku), kaiku(Edit::kKaiku);
  for (const Fix* fix : fixes) {
    if (fix->edits.empty()) return std::nullopt;
    if (!(fix->edits.front().file == Edit::kSenku ? senku : kaiku).add(*fix)) return std::nullopt;
  }
  std::string work = trial("work");
  if (!kaiku.empty()) {
    // The verse file from the verse list with its fixes, as HVNR100 writes it.
    verse_file_as_is_ = false;
    if (!write_edited(path("kaiku.log"), trial("kaiku.log"), kaiku)) return std::nullopt;
    InProcess env;
    env.working_folder = work;
    env.keep_console = false;
    auto program = std::make_unique<hvnr100::Hvnr100>();
    ListEnd list;
    program->observer = &list;
    env.run(*program);
    lines_read_ += list.lines;
    if (list.stopped) return std::nullopt;
  } else if (!verse_file_as_is_) {
    // With no kaiku edits, the real verse file is copied once and reused until an edited run
    // overwrites it.
    if (!copy_file(path("data/kaiku.dat"), trial("data/kaiku.dat"))) {
      failure_ = trial("data/kaiku.dat");
      return std::nullopt;
    }
    verse_file_as_is_ = true;
  }
  if (!senku.empty()) {
    senku_as_is_ = false;
    if (!write_edited(path("senku.log"), trial("senku.log"), senku)) return std::nullopt;
  } else if (!senku_as_is_) {
    if (!copy_file(path("senku.log"), trial("senku.log"))) {
      failure_ = trial("senku.log");
      return std::nullopt;
    }
    senku_as_is_ = true;
  }
  Tally tally;
  InProcess env;
  env.working_folder = work;
  // HVNR200 reads the order given to Trials, then a line end, as its input.
  env.input = std::string(1, order_) + "\n";
  env.keep_console = false;
  env.discard_outputs = true;  // the tally files go to the null device
  auto program = std::make_unique<hvnr200::Hvnr200>();
  TallyWatch watch(tally);
  program->observer = &watch;
  env.run(*program);
  // lines_read_ grows with every run; try_fixes stops trying fixes once it reaches
  // kMostLinesTried.
  lines_read_ += watch.lines;
  if (watch.stopped) return std::nullopt;
  return tally;
}

// Every item's fixes are taken out first. Only the first fix that runs and whose claim holds goes
// back. If the trial folder cannot open or the first run fails, every item is left with no fixes.
void try_fixes(const std::string& working_folder, char order, Report& report) {
  std::vector<Item*> proposed;
  for_each_item(report, [&](Item& item, Selection*, Post*) {
    if (!item.fixes.empty()) proposed.push_back(&item);
  });
  if (proposed.empty()) return;
  // A verse list that is not the verse file the tally reads gives its fixes no measure.
  bool list_apart = std::any_of(report.verse_list.notes.begin(), report.verse_list.notes.end(),
                                [](const Item& item) { return item.kind == Item::kListMismatch; });
  Trials trials(working_folder, order);
  std::optional<Tally> before;
  if (trials.open()) before = trials.run({});
  for (Item* item : proposed) {
    std::vector<Fix> fixes = std::exchange(item->fixes, {});
    if (!before || !trials.failure().empty()) continue;
    if (trials.lines_read() >= kMostLinesTried) {
      ++report.untried;
      continue;
    }
    for (Fix& fix : fixes) {
      // Kaiku fixes are skipped while the verse list differs from the verse file.
      if (list_apart && fix.edits.front().file == Edit::kKaiku) continue;
      std::optional<Tally> after = trials.run({&fix});
      if (after && holds(fix.claim, *before, *after, fix.outcome)) {
        item->fixes.push_back(std::move(fix));
        break;
      }
    }
  }
  if (!trials.failure().empty()) {
    // No fix is shown untried: the report says what failed instead.
    report.trials_failed = trials.failure();
    for (Item* item : proposed) item->fixes.clear();
    return;
  }
  // All together: what the tally is with every fix shown made, each one that goes with
  // the others.
  EditPlan senku(Edit::kSenku), kaiku(Edit::kKaiku);
  std::vector<const Fix*> together;
  for (const Item* item : proposed)
    for (const Fix& fix : item->fixes)
      if ((fix.edits.front().file == Edit::kSenku ? senku : kaiku).add(fix))
        together.push_back(&fix);
  if (together.empty()) return;
  report.together.senku = !senku.empty();
  report.together.kaiku = !kaiku.empty();
  if (std::optional<Tally> after = trials.run(together)) {
    report.together.tried = true;
    report.together.selections = after->selections;
    report.together.selectors = after->selectors.size();
    report.together.list_verses = after->list_verses;
  }
  if (!trials.failure().empty()) report.trials_failed = trials.failure();
}

// A fix's file is that of its first edit.
bool has_fixes(const Report& report, Edit::File file) {
  bool any = false;
  for_each_item(report, [&](const Item& item, const Selection*, const Post*) {
    for (const Fix& fix : item.fixes) any = any || fix.edits.front().file == file;
  });
  return any;
}

// Fixes that collide with earlier ones are left out, since add's result is not checked. The
// replaced lines are not compared with the fix's reading. Lines from the fixes go through in_utf8,
// while the post's own lines are written as given, and every line ends in LF, the last one too.
bool write_with_fixes(const Report& report, Edit::File file, const PostAsWritten& post,
                      std::FILE* out) {
  EditPlan plan(file);
  for_each_item(report, [&](const Item& item, const Selection*, const Post*) {
    for (const Fix& fix : item.fixes) plan.add(fix);
  });
  if (plan.moves_up() &&
      !post([&](std::size_t n, std::string_view line, std::string_view) {
        plan.collect(n, line);
        return true;
      }))
    return false;
  std::string text;
  std::size_t lines = 0;
  if (!post([&](std::size_t n, std::string_view line, std::string_view) {
        lines = n;
        text.clear();
        plan.put(n, line, "\n", text, in_utf8, false);
        return std::fwrite(text.data(), 1, text.size(), out) == text.size();
      }))
    return false;
  text.clear();
  plan.finish(lines, text, in_utf8);
  return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace hvn::check
