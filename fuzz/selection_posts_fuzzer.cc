// Any text as the selection posts ../senku.log, through the whole run of HVNR200 in
// both log orders, on a small fixed verse list; the tally's rules are checked after.
#include "fuzz/fuzz_driver.h"
#include "fuzz/selection_check.h"
#include "fuzz/verse_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hvn::fuzz::make_gathering_folder();
  hvn::fuzz::put("../data/kaiku.dat", hvn::fuzz::small_verse_file());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hvn::fuzz::put("../senku.log", hvn::fuzz::bytes_of_input(data, size));
  for (const char* order : {"1", "2"}) {
    auto& program = hvn::fuzz::fresh_program<hvn::hvnr200::Hvnr200>();
    program.WORK_AREA.ACC_SORT = order;  // answered before the prompt is shown
    hvn::fuzz::run_to_end(program);
    hvn::fuzz::check_tally(program);
  }
  return 0;
}
