#include "gather/publication.h"

#include <algorithm>
#include <utility>

namespace hvn::gather {

namespace {

using system::Failure;
using system::Found;
using system::Kind;
using system::Why;

constexpr std::string_view kHeading = "hvn_gather publication\n";
constexpr std::string_view kBack = " back";  // after the heading's words
// A journal is a few lines: more is no journal of ours.
constexpr std::size_t kJournalMax = 4096;

bool aside_name(std::string_view name) {
  return name.starts_with(kAsidePrefix) && name.size() > kAsidePrefix.size() &&
         name.find_first_of("/\\ ") == std::string_view::npos;
}

}  // namespace

std::string journal_text(const Journal& journal) {
  std::string text(kHeading);
  if (journal.back) text.insert(text.size() - 1, kBack);
  for (const JournalEntry& e : journal.entries)
    text += e.published + " " + e.aside + " " + (e.kept.empty() ? "-" : e.kept) + "\n";
  return text;
}

bool read_journal(std::string_view text, Journal& journal) {
  journal = {};
  std::size_t heading = text.find('\n');
  if (heading == std::string_view::npos) return false;
  std::string_view first = text.substr(0, heading + 1);
  journal.back = first.size() == kHeading.size() + kBack.size();
  std::string expected(kHeading);
  if (journal.back) expected.insert(expected.size() - 1, kBack);
  if (first != expected) return false;
  text.remove_prefix(heading + 1);
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;  // cut short: no journal of ours
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return false;
    std::string_view published = line.substr(0, space), aside = line.substr(space + 1), kept;
    if (std::size_t second = aside.find(' '); second != std::string_view::npos) {
      kept = aside.substr(second + 1);
      aside = aside.substr(0, second);
      if (kept == "-") kept = {};
    }
    bool listed = std::find(kListingNames.begin(), kListingNames.end(), published) !=
                  kListingNames.end();
    bool again = std::any_of(journal.entries.begin(), journal.entries.end(),
                             [&](const JournalEntry& e) { return e.published == published; });
    if (!listed || again || !aside_name(aside) || !(kept.empty() || aside_name(kept))) return false;
    journal.entries.push_back({std::string(published), std::string(aside), std::string(kept)});
  }
  return !journal.entries.empty();
}

bool Publication::fail(PublicationFailure::Verb verb, bool in_run, std::string_view name,
                       const Failure& failure) {
  failure_ = {verb, in_run, std::string(name), failure};
  return false;
}

bool Publication::fail(PublicationFailure::Verb verb, bool in_run, std::string_view name, Why why) {
  return fail(verb, in_run, name, Failure{why, 0, ""});
}

bool Publication::complete(std::vector<std::string>& done, bool& back) {
  done.clear();
  back = false;
  holds_ = Holds::kUnknown;
  next_ = Next::kUnknown;
  Found found;
  Failure failure;
  if (!run_.look_up(kJournal, found, failure))
    return fail(PublicationFailure::kRead, true, kJournal, failure);
  if (found.kind == Kind::kMissing) {
    holds_ = Holds::kEarlier;
    next_ = Next::kNothing;
    return true;
  }
  system::File file;
  std::string text;
  bool read = file.open_to_read(run_, kJournal, failure) &&
              system::read_pieces(file, failure, [&](std::string_view bytes) {
                text.append(bytes);
                return text.size() <= kJournalMax;
              });
  if (!read) return fail(PublicationFailure::kRead, true, kJournal, failure);
  Journal journal;
  if (text.size() > kJournalMax || !read_journal(text, journal))
    return fail(PublicationFailure::kRead, true, kJournal, Why::kDamaged);
  seen_.assign(journal.entries.size(), {});
  back = journal.back;
  next_ = back ? Next::kUndo : Next::kFinish;
  if (!back) return finish(journal, done);
  return undo(journal, done);
}

bool Publication::write_aside(std::string_view source, bool utf8, std::string_view published) {
  std::string aside = std::string(kAsidePrefix) + system::random_name();
  Failure failure;
  if (!utf8) {
    Found found;
    if (!run_.look_up(source, found, failure))
      return fail(PublicationFailure::kRead, true, source, failure);
    if (found.kind != Kind::kFile)
      return fail(PublicationFailure::kRead, true, source,
                  found.kind == Kind::kMissing ? Why::kMissing : Why::kNotFile);
    asides_.push_back({{std::string(published), aside}, std::string(source)});
    return true;
  }
  system::File in, out;
  if (!in.open_to_read(run_, source, failure))
    return fail(PublicationFailure::kRead, true, source, failure);
  if (!out.create_new(run_, aside, failure))
    return fail(PublicationFailure::kWrite, false, published, failure);
  text::Utf8Converter converter;
  std::string converted;
  bool written = true;
  bool read = system::read_pieces(in, failure, [&](std::string_view bytes) {
    converter.feed(bytes, converted);
    written = out.write(converted, failure);
    converted.clear();
    return written;
  });
  if (read && written) {
    converter.finish(converted);
    written = out.write(converted, failure);
  }
  if (!(read && written && out.sync(failure) && out.close(failure))) {
    Failure ignored;
    out.close(ignored);
    run_.remove_file(aside, ignored);
    return fail(PublicationFailure::kWrite, false, published, failure);
  }
  problems_ = converter.problems();
  asides_.push_back({{std::string(published), aside}, ""});
  return true;
}

// A file published as it is goes aside by its rename, made to last first as a file
// written aside would be.
bool Publication::move_aside() {
  Failure failure;
  for (Aside& a : asides_) {
    if (a.source.empty() || a.moved) continue;
    if (!run_.sync_file(a.source, failure) || !run_.rename(a.source, run_, a.entry.aside, failure))
      return fail(PublicationFailure::kWrite, false, a.entry.published, failure);
    a.moved = true;
  }
  return true;
}

// Written aside and synced, then renamed over the journal: a journal is never half written.
// After a failure next() says which journal stands: the one before, or this one when only
// making its name last failed.
bool Publication::write_journal(const Journal& journal) {
  std::string aside = std::string(kAsidePrefix) + system::random_name();
  system::File file;
  Failure failure;
  bool renamed = false;
  bool written = file.create_new(run_, aside, failure) &&
                 file.write(journal_text(journal), failure) && file.sync(failure) &&
                 file.close(failure) && (renamed = run_.rename(aside, run_, kJournal, failure)) &&
                 run_.sync(failure);
  if (renamed) next_ = journal.back ? Next::kUndo : Next::kFinish;
  if (written) return true;
  Failure ignored;
  file.close(ignored);
  if (!renamed) run_.remove_file(aside, ignored);
  return fail(PublicationFailure::kWrite, true, kJournal, failure);
}

bool Publication::publish() {
  holds_ = Holds::kEarlier;
  next_ = Next::kNothing;
  Failure failure;
  if (!move_aside()) {
    abandon();
    return false;
  }
  if (asides_.size() == 1) {  // one rename is whole or not done: no journal
    const JournalEntry& e = asides_.front().entry;
    if (!run_.rename(e.aside, folder_, e.published, failure)) {
      fail(PublicationFailure::kWrite, false, e.published, failure);
      abandon();
      return false;
    }
    asides_.clear();
    holds_ = Holds::kNew;
    return folder_.sync(failure) || fail(PublicationFailure::kWrite, false, "", failure);
  }
  // Every name replaceable before the first rename: what can be told beforehand never
  // leaves a set half replaced. Each file as it is now, to know it again after the renames.
  Journal journal;
  seen_.assign(asides_.size(), {});
  for (std::size_t i = 0; i < asides_.size(); ++i) {
    JournalEntry e = asides_[i].entry;
    Found earlier, made;
    if (!folder_.can_replace(e.published, failure) ||
        !folder_.look_up(e.published, earlier, failure)) {
      fail(PublicationFailure::kReplace, false, e.published, failure);
      abandon();
      return false;
    }
    if (!run_.look_up(e.aside, made, failure) || made.kind != Kind::kFile) {
      if (made.kind != Kind::kFile) failure = {Why::kMissing, 0, ""};
      fail(PublicationFailure::kWrite, false, e.published, failure);
      abandon();
      return false;
    }
    if (earlier.kind == Kind::kFile) {
      e.kept = std::string(kAsidePrefix) + system::random_name();
      seen_[i].earlier_file = earlier.identity;
    }
    seen_[i].new_file = made.identity;
    journal.entries.push_back(std::move(e));
  }
  if (!write_journal(journal)) {
    // A journal that stands names the files aside: they stay for the next start, which
    // finishes the publication. Else nothing was renamed, and they go.
    Failure ignored;
    if (next_ == Next::kFinish && run_.remove_file(kJournal, ignored)) next_ = Next::kNothing;
    if (next_ == Next::kNothing) abandon();
    asides_.clear();
    return false;
  }
  asides_.clear();
  std::vector<std::string> done;
  return finish(journal, done);
}

// File by file: the earlier file kept aside, the new one renamed into its place. An entry
// whose new file is no longer aside is in place already. On a failure, undone.
bool Publication::finish(Journal& journal, std::vector<std::string>& done) {
  Failure failure;
  for (std::size_t i = 0; i < journal.entries.size(); ++i) {
    const JournalEntry& e = journal.entries[i];
    Found aside;
    if (!run_.look_up(e.aside, aside, failure)) {
      fail(PublicationFailure::kReplace, false, e.published, failure);
      return turn_back(journal, done);
    }
    if (aside.kind == Kind::kMissing) continue;
    if (aside.kind != Kind::kFile) {
      fail(PublicationFailure::kReplace, false, e.published, Why::kNotFile);
      return turn_back(journal, done);
    }
    seen_[i].new_file = aside.identity;
    if (!e.kept.empty()) {
      // The earlier file goes aside first, unless it is there already: never replaced.
      Found kept, earlier;
      if (!run_.look_up(e.kept, kept, failure) ||
          (kept.kind == Kind::kMissing && !folder_.look_up(e.published, earlier, failure))) {
        fail(PublicationFailure::kReplace, false, e.published, failure);
        return turn_back(journal, done);
      }
      if (kept.kind != Kind::kMissing && kept.kind != Kind::kFile) {
        fail(PublicationFailure::kReplace, false, e.published, Why::kNotFile);
        return turn_back(journal, done);
      }
      if (kept.kind == Kind::kFile && seen_[i].earlier_file.empty())
        seen_[i].earlier_file = kept.identity;
      if (earlier.kind == Kind::kFile) {
        if (!folder_.rename(e.published, run_, e.kept, failure)) {
          fail(PublicationFailure::kWrite, false, e.published, failure);
          return turn_back(journal, done);
        }
        if (seen_[i].earlier_file.empty()) seen_[i].earlier_file = earlier.identity;
      }
    }
    if (!run_.rename(e.aside, folder_, e.published, failure)) {
      fail(PublicationFailure::kWrite, false, e.published, failure);
      return turn_back(journal, done);
    }
    done.push_back(e.published);
  }
  return settle(journal, Holds::kNew);
}

bool Publication::turn_back(Journal& journal, std::vector<std::string>& done) {
  PublicationFailure cause = failure_;
  done.clear();
  undo(journal, done);
  failure_ = cause;
  return false;
}

// Puts back each earlier file, and removes each new one that had none before it, in the
// reverse order; an entry that fails is said, and the others are undone all the same. The
// journal, turned back first, stays until all is back, so a kill or a failure here is
// undone again at the next start; a journal that cannot be turned back leaves everything
// as it is, for the next start to finish forward.
bool Publication::undo(Journal& journal, std::vector<std::string>& put_back) {
  journal.back = true;
  Failure failure;
  std::string name;
  if (!write_journal(journal)) {
    holds_ = observe(journal, failure, name);
    return false;
  }
  bool whole = true;
  auto failed = [&](PublicationFailure::Verb verb, const JournalEntry& e, const Failure& why) {
    if (whole) fail(verb, false, e.published, why);
    whole = false;
  };
  for (std::size_t i = journal.entries.size(); i-- > 0;) {
    const JournalEntry& e = journal.entries[i];
    Found aside, kept, now;
    if (!run_.look_up(e.aside, aside, failure) ||
        (!e.kept.empty() && !run_.look_up(e.kept, kept, failure))) {
      failed(PublicationFailure::kReplace, e, failure);
    } else if (!e.kept.empty()) {
      if (kept.kind == Kind::kMissing) continue;  // never moved, or put back already
      if (kept.kind != Kind::kFile) {
        failed(PublicationFailure::kReplace, e, {Why::kNotFile, 0, ""});
        continue;
      }
      if (seen_[i].earlier_file.empty()) seen_[i].earlier_file = kept.identity;
      if (run_.rename(e.kept, folder_, e.published, failure))
        put_back.push_back(e.published);
      else
        failed(PublicationFailure::kWrite, e, failure);
    } else if (aside.kind == Kind::kMissing) {
      // The new file went in where there was none: it goes, but nothing else does.
      if (!folder_.look_up(e.published, now, failure)) {
        failed(PublicationFailure::kReplace, e, failure);
        continue;
      }
      bool placed = now.kind == Kind::kFile &&
                    (seen_[i].new_file.empty() || now.identity == seen_[i].new_file);
      if (placed && !folder_.remove_file(e.published, failure) && failure.why != Why::kMissing)
        failed(PublicationFailure::kRemove, e, failure);
    }
  }
  if (whole) return settle(journal, Holds::kEarlier);
  Failure unseen;
  holds_ = observe(journal, unseen, name);
  return false;
}

// The end of a publication or of its undoing: FOLDER looked at, and found whole, then
// made to last; only then the journal goes, and after it what was aside.
bool Publication::settle(const Journal& journal, Holds whole) {
  Failure failure;
  std::string name;
  holds_ = observe(journal, failure, name);
  if (holds_ == Holds::kUnknown) return fail(PublicationFailure::kCheck, false, name, failure);
  if (holds_ != whole) return fail(PublicationFailure::kCheck, false, name, Why::kReplaced);
  if (!folder_.sync(failure)) return fail(PublicationFailure::kWrite, false, "", failure);
  if (!run_.remove_file(kJournal, failure) && failure.why != Why::kMissing)
    return fail(PublicationFailure::kRemove, true, kJournal, failure);
  next_ = Next::kNothing;
  remove_leftovers(journal);
  return true;
}

// Which set FOLDER holds: each published name looked at. `name` is the first that is not
// of the set the others are, or that could not be looked at.
Holds Publication::observe(const Journal& journal, Failure& failure, std::string& name) {
  bool all_new = true, all_earlier = true;
  name.clear();
  for (std::size_t i = 0; i < journal.entries.size(); ++i) {
    const JournalEntry& e = journal.entries[i];
    Holding h;
    if (!holding(i, e, journal.back, h, failure)) {
      name = e.published;
      return Holds::kUnknown;
    }
    all_new = all_new && h == Holding::kNew;
    all_earlier = all_earlier && h == Holding::kEarlier;
    if (name.empty() && ((journal.back && !all_earlier) || (!journal.back && !all_new)))
      name = e.published;
  }
  return all_earlier ? Holds::kEarlier : all_new ? Holds::kNew : Holds::kMixed;
}

// What entry `i`'s published name holds: the file this process saw aside, where it saw
// it; else what the files still aside in hvn-run/ tell.
bool Publication::holding(std::size_t i, const JournalEntry& e, bool back, Holding& h,
                          Failure& failure) {
  Found now;
  if (!folder_.look_up(e.published, now, failure)) return false;
  const Seen& seen = seen_[i];
  if (now.kind != Kind::kFile) {
    // Nothing there is the earlier set's where it had no file; else it is neither's.
    h = now.kind == Kind::kMissing && e.kept.empty() ? Holding::kEarlier : Holding::kNeither;
    return true;
  }
  if (!seen.new_file.empty() && now.identity == seen.new_file) {
    h = Holding::kNew;
    return true;
  }
  if (!seen.earlier_file.empty() && now.identity == seen.earlier_file) {
    h = Holding::kEarlier;
    return true;
  }
  h = Holding::kNeither;
  if (!seen.new_file.empty() && (e.kept.empty() || !seen.earlier_file.empty())) return true;
  // Not seen by this process: which file stands there, as the files still aside tell. The
  // new one went in once it is no longer aside, the earlier one went out while it is kept
  // aside; both gone, the earlier one was put back over the new one if the journal is
  // turned back.
  Found aside, kept;
  if (!run_.look_up(e.aside, aside, failure) ||
      (!e.kept.empty() && !run_.look_up(e.kept, kept, failure)))
    return false;
  bool new_in = aside.kind == Kind::kMissing;
  bool earlier_in = !e.kept.empty() && kept.kind == Kind::kMissing && (!new_in || back);
  if (earlier_in && seen.earlier_file.empty())
    h = Holding::kEarlier;
  else if (new_in && !earlier_in && seen.new_file.empty())
    h = Holding::kNew;
  return true;
}

void Publication::remove_leftovers(const Journal& journal) {
  Failure ignored;
  for (const JournalEntry& e : journal.entries) {
    run_.remove_file(e.aside, ignored);
    if (!e.kept.empty()) run_.remove_file(e.kept, ignored);
  }
}

void Publication::abandon() {
  Failure ignored;
  for (const Aside& a : asides_) {
    if (a.moved)
      run_.rename(a.entry.aside, run_, a.source, ignored);
    else if (a.source.empty())
      run_.remove_file(a.entry.aside, ignored);
  }
  asides_.clear();
}

}  // namespace hvn::gather
