// Any text as the verse list ../kaiku.log, through the whole run of HVNR100.
#include "fuzz/fuzz_driver.h"
#include "verselist/hvnr100.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hvn::fuzz::make_gathering_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hvn::fuzz::put("../kaiku.log", hvn::fuzz::bytes_of_input(data, size));
  hvn::fuzz::run_to_end(hvn::fuzz::fresh_program<hvn::hvnr100::Hvnr100>());
  return 0;
}
