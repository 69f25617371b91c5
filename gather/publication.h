// How hvn_gather writes in FOLDER, the one way: each file is written aside in hvn-run/
// under a name no one can foresee and synced, then renamed onto its name in FOLDER, which
// replaces the earlier file at once. Several files (the listing, its UTF-8, the check
// report and its page) are published as one: before the first rename a journal naming every aside
// file is written and synced, and it is removed after the last, so that the next start
// completes a publication that a kill or a power failure cut short. The files published
// together then always come from one run.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "gather/system.h"
#include "text/conversion.h"

namespace hvn::gather {

// The journal's name in hvn-run/.
inline constexpr std::string_view kJournal = "publication";
// Files written aside in hvn-run/ begin so, followed by a name no one can foresee.
inline constexpr std::string_view kAsidePrefix = ".aside-";
// What is published together, as one.
inline constexpr std::array<std::string_view, 4> kListingNames = {
    "kekka.txt", "kekka.utf-8.txt", "check.utf-8.txt", "check.html"};

struct JournalEntry {
  std::string published;  // its name in FOLDER
  std::string aside;      // its name in hvn-run/
};

std::string journal_text(const std::vector<JournalEntry>& entries);
// The entries of a journal, in order; only those that name a file of the listing and an
// aside file of hvn-run/ (nothing with a separator): a text that is no journal gives none.
std::vector<JournalEntry> read_journal(std::string_view text);

// The step a publication failed at, for the caller to say: the file and why.
struct PublicationFailure {
  enum Verb { kRead, kWrite, kRemove };
  Verb verb = kWrite;
  bool in_run = false;  // `name` is in hvn-run/, else in FOLDER ("" for FOLDER itself)
  std::string name;
  system::Failure failure;
};

class Publication {
 public:
  // Publishes files of `run` (hvn-run/) in `folder`; both stay open while it lives.
  Publication(const system::Folder& run, const system::Folder& folder)
      : run_(run), folder_(folder) {}
  Publication(const Publication&) = delete;
  Publication& operator=(const Publication&) = delete;

  // Completes the publication that the journal of hvn-run/ names, if there is one, and
  // removes the journal. `completed` gets the names put in place: none when there was no
  // journal, or nothing of it left to do.
  bool complete(std::vector<std::string>& completed);
  // Writes `source` of hvn-run/ (its UTF-8 when `utf8`: problems() then tells what the
  // conversion met) aside, to be put in place as `published`. On a failure nothing of
  // this file is left aside.
  bool write_aside(std::string_view source, bool utf8, std::string_view published);
  // Puts every file written aside in place; several as one, through the journal.
  bool publish();
  // Removes the files written aside and not yet put in place.
  void abandon();

  const PublicationFailure& failure() const { return failure_; }
  const text::Problems& problems() const { return problems_; }

 private:
  bool put_in_place(const std::vector<JournalEntry>& entries);
  bool write_journal();
  bool fail(PublicationFailure::Verb verb, bool in_run, std::string_view name,
            const system::Failure& failure);

  const system::Folder& run_;
  const system::Folder& folder_;
  std::vector<JournalEntry> entries_;  // written aside, not yet in place
  PublicationFailure failure_;
  text::Problems problems_{0};
};

}  // namespace hvn::gather
