// How hvn_gather writes in FOLDER, the one way: each file is written aside in hvn-run/
// under a name no one can foresee and synced, then renamed onto its name in FOLDER.
//
// Several files (the listing, its UTF-8, the check report and its page) are published as
// one set, or not at all. Before anything is renamed, every name is checked to be
// replaceable, and a journal is written and synced that names, for each file, the new file aside and the
// name the earlier file is kept under. Then, file by file, the earlier file is moved
// aside into hvn-run/ and the new one renamed into its place. If a rename fails midway,
// the journal is turned back and the files already replaced are put back, so FOLDER
// holds the earlier set whole; once the set is complete the kept files and the journal
// are removed. A kill or a power failure at any point leaves the journal, from which the
// next start finishes the publication (or its undoing) before anything else.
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
// Files written or kept aside in hvn-run/ begin so, followed by a name no one can foresee.
inline constexpr std::string_view kAsidePrefix = ".aside-";
// What is published together, as one.
inline constexpr std::array<std::string_view, 4> kListingNames = {
    "kekka.txt", "kekka.utf-8.txt", "check.utf-8.txt", "check.html"};

struct JournalEntry {
  std::string published;  // its name in FOLDER
  std::string aside;      // the new file's name in hvn-run/
  std::string kept = {};  // the earlier file's name in hvn-run/ once moved; "" for none
};
// Forward: the new set goes in. Back: the earlier set is being put back.
struct Journal {
  bool back = false;
  std::vector<JournalEntry> entries;
};

std::string journal_text(const Journal& journal);
// The journal a text holds; only entries that name a file of the listing and files of
// hvn-run/ (nothing with a separator): a text that is no journal gives none.
Journal read_journal(std::string_view text);

// Which set FOLDER holds after a publication, or its completion, stopped.
enum class Holds { kEarlier, kNew, kMixed };

// The step a publication failed at, for the caller to say: the file and why.
struct PublicationFailure {
  enum Verb { kRead, kWrite, kRemove, kReplace };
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
  ~Publication() { abandon(); }

  // Finishes the publication, or its undoing, that the journal of hvn-run/ names, if there
  // is one, and removes the journal. `done` gets the names it put in place; `back` says
  // whether they are the earlier files put back. On a failure holds() says what FOLDER
  // holds, and the journal stays for the next start.
  bool complete(std::vector<std::string>& done, bool& back);
  // Writes `source` of hvn-run/ (its UTF-8 when `utf8`: problems() then tells what the
  // conversion met) aside, to be put in place as `published`. On a failure nothing of
  // this file is left aside.
  bool write_aside(std::string_view source, bool utf8, std::string_view published);
  // Puts every file written aside in place: one file by its rename; several as one set
  // (above). On a failure nothing written aside is left, and holds() says what FOLDER
  // holds: kEarlier unless putting the earlier files back failed too.
  bool publish();
  // Removes the files written aside and not yet put in place.
  void abandon();

  const PublicationFailure& failure() const { return failure_; }
  Holds holds() const { return holds_; }
  const text::Problems& problems() const { return problems_; }

 private:
  bool finish(Journal& journal, std::vector<std::string>& done);
  bool undo(Journal& journal, std::vector<std::string>& put_back);
  bool write_journal(const Journal& journal);
  bool fail(PublicationFailure::Verb verb, bool in_run, std::string_view name,
            const system::Failure& failure);

  const system::Folder& run_;
  const system::Folder& folder_;
  std::vector<JournalEntry> entries_;  // written aside, not yet in place
  PublicationFailure failure_;
  Holds holds_ = Holds::kEarlier;
  text::Problems problems_{0};
};

}  // namespace hvn::gather
