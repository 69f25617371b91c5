// Any bytes as the verse file ../data/kaiku.dat, through the whole run of HVNR200 on a
// small fixed set of selection posts; the tally's rules are checked after.
#include "fuzz/fuzz_driver.h"
#include "fuzz/selection_check.h"

namespace {

constexpr std::string_view kPosts =
    "00001/00001 ある人\n"
    "甲選\n春の風\nABC\n夏 の 雨\n以上\n"
    "00002/00002 別の人\n"
    "乙選\nABC\n秋の月\n\n"
    "00003/00003 また別の人\n"
    "甲選句\n冬の雪\nABC\nABC\n春の風\n夏の雨\n秋の月\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hvn::fuzz::make_gathering_folder();
  hvn::fuzz::put("../senku.log", kPosts);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hvn::fuzz::put("../data/kaiku.dat", hvn::fuzz::bytes_of_input(data, size));
  auto& program = hvn::fuzz::fresh_program<hvn::hvnr200::Hvnr200>();
  program.WORK_AREA.ACC_SORT = "1";  // answered before the prompt is shown
  hvn::fuzz::run_to_end(program);
  hvn::fuzz::check_tally(program);
  return 0;
}
