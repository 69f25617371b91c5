// Any text as the posts as written, converted into the programs' copies as hvn_gather
// converts them, through the check report into its page in both log orders: whatever the
// posts hold, the page holds only its own elements and attributes (check/tests/
// page_markup.h), every line of senku.log has its place, and the bars hold the tally.
#include <cstdlib>
#include <string>

#include "check/hvn_check.h"
#include "check/page.h"
#include "check/tests/page_markup.h"
#include "fuzz/fuzz_driver.h"
#include "fuzz/verse_file.h"
#include "text/conversion.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hvn::fuzz::make_gathering_folder();
  hvn::fuzz::put("../data/kaiku.dat", hvn::fuzz::small_verse_file());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view posts = hvn::fuzz::bytes_of_input(data, size);
  std::string copy;
  hvn::text::to_shift_jis(posts, copy);
  hvn::fuzz::put("../senku.log", copy);
  hvn::fuzz::put("../kaiku.log", copy);
  for (char order : {'1', '2'}) {
    hvn::check::Report report;
    hvn::check::check_posts(hvn::fuzz::working_folder(), order, report);
    if (!report.stopped.empty()) continue;  // a 101st selector: no report, no page
    hvn::check::PageInput input;
    input.number = 999;
    std::string page = hvn::check::render_page(report, input, posts, posts);
    std::string fault = hvn::check::page_markup_fault(page);
    if (!fault.empty()) {
      std::fprintf(stderr, "check_page: %s\n", fault.c_str());
      std::abort();
    }
    for (std::size_t line = 1; line <= report.lines; ++line)
      if (page.find("id=\"s" + std::to_string(line) + "\"") == std::string::npos) std::abort();
    for (std::size_t v = 1; v <= report.points.size(); ++v) {
      std::string bar = "<li id=\"v" + std::to_string(v) + "\">";
      std::size_t at = page.find(bar);
      std::string points = "<b>" + std::to_string(report.points[v - 1]) + "</b></li>";
      if (at == std::string::npos || page.find(points, at) != page.find("<b>", at)) std::abort();
    }
  }
  return 0;
}
