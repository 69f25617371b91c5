// The tally HVNR200 keeps must hold, whatever the posts were: checked after each run,
// a broken rule stops the fuzzer like a crash.
#pragma once

#include <cstdlib>

#include "selection/hvnr200.h"

namespace hvn::fuzz {

using hvnr200::Hvnr200;
using hvnr200::kSelectorCapacity;
using hvnr200::kVerseCapacity;

inline void check_tally(const Hvnr200& p) {
  const auto& w = p.WORK_AREA;
  bool ascending = w.ACC_SORT == "1";
  auto in_use = [&](std::size_t slot) {
    return ascending ? slot <= w.SENSYA_CNT : slot > kSelectorCapacity - w.SENSYA_CNT;
  };
  if (w.SENSYA_CNT > kSelectorCapacity || w.KCNT > kVerseCapacity) std::abort();
  std::uint32_t total = 0;
  for (std::size_t v = 1; v <= kVerseCapacity; ++v) {
    const auto& verse = p.SENKU_TABLE[v];
    std::uint32_t flags = 0;
    for (std::size_t s = 1; s <= kSelectorCapacity; ++s) {
      if (verse.T_SENFLG[s] > 1 || (verse.T_SENFLG[s] == 1 && (!in_use(s) || v > w.KCNT)))
        std::abort();
      flags += verse.T_SENFLG[s];
    }
    if (verse.T_SUU != flags || verse.T_SUU > w.SENSYA_CNT) std::abort();
    total += verse.T_SUU;
  }
  if (total != w.SENKU_CNT) std::abort();
  for (std::size_t s = 1; s <= kSelectorCapacity; ++s) {
    const auto& name = p.SENNAME_TABLE[s].T_SENNAME;
    if (in_use(s) == name.is_spaces()) std::abort();
    for (std::size_t t = s + 1; t <= kSelectorCapacity; ++t)
      if (in_use(s) && name == p.SENNAME_TABLE[t].T_SENNAME.view()) std::abort();
  }
}

}  // namespace hvn::fuzz
