// One small gathering through the whole system, as the organiser runs it: HVNR100 on the
// verse list, HVNR200 on the selection posts (oldest first), HVNR300 for gathering 7.
// The three programs agree on the data files only if the final listing comes out right.
// The three program headers also meet here, in one translation unit: each program's
// blocks live in a namespace of its own, so one link can hold all three.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "common/tests/run_folder.h"
#include "result/hvnr300.h"
#include "result/tests/tally.h"
#include "selection/hvnr200.h"
#include "verselist/hvnr100.h"

namespace hvn::test {
namespace {

using hvnr300::Hvnr300Run;
using hvnr300::kLogEnd;
using hvnr300::kLogStart;
using hvnr300::kNormalEnd;
using hvnr300::kPrompt;
using hvnr300::kStart;

// Each file's writer and reader declare its record under their own names: of one size,
// and each field where the other has it (its width is then the distance to the next).
static_assert(sizeof(hvnr100::OtRec) == sizeof(hvnr200::KaiRec));
static_assert(offsetof(hvnr100::OtRec, O_TEXT_ORG) == offsetof(hvnr200::KaiRec, KAI_TEXT_ORG));
static_assert(offsetof(hvnr100::OtRec, O_TEXT_CMP) == offsetof(hvnr200::KaiRec, KAI_TEXT_CMP));
static_assert(offsetof(hvnr100::OtRec, O_LNG) == offsetof(hvnr200::KaiRec, KAI_LNG));
static_assert(sizeof(hvnr200::OutRec) == sizeof(hvnr300::SenRec));
static_assert(offsetof(hvnr200::OutRec, O_SENFLG) == offsetof(hvnr300::SenRec, O_SENFLG));
static_assert(offsetof(hvnr200::OutRec, O_MAXFLG) == offsetof(hvnr300::SenRec, O_MAXFLG));
static_assert(offsetof(hvnr200::OutRec, O_KAI_ORG) == offsetof(hvnr300::SenRec, O_KAI_ORG));
static_assert(offsetof(hvnr200::OutRec, O_LNG) == offsetof(hvnr300::SenRec, O_LNG));
static_assert(sizeof(hvnr200::NamRec) == sizeof(hvnr300::NamRec));
static_assert(offsetof(hvnr200::NamRec, NAM_TABLE) == offsetof(hvnr300::NamRec, NAM_TABLE));
static_assert(sizeof(hvnr200::NamEntry) == sizeof(hvnr300::NamTable));
static_assert(hvnr100::kVerseCapacity == 999 && hvnr200::kVerseCapacity == 300 &&
              hvnr300::kVerseCapacity == 300);

TEST(Hvnr300Pipeline, SmallGatheringFromVerseListToListing) {
  RunFolder folder;
  folder.put("../kaiku.log", fixture("kaiku.log"));
  folder.put("../senku.log", fixture("senku.log"));

  RunResult verse_list = folder.program("HVNR100", "\n");
  ASSERT_EQ(verse_list.status, 0) << verse_list.console;
  RunResult selection = folder.program("HVNR200", "1\n\n");
  ASSERT_EQ(selection.status, 0) << selection.console;
  Hvnr300Run result = hvnr300::run_hvnr300(folder, "7\n\n");

  EXPECT_EQ(result.run.status, 0);
  EXPECT_EQ(result.run.console, kStart + kPrompt + hvnr300::totals("  3", "  9", "  3", " 15") + kNormalEnd);
  EXPECT_EQ(result.log, kLogStart + kLogEnd);
  EXPECT_EQ(result.listing, fixture("kekka.txt")) << hex(result.listing);
}

}  // namespace
}  // namespace hvn::test
