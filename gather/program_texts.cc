// Compiled as the programs are, with their Shift-JIS literals (-fexec-charset=CP932).
#include "gather/program_texts.h"

#include <cstring>

#include "result/hvnr300.h"
#include "selection/hvnr200.h"

namespace hvn::gather {

const std::string_view kLogOrderPrompt = hvnr200::kLogOrderPrompt;
const std::string_view kKaisuuPrompt = hvnr300::kKaisuuPrompt;

TallyCount count_tally(std::string_view senku_dat) {
  TallyCount count;
  hvnr200::OutRec record;
  // Walks the bytes record by record; a tail shorter than one record is left uncounted.
  for (; senku_dat.size() >= sizeof record; senku_dat.remove_prefix(sizeof record)) {
    std::memcpy(&record, senku_dat.data(), sizeof record);
    ++count.verses;
    // A verse whose O_SUU field is not numeric still counts as a verse but adds no points.
    if (record.O_SUU.is_numeric()) count.points += record.O_SUU.value();
  }
  return count;
}

}  // namespace hvn::gather
