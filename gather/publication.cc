#include "gather/publication.h"

#include <algorithm>

namespace hvn::gather {

namespace {
constexpr std::string_view kHeading = "hvn_gather publication\n";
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

}  // namespace hvn::gather
