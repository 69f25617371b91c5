// Compiled as the programs are, with their Shift-JIS literals (-fexec-charset=CP932).
#include "gather/program_texts.h"

#include "result/hvnr300.h"
#include "selection/hvnr200.h"

namespace hvn::gather {

const std::string_view kLogOrderPrompt = hvnr200::kLogOrderPrompt;
const std::string_view kKaisuuPrompt = hvnr300::kKaisuuPrompt;

}  // namespace hvn::gather
