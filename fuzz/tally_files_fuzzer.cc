// Any bytes as the tally files, through the whole run of HVNR300: the first bytes, as
// many as its record holds, are ../data/sensya.dat (all of the input when it is
// shorter), the rest ../data/senku.dat.
#include <algorithm>

#include "fuzz/fuzz_driver.h"
#include "result/hvnr300.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hvn::fuzz::make_gathering_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = hvn::fuzz::bytes_of_input(data, size);
  std::size_t name_bytes = std::min(sizeof(hvn::hvnr300::NamRec), size);
  hvn::fuzz::put("../data/sensya.dat", input.substr(0, name_bytes));
  hvn::fuzz::put("../data/senku.dat", input.substr(name_bytes));
  auto& program = hvn::fuzz::fresh_program<hvn::hvnr300::Hvnr300>();
  program.WORK_AREA.W_KAISUU = 12;  // answered before the prompt is shown
  hvn::fuzz::run_to_end(program);
  return 0;
}
