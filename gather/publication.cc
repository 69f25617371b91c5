#include "gather/publication.h"

#include <algorithm>
#include <utility>

namespace hvn::gather {

namespace {

using system::Failure;
using system::Kind;

constexpr std::string_view kHeading = "hvn_gather publication\n";
// A journal is a few lines: more is no journal of ours.
constexpr std::size_t kJournalMax = 4096;

}  // namespace

std::string journal_text(const std::vector<JournalEntry>& entries) {
  std::string text(kHeading);
  for (const JournalEntry& e : entries) text += e.published + " " + e.aside + "\n";
  return text;
}

std::vector<JournalEntry> read_journal(std::string_view text) {
  std::vector<JournalEntry> entries;
  if (!text.starts_with(kHeading)) return entries;
  text.remove_prefix(kHeading.size());
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) break;  // a last line cut short is no entry
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    std::string_view published = line.substr(0, space), aside = line.substr(space + 1);
    bool listed = std::find(kListingNames.begin(), kListingNames.end(), published) !=
                  kListingNames.end();
    if (listed && aside.starts_with(kAsidePrefix) && aside.size() > kAsidePrefix.size() &&
        aside.find_first_of("/\\ ") == std::string_view::npos)
      entries.push_back({std::string(published), std::string(aside)});
  }
  return entries;
}

bool Publication::fail(PublicationFailure::Verb verb, bool in_run, std::string_view name,
                       const Failure& failure) {
  failure_ = {verb, in_run, std::string(name), failure};
  return false;
}

bool Publication::complete(std::vector<std::string>& completed) {
  completed.clear();
  if (run_.kind_of(kJournal) != Kind::kFile) return true;
  system::File file;
  Failure failure;
  std::string journal;
  bool read = file.open_to_read(run_, kJournal, failure) &&
              system::read_pieces(file, failure, [&](std::string_view bytes) {
                journal.append(bytes);
                return journal.size() < kJournalMax;
              });
  if (!read) return fail(PublicationFailure::kRead, true, kJournal, failure);
  file.close(failure);

  // What a kill left aside; an entry whose file is gone was put in place already.
  for (JournalEntry& entry : read_journal(journal))
    if (run_.kind_of(entry.aside) == Kind::kFile) entries_.push_back(std::move(entry));
  std::vector<JournalEntry> entries = std::move(entries_);
  entries_.clear();
  if (!entries.empty() && !put_in_place(entries)) return false;
  for (const JournalEntry& e : entries) completed.push_back(e.published);
  if (!run_.remove_file(kJournal, failure) && failure.why != system::Why::kMissing)
    return fail(PublicationFailure::kRemove, true, kJournal, failure);
  return true;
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

bool Publication::write_journal() {
  std::string journal = journal_text(entries_);
  std::string journal_aside = std::string(kAsidePrefix) + system::random_name();
  system::File file;
  Failure failure;
  bool written = file.create_new(run_, journal_aside, failure) && file.write(journal, failure) &&
                 file.sync(failure) && file.close(failure) &&
                 run_.rename(journal_aside, run_, kJournal, failure) && run_.sync(failure);
  return written || fail(PublicationFailure::kWrite, true, kJournal, failure);
}

bool Publication::publish() {
  // One rename is whole or not done: a journal is for a set.
  bool journal = entries_.size() > 1;
  if (journal && !write_journal()) return false;
  std::vector<JournalEntry> entries = std::move(entries_);
  entries_.clear();
  if (!put_in_place(entries)) return false;
  Failure failure;
  if (journal && !run_.remove_file(kJournal, failure))
    return fail(PublicationFailure::kRemove, true, kJournal, failure);
  return true;
}

// The names in FOLDER were checked to be no folder or link, and a rename never follows one.
bool Publication::put_in_place(const std::vector<JournalEntry>& entries) {
  Failure failure;
  for (const JournalEntry& e : entries)
    if (!run_.rename(e.aside, folder_, e.published, failure))
      return fail(PublicationFailure::kWrite, false, e.published, failure);
  if (!folder_.sync(failure)) return fail(PublicationFailure::kWrite, false, "", failure);
  return true;
}

void Publication::abandon() {
  Failure ignored;
  for (const JournalEntry& e : entries_) run_.remove_file(e.aside, ignored);
  entries_.clear();
}

}  // namespace hvn::gather
