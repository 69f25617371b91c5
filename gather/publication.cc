#include "gather/publication.h"

#include <algorithm>
#include <utility>

namespace hvn::gather {

namespace {

using system::Failure;
using system::Kind;

constexpr std::string_view kHeading = "hvn_gather publication\n";
constexpr std::string_view kBack = " back";  // after the heading's words
// A journal is a few lines: more is no journal of ours.
constexpr std::size_t kJournalMax = 4096;

}  // namespace

std::string journal_text(const Journal& journal) {
  std::string text(kHeading);
  if (journal.back) text.insert(text.size() - 1, kBack);
  for (const JournalEntry& e : journal.entries)
    text += e.published + " " + e.aside + " " + (e.kept.empty() ? "-" : e.kept) + "\n";
  return text;
}

Journal read_journal(std::string_view text) {
  Journal journal;
  std::size_t heading = text.find('\n');
  if (heading == std::string_view::npos) return journal;
  std::string_view first = text.substr(0, heading + 1);
  journal.back = first.size() == kHeading.size() + kBack.size();
  std::string expected(kHeading);
  if (journal.back) expected.insert(expected.size() - 1, kBack);
  if (first != expected) return Journal{};
  text.remove_prefix(heading + 1);
  auto aside_name = [](std::string_view name) {
    return name.starts_with(kAsidePrefix) && name.size() > kAsidePrefix.size() &&
           name.find_first_of("/\\ ") == std::string_view::npos;
  };
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) break;  // a last line cut short is no entry
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    std::string_view published = line.substr(0, space), aside = line.substr(space + 1), kept;
    if (std::size_t second = aside.find(' '); second != std::string_view::npos) {
      kept = aside.substr(second + 1);
      aside = aside.substr(0, second);
      if (kept == "-") kept = {};
    }
    bool listed = std::find(kListingNames.begin(), kListingNames.end(), published) !=
                  kListingNames.end();
    if (listed && aside_name(aside) && (kept.empty() || aside_name(kept)))
      journal.entries.push_back({std::string(published), std::string(aside), std::string(kept)});
  }
  return journal;
}

bool Publication::fail(PublicationFailure::Verb verb, bool in_run, std::string_view name,
                       const Failure& failure) {
  failure_ = {verb, in_run, std::string(name), failure};
  return false;
}

bool Publication::complete(std::vector<std::string>& done, bool& back) {
  done.clear();
  back = false;
  if (run_.kind_of(kJournal) != Kind::kFile) return true;
  system::File file;
  Failure failure;
  std::string text;
  bool read = file.open_to_read(run_, kJournal, failure) &&
              system::read_pieces(file, failure, [&](std::string_view bytes) {
                text.append(bytes);
                return text.size() < kJournalMax;
              });
  if (!read) return fail(PublicationFailure::kRead, true, kJournal, failure);
  file.close(failure);
  Journal journal = read_journal(text);
  back = journal.back;
  if (!back) return finish(journal, done);
  bool undone = undo(journal, done);
  holds_ = undone ? Holds::kEarlier : Holds::kMixed;
  return undone;
}

bool Publication::write_aside(std::string_view source, bool utf8, std::string_view published) {
  std::string aside = std::string(kAsidePrefix) + system::random_name();
  system::File in, out;
  Failure failure;
  if (!in.open_to_read(run_, source, failure))
    return fail(PublicationFailure::kRead, true, source, failure);
  if (!out.create_new(run_, aside, failure))
    return fail(PublicationFailure::kWrite, false, published, failure);
  text::Utf8Converter converter;
  std::string converted;
  bool written = true;
  bool read = system::read_pieces(in, failure, [&](std::string_view bytes) {
    if (utf8) {
      converter.feed(bytes, converted);
      bytes = converted;
    }
    written = out.write(bytes, failure);
    converted.clear();
    return written;
  });
  if (read && written && utf8) {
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
  entries_.push_back({std::string(published), aside});
  return true;
}

// Written aside and synced, then renamed over the journal: a journal is never half written.
bool Publication::write_journal(const Journal& journal) {
  std::string aside = std::string(kAsidePrefix) + system::random_name();
  system::File file;
  Failure failure;
  bool written = file.create_new(run_, aside, failure) && file.write(journal_text(journal), failure) &&
                 file.sync(failure) && file.close(failure) &&
                 run_.rename(aside, run_, kJournal, failure) && run_.sync(failure);
  if (written) return true;
  Failure ignored;
  file.close(ignored);
  run_.remove_file(aside, ignored);
  return fail(PublicationFailure::kWrite, true, kJournal, failure);
}

bool Publication::publish() {
  holds_ = Holds::kEarlier;
  Failure failure;
  if (entries_.size() == 1) {  // one rename is whole or not done: no journal
    const JournalEntry& e = entries_.front();
    if (!run_.rename(e.aside, folder_, e.published, failure)) {
      fail(PublicationFailure::kWrite, false, e.published, failure);
      abandon();
      return false;
    }
    entries_.clear();
    holds_ = Holds::kNew;
    return folder_.sync(failure) || fail(PublicationFailure::kWrite, false, "", failure);
  }
  // Every name replaceable before the first rename: what can be told beforehand never
  // leaves a set half replaced.
  Journal journal;
  for (JournalEntry e : entries_) {
    if (!folder_.can_replace(e.published, failure)) {
      fail(PublicationFailure::kReplace, false, e.published, failure);
      abandon();
      return false;
    }
    if (folder_.kind_of(e.published) == Kind::kFile)
      e.kept = std::string(kAsidePrefix) + system::random_name();
    journal.entries.push_back(std::move(e));
  }
  if (!write_journal(journal)) {
    abandon();
    return false;
  }
  entries_.clear();
  std::vector<std::string> done;
  return finish(journal, done);
}

// File by file: the earlier file kept aside, the new one renamed into its place. An entry
// whose new file is no longer aside is in place already. On a failure, undone.
bool Publication::finish(Journal& journal, std::vector<std::string>& done) {
  Failure failure;
  for (const JournalEntry& e : journal.entries) {
    if (run_.kind_of(e.aside) != Kind::kFile) continue;
    bool kept = e.kept.empty() || run_.kind_of(e.kept) != Kind::kMissing ||
                folder_.kind_of(e.published) != Kind::kFile ||
                folder_.rename(e.published, run_, e.kept, failure);
    if (!kept || !run_.rename(e.aside, folder_, e.published, failure)) {
      fail(PublicationFailure::kWrite, false, e.published, failure);
      PublicationFailure cause = failure_;
      journal.back = true;
      done.clear();
      bool undone = undo(journal, done);
      failure_ = cause;
      holds_ = undone ? Holds::kEarlier : Holds::kMixed;
      return false;
    }
    done.push_back(e.published);
  }
  holds_ = Holds::kNew;
  if (!done.empty() && !folder_.sync(failure))
    return fail(PublicationFailure::kWrite, false, "", failure);
  Failure ignored;
  for (const JournalEntry& e : journal.entries)
    if (!e.kept.empty()) run_.remove_file(e.kept, ignored);
  if (!run_.remove_file(kJournal, failure) && failure.why != system::Why::kMissing)
    return fail(PublicationFailure::kRemove, true, kJournal, failure);
  return true;
}

// Puts back each earlier file, and removes each new one that had none before it, in the
// reverse order. The journal, turned back first, stays until all is back, so a kill or
// a failure here is undone again at the next start.
bool Publication::undo(Journal& journal, std::vector<std::string>& put_back) {
  journal.back = true;
  write_journal(journal);  // without it the next start finishes forward: a whole set too
  Failure failure, ignored;
  bool whole = true;
  for (auto e = journal.entries.rbegin(); e != journal.entries.rend(); ++e) {
    bool in_place = run_.kind_of(e->aside) != Kind::kFile;
    if (!e->kept.empty() && run_.kind_of(e->kept) == Kind::kFile) {
      if (run_.rename(e->kept, folder_, e->published, failure))
        put_back.push_back(e->published);
      else
        whole = whole && fail(PublicationFailure::kWrite, false, e->published, failure);
    } else if (in_place && e->kept.empty()) {
      if (!folder_.remove_file(e->published, failure) && failure.why != system::Why::kMissing)
        whole = whole && fail(PublicationFailure::kRemove, false, e->published, failure);
    }  // else the earlier file is in its place: never moved, or put back already
    if (!in_place) run_.remove_file(e->aside, ignored);
  }
  if (!whole) return false;
  folder_.sync(ignored);
  if (!run_.remove_file(kJournal, failure) && failure.why != system::Why::kMissing)
    return fail(PublicationFailure::kRemove, true, kJournal, failure);
  return true;
}

void Publication::abandon() {
  Failure ignored;
  for (const JournalEntry& e : entries_) run_.remove_file(e.aside, ignored);
  entries_.clear();
}

}  // namespace hvn::gather
