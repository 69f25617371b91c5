// Any text as the selection posts, through the check report in both log orders, on a
// small fixed verse list: the report must come whole (the analysis never stops on these
// files), render, and hold the tally: each counted selection's verses add up to the
// points of the verses and to the selections counted.
#include <cstdlib>

#include "check/hvn_check.h"
#include "fuzz/fuzz_driver.h"
#include "fuzz/verse_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hvn::fuzz::enter_gathering_folder();
  hvn::fuzz::put("../data/kaiku.dat", hvn::fuzz::small_verse_file());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using hvn::check::Item;
  using hvn::check::Selection;
  hvn::fuzz::put("../senku.log", hvn::fuzz::bytes_of_input(data, size));
  for (char order : {'1', '2'}) {
    hvn::check::Report report;
    hvn::check::check_posts(order, report);
    // Only a 101st selector stops the analysis of these posts.
    if (!report.stopped.empty()) {
      if (report.stopped.front().kind != hvn::Stop::kOverflow) std::abort();
      continue;
    }
    std::vector<std::size_t> points(report.points.size());
    std::size_t counted_selectors = 0;
    for (const hvn::check::Post& post : report.posts)
      for (const Selection& selection : post.selections) {
        if (selection.fate != Selection::kCounted) continue;
        ++counted_selectors;
        for (const Item& item : selection.items)
          if (item.kind == Item::kChosen) ++points.at(item.value - 1);
      }
    std::size_t total = 0;
    for (std::size_t v = 0; v < points.size(); ++v) {
      if (points[v] != report.points[v]) std::abort();
      total += points[v];
    }
    if (total != report.selections || counted_selectors != report.selectors) std::abort();
    if (hvn::check::render(report).size() < 3) std::abort();
  }
  return 0;
}
