// The small verse list the selection-post targets match posts against.
#pragma once

#include <string>

#include "selection/hvnr200.h"

namespace hvn::fuzz {

// Comparison texts the posts can name; the last one twice, as a verse list may have it.
inline std::string small_verse_file() {
  const char* const kVerses[] = {"春の風", "夏の雨", "秋の月", "冬の雪", "ABC", "A", "ABC"};
  std::string records;
  for (const char* text : kVerses) {
    hvnr200::KaiRec rec;
    rec.KAI_TEXT_ORG = text;
    rec.KAI_TEXT_CMP = text;
    rec.KAI_LNG = std::string_view(text).size();
    records.append(text_of(rec));
  }
  return records;
}

}  // namespace hvn::fuzz
