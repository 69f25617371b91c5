// How hvn_gather writes in FOLDER, the one way: each file is put aside in hvn-run/ under a
// name no one can foresee (written there and synced, or, for a file published as it is,
// renamed there), then renamed onto its name in FOLDER.
//
// Several files (the listing, its UTF-8, the check report and its page) are published as
// one set, or not at all. Before anything is renamed, every name is checked to be
// replaceable, and a journal is written and synced that names, for each file, the new file
// aside and the name the earlier file is kept under. Then, file by file, the earlier file is
// moved aside into hvn-run/ and the new one renamed into its place. If a step fails midway,
// the journal is turned back and the files already replaced are put back, so FOLDER holds
// the earlier set whole. Which set FOLDER holds is said only as it was seen: each published
// name looked at after the renames, and found to be the file put there. A kill or a power
// failure at any point leaves the journal, from which the next start finishes the
// publication (or its undoing) before anything else; nothing aside goes while a journal
// names it, and an earlier file goes only once the new set is whole and seen so.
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
// The journal a text holds: its heading, then one or more entries, each naming a file of
// the listing once and files of hvn-run/ (nothing with a separator). False for any other
// text, which no run wrote: a journal that cannot be read is never passed over.
bool read_journal(std::string_view text, Journal& journal);

// Which set FOLDER holds after a publication, or its completion, stopped, as seen.
// kUnknown: it could not be seen.
enum class Holds { kEarlier, kNew, kMixed, kUnknown };
// What the next start does first, by the journal left in hvn-run/: nothing (none is left),
// finish the publication, or undo it. kUnknown: whether one is left could not be seen.
enum class Next { kNothing, kFinish, kUndo, kUnknown };

// The step a publication failed at, for the caller to say: the file and why.
struct PublicationFailure {
  enum Verb { kRead, kWrite, kRemove, kReplace, kCheck };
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
  // Puts `source` of hvn-run/ aside, to be put in place as `published`: in UTF-8 when `utf8`
  // (written aside now; problems() then tells what the conversion met), else as it is
  // (renamed aside by publish(), so the disk holds it once; `source` is read no more after).
  // On a failure nothing of this file is left aside.
  bool write_aside(std::string_view source, bool utf8, std::string_view published);
  // Puts every file written aside in place: one file by its rename; several as one set
  // (above). On a failure holds() says what FOLDER holds, and next() what the next start
  // does first; nothing is left aside but what a journal left for it names.
  bool publish();
  // Removes the files written aside and not yet put in place; a file put aside as it is
  // goes back to its name.
  void abandon();

  const PublicationFailure& failure() const { return failure_; }
  Holds holds() const { return holds_; }
  Next next() const { return next_; }
  const text::Problems& problems() const { return problems_; }

 private:
  // An entry's two files, as this process has seen them (system::Found::identity), each
  // looked at in hvn-run/, where no one else writes, before it was moved: "" until then.
  struct Seen {
    std::string new_file, earlier_file;
  };
  // A file put aside, or to be: `source` is the file of hvn-run/ that publish() renames to
  // `entry.aside` ("" for a file written aside), `moved` once it has.
  struct Aside {
    JournalEntry entry;
    std::string source = {};
    bool moved = false;
  };
  enum class Holding { kNew, kEarlier, kNeither };

  bool move_aside();
  bool finish(Journal& journal, std::vector<std::string>& done);
  bool undo(Journal& journal, std::vector<std::string>& put_back);
  bool turn_back(Journal& journal, std::vector<std::string>& done);
  bool write_journal(const Journal& journal);
  bool settle(const Journal& journal, Holds whole);
  Holds observe(const Journal& journal, system::Failure& failure, std::string& name);
  bool holding(std::size_t i, const JournalEntry& e, bool back, Holding& h,
               system::Failure& failure);
  void remove_leftovers(const Journal& journal);
  bool fail(PublicationFailure::Verb verb, bool in_run, std::string_view name,
            const system::Failure& failure);
  bool fail(PublicationFailure::Verb verb, bool in_run, std::string_view name, system::Why why);

  const system::Folder& run_;
  const system::Folder& folder_;
  std::vector<Aside> asides_;  // put aside, or to be, and not yet named by a journal
  std::vector<Seen> seen_;     // for each entry of the journal under way
  PublicationFailure failure_;
  Holds holds_ = Holds::kEarlier;
  Next next_ = Next::kNothing;
  text::Problems problems_{0};
};

}  // namespace hvn::gather
