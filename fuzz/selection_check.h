// The tally HVNR200 keeps must hold, whatever the posts were: checked after each run,
// a broken rule stops the fuzzer like a crash. The check reads each table once, on its
// plain arrays, so that it costs less than the run it checks.
#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "selection/hvnr200.h"

namespace hvn::fuzz {

using hvnr200::Hvnr200;
using hvnr200::kSelectorCapacity;
using hvnr200::kVerseCapacity;

inline void check_tally(const Hvnr200& p) {
  const auto& w = p.WORK_AREA;
  const std::size_t verses = w.KCNT, selectors = w.SENSYA_CNT;
  if (selectors > kSelectorCapacity || verses > kVerseCapacity) std::abort();
  // The slots in use, from 0: the first SENSYA_CNT in ascending log order, the last ones
  // in descending order.
  const std::size_t first = w.ACC_SORT == "1" ? 0 : kSelectorCapacity - selectors;
  const std::size_t end = first + selectors;

  // Every flag 0 or 1, set only for a verse loaded and a slot in use; T_SUU counts them,
  // and the points of all verses are the selections counted.
  std::uint32_t total = 0;
  for (std::size_t v = 0; v < kVerseCapacity; ++v) {
    const auto& verse = p.SENKU_TABLE.entries[v];
    const auto& flags = verse.T_SENFLG.entries;
    std::uint32_t all = 0, above_one = 0, in_use = 0;
    for (std::uint32_t flag : flags) {
      all += flag;
      above_one |= flag >> 1;
    }
    for (std::size_t s = first; s < end; ++s) in_use += flags[s];
    if (above_one != 0 || all != in_use || (v >= verses && all != 0) || verse.T_SUU != all)
      std::abort();
    total += verse.T_SUU;
  }
  if (total != w.SENKU_CNT) std::abort();

  // A name in every slot in use and in no other; no name twice.
  std::array<std::string_view, kSelectorCapacity> names;
  for (std::size_t s = 0; s < kSelectorCapacity; ++s) {
    const auto& name = p.SENNAME_TABLE.entries[s].T_SENNAME;
    if ((s >= first && s < end) == name.is_spaces()) std::abort();
    names[s] = name.view();
  }
  std::sort(names.begin() + first, names.begin() + end);
  if (std::adjacent_find(names.begin() + first, names.begin() + end) != names.begin() + end)
    std::abort();
}

}  // namespace hvn::fuzz
