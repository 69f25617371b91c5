// The journal of a publication: the files written aside in hvn-run/ and the names they
// take in FOLDER. It is written whole, and synced, before the first rename, so that the
// next start completes a publication that a kill or a power failure cut short: the four
// published files then always come from one run.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace hvn::gather
