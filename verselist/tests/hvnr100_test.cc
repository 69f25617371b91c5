// HVNR100: the verse record built in-process, and the real program run end to end in a
// gathering folder: console, ../data/kaiku.dat and ../runlog.txt compared byte for byte
// (the run log without its time stamps).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/tests/run_folder.h"
#include "verselist/hvnr100.h"
#include "verselist/tests/texts.h"

namespace hvn::hvnr100 {
namespace {

using test::fixture;
using test::log_without_stamps;
using test::padded;
using test::record_at;
using test::RunFolder;
using test::RunResult;
using test::stamped;


std::string without_trailing_spaces(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// One verse record, built from its parts as the verse file must hold them; O_LNG as given.
std::string record(int seq, std::string_view org, std::string_view cmp, std::string_view lng) {
  OtRec rec;
  rec.O_SEQ = static_cast<std::uint64_t>(seq);
  rec.O_TEXT_ORG = org;
  rec.O_TEXT_CMP = cmp;
  assign_text(rec.O_LNG.bytes, lng);
  return std::string(text_of(rec));
}
constexpr std::size_t kRecord = sizeof(OtRec);

// The totals line: the counts zero-suppressed in three positions.
std::string totals(int verses) {
  char seq[16], ninzu[16];
  std::snprintf(seq, sizeof seq, "%3d", verses);
  std::snprintf(ninzu, sizeof ninzu, "%3d", verses / 3);
  return "　※　開句数" + std::string(seq) + "句　出句者数" + ninzu + "名　※";
}

// The console of a normal end with `verses` verses.
std::string normal_console(int verses) {
  return kStartMsg + "\n" + totals(verses) + "\n" + (verses % 3 ? kMsg01 + "\n" : "") +
         kEndMsg + "\n" + kPrompt;
}

std::string repeat(std::string_view s, int n) {
  std::string out;
  while (n-- > 0) out += s;
  return out;
}

// ---------------------------------------------------------------------------------------
// The verse record: normalisation, comparison text and length.

struct VerseCase {
  const char* name;
  std::string line, org, cmp;
  const char* lng;
};

const std::string kLong = "ひさかたの光のどけき春の日にしづ心なく花の散るらむ　紀友則　古今和歌集";
const std::string kStraddle = "A" + repeat("雪", 28);  // the 28th 雪 takes bytes 56 and 57

const VerseCase kVerseCases[] = {
    // The worked table.
    {"full-width spaces go", "夏草や　風の行方の　白き雲", "夏草や　風の行方の　白き雲",
     "夏草や風の行方の白き雲", "26"},
    {"trailing full-width space", "夏草や　風の行方の　白き雲　", "夏草や　風の行方の　白き雲　",
     "夏草や風の行方の白き雲", "26"},
    {"leading spaces count", "  夏草や　風の行方の　白き雲", "  夏草や　風の行方の　白き雲",
     "夏草や風の行方の白き雲", "28"},
    {"ASCII digits", "12 34", "12 34", "1234", "05"},
    // Every byte offset is scanned: 81 81 40 ("＝" then "@") becomes 81 20 20.
    {"pair at the trail byte", "\x81\x81\x40", "\x81\x81\x40", "\x81", "01"},
    {"pairs at odd and even offsets", "A\x81\x40\x81\x81\x40", "A\x81\x40\x81\x81\x40",
     "A\x81", "04"},
    // A 70-byte line: 56 bytes kept, the length counts on; the space in the first 56
    // bytes makes no room for byte 57 onwards.
    {"70-byte line", kLong, kLong.substr(0, 56),
     "ひさかたの光のどけき春の日にしづ心なく花の散るらむ紀友", "70"},
    {"first 56 bytes all spaces", std::string(56, ' ') + "遠き雲", "", "", "62"},
    {"character across bytes 56 and 57", kStraddle, kStraddle.substr(0, 56),
     kStraddle.substr(0, 56), "57"},
    {"full-width space across bytes 56 and 57", "A" + repeat("雪", 27) + "　雲",
     "A" + repeat("雪", 27) + "\x81", "A" + repeat("雪", 27), "59"},
};

TEST(Hvnr100VerseStep, BuildsTheVerseRecord) {
  for (const VerseCase& c : kVerseCases) {
    SCOPED_TRACE(c.name);
    Hvnr100 p;
    p.WORK_AREA.W_SEQ = 41;
    p.IN_REC = c.line;
    p.normalise_wi_rec();
    ASSERT_FALSE(p.WI_REC.is_spaces());
    p.build_ot_rec();
    EXPECT_EQ(text_of(p.OT_REC), record(42, c.org, c.cmp, c.lng));
    EXPECT_EQ(p.WORK_AREA.W_SEQ, 42u);
  }
}

// The same lines through the real program: the records in file order, and each verse's
// comparison text in the run log.
TEST(Hvnr100Run, WritesTheVerseRecordsAndLogsTheirComparisonTexts) {
  std::string list = "-----\n";
  std::string dat, log = kLoggedStart;
  int seq = 0;
  for (const VerseCase& c : kVerseCases) {
    list += c.line + "\n";
    dat += record(++seq, c.org, c.cmp, c.lng);
    log += without_trailing_spaces("HVNR100 " + c.cmp) + "\n";
  }
  list += "-----\n";
  RunFolder run;
  run.put("../kaiku.log", list);
  RunResult r = run.program("HVNR100", "\n");
  EXPECT_EQ(r.console, normal_console(seq));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(run.get("../data/kaiku.dat"), dat);
  EXPECT_EQ(log_without_stamps(run.get("../runlog.txt")),
            log + "HVNR100 " + totals(seq) + "\nHVNR100 " + kMsg01 + "\nHVNR100 " + kEndMsg +
                "\n\n");
}

// ---------------------------------------------------------------------------------------
// Whole verse lists as the organiser copies them from the board (CR LF line ends).

TEST(Hvnr100Run, ThreeVersesAmongHeadingBlankLinesAndRemark) {
  RunFolder run;
  run.put("../kaiku.log", fixture("kaiku_three.log"));
  run.put("../data/kaiku.dat", "an earlier run's verse file, longer than three records" +
                                   std::string(400, '.'));
  RunResult r = run.program("HVNR100", "\n");

  EXPECT_EQ(r.console, kStartMsg + "\n" + "　※　開句数  3句　出句者数  1名　※\n" + kEndMsg +
                           "\n" + kPrompt);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(run.get("../data/kaiku.dat"),
            record(1, "古池や　蛙飛び込む　水の音", "古池や蛙飛び込む水の音", "26") +
                record(2, "夏草や兵どもが夢の跡", "夏草や兵どもが夢の跡", "20") +
                record(3, "閑さや　岩にしみ入る　蝉の声", "閑さや岩にしみ入る蝉の声", "28"));

  // Seven lines: start, three verses, totals, end, each stamped; then the empty line.
  std::string log = run.get("../runlog.txt");
  EXPECT_EQ(log_without_stamps(log),
            kLoggedStart +
                "HVNR100 古池や蛙飛び込む水の音\n"
                "HVNR100 夏草や兵どもが夢の跡\n"
                "HVNR100 閑さや岩にしみ入る蝉の声\n"
                "HVNR100 　※　開句数  3句　出句者数  1名　※\n"
                "HVNR100 " + kEndMsg + "\n"
                "\n");
  std::size_t at = 0;
  for (int line = 1; line <= 6; ++line) {
    EXPECT_TRUE(stamped(log.substr(at))) << "line " << line;
    EXPECT_EQ(log.substr(at + 12, 8), "HVNR100 ") << "line " << line;
    at = log.find('\n', at) + 1;
  }
  EXPECT_EQ(log.substr(at), "\n");
}

TEST(Hvnr100Run, FortyFourVersesDrawTheWarning) {
  RunFolder run;
  run.put("../kaiku.log", fixture("kaiku_44.log"));
  RunResult r = run.program("HVNR100", "\n");

  EXPECT_EQ(r.console, kStartMsg + "\n" + "　※　開句数 44句　出句者数 14名　※\n" + kMsg01 +
                           "\n" + kEndMsg + "\n" + kPrompt);
  EXPECT_EQ(r.status, 0);

  std::string dat = run.get("../data/kaiku.dat");
  ASSERT_EQ(dat.size(), 44 * kRecord);
  std::string verse_lines;
  for (int i = 0; i < 44; ++i) {
    OtRec rec = record_at<OtRec>(dat, static_cast<std::size_t>(i));
    char seq[16];
    std::snprintf(seq, sizeof seq, "%03d", i + 1);
    EXPECT_EQ(std::string_view(rec.O_SEQ), seq);
    verse_lines += without_trailing_spaces("HVNR100 " + std::string(rec.O_TEXT_CMP.view())) + "\n";
  }
  EXPECT_EQ(dat.substr(0, kRecord),
            record(1, "古池や　蛙飛び込む　水の音", "古池や蛙飛び込む水の音", "26"));
  EXPECT_EQ(dat.substr(43 * kRecord), record(44, "とどまればあたりにふゆる蜻蛉かな",
                                             "とどまればあたりにふゆる蜻蛉かな", "32"));
  EXPECT_EQ(log_without_stamps(run.get("../runlog.txt")),
            kLoggedStart + verse_lines + "HVNR100 　※　開句数 44句　出句者数 14名　※\n" +
                "HVNR100 " + kMsg01 + "\nHVNR100 " + kEndMsg + "\n\n");
}

// ---------------------------------------------------------------------------------------
// The grammar of the verse list: which lines become verses.

TEST(Hvnr100Run, TakesTheLinesBetweenTheFirstTwoDashedLines) {
  struct Case {
    const char* name;
    std::string list;
    std::vector<std::string> verses;  // as read, in file order
  };
  const std::string thirty(30, '-');
  const Case kCases[] = {
      {"thirty hyphens", "見出し\n" + thirty + "\n夏草や\n" + thirty + "\n", {"夏草や"}},
      {"text after the hyphens", "-----ここから\n夏草や\n-----ここまで\n古池や\n", {"夏草や"}},
      {"four hyphens are a verse", "-----\n----\n-----\n", {"----"}},
      {"space before the hyphens", "-----\n -----\n　-----\n-----\n", {" -----", "　-----"}},
      {"nothing after the second, a third included", "-----\nA\n-----\nB\n-----\nC\n-----\n",
       {"A"}},
      {"input ends before the second", "-----\nA\n\nB", {"A", "B"}},
      {"no dashed line", "A\nB\nC\n", {}},
      {"only blank lines between", "-----\n\n　　\n  　 \n-----\n", {}},
      {"empty verse list", "", {}},
      {"the same verse twice", "-----\n夏草や\n夏草や\n-----\n", {"夏草や", "夏草や"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RunFolder run;
    run.put("../kaiku.log", c.list);
    RunResult r = run.program("HVNR100", "\n");
    int n = static_cast<int>(c.verses.size());
    EXPECT_EQ(r.console, normal_console(n));
    EXPECT_EQ(r.status, 0);
    std::string dat = run.get("../data/kaiku.dat");
    ASSERT_EQ(dat.size(), c.verses.size() * kRecord);
    for (int i = 0; i < n; ++i) {
      OtRec rec = record_at<OtRec>(dat, static_cast<std::size_t>(i));
      EXPECT_EQ(std::string_view(rec.O_SEQ), std::string_view(Digits<3>(i + 1)));
      EXPECT_EQ(rec.O_TEXT_ORG, c.verses[i]);
    }
  }
}

// A verse list whose writer keeps it open after the second dashed line: one more read
// would wait for ever (until the harness kills the program at its time limit), where a
// regular file would just end.
TEST(Hvnr100Run, NeverReadsPastTheSecondDashedLine) {
  RunFolder run;
  std::string fifo = run.path("../kaiku.log");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  pid_t writer = fork();
  if (writer == 0) {
    if (std::FILE* f = std::fopen(fifo.c_str(), "wb")) {
      std::fputs("見出し\n-----\n夏草や\n-----\n", f);
      std::fflush(f);
      pause();
    }
    _exit(0);
  }
  RunResult r = run.program("HVNR100", "\n");
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  EXPECT_EQ(r.console, normal_console(1));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(run.get("../data/kaiku.dat"), record(1, "夏草や", "夏草や", "06"));
}

// ---------------------------------------------------------------------------------------
// O_SEQ has three digits: 999 verses end normally, a 1000th ends abnormally.

std::string many_verses(int n) {
  std::string list = "-----\n";
  for (int i = 1; i <= n; ++i) list += "句" + std::to_string(i) + "\n\n";
  return list + "-----\n";
}

TEST(Hvnr100Run, NineHundredNinetyNineVersesFit) {
  RunFolder run;
  run.put("../kaiku.log", many_verses(999));
  RunResult r = run.program("HVNR100", "\n");
  EXPECT_EQ(r.console,
            kStartMsg + "\n　※　開句数999句　出句者数333名　※\n" + kEndMsg + "\n" + kPrompt);
  EXPECT_EQ(r.status, 0);
  std::string dat = run.get("../data/kaiku.dat");
  ASSERT_EQ(dat.size(), 999 * kRecord);
  EXPECT_EQ(dat.substr(998 * kRecord), record(999, "句999", "句999", "05"));
}

TEST(Hvnr100Run, AThousandthVerseEndsAbnormally) {
  RunFolder run;
  run.put("../kaiku.log", many_verses(1000));
  RunResult r = run.program("HVNR100", "\n");
  const std::string message = "★開句数が９９９を超えました★";
  EXPECT_EQ(r.console, kStartMsg + "\n" + message + "\n" + kAbendMsg + "\n" + kPrompt);
  EXPECT_EQ(r.status, 1);
  std::string dat = run.get("../data/kaiku.dat");
  ASSERT_EQ(dat.size(), 999 * kRecord);  // what was written stays; nothing wraps to 000
  EXPECT_EQ(dat.substr(998 * kRecord, 3), "999");
  std::string log = log_without_stamps(run.get("../runlog.txt"));
  EXPECT_EQ(log.substr(log.rfind("HVNR100 句999\n")), "HVNR100 句999\nHVNR100 " + message + "\n");
}

// ---------------------------------------------------------------------------------------
// Failures: each shows one report line, then the abnormal end with the lower-case-k
// prompt; exit status 1.

TEST(Hvnr100Run, FileFailuresEndAbnormally) {
  struct Case {
    const char* name;
    std::function<void(const RunFolder&)> setup;
    std::string report;    // the report line without its two-character status
    bool status_follows;   // the status follows `report` at once, ending the line
    std::string log;       // without stamps
    std::string dat;       // ../data/kaiku.dat afterwards
  };
  const std::string verses = "-----\n古池や\n夏草や\n-----\n";
  const Case kCases[] = {
      {"verse list missing", [](const RunFolder&) {}, kInFileOpenError, true, kLoggedStart,
       "old"},
      {"data folder missing", [&](const RunFolder& run) {
         run.put("../kaiku.log", verses);
         run.remove("../data");
       }, kOtFileOpenError, true, kLoggedStart, ""},
      {"verse list is a folder", [](const RunFolder& run) { run.make_dir("../kaiku.log"); },
       kInFileOpenError, true, kLoggedStart, "old"},
      // Opens, but every read fails (nothing is mapped at offset 0 of a process's memory).
      {"verse list unreadable", [](const RunFolder& run) {
         run.link("../kaiku.log", "/proc/self/mem");
       }, "../kaiku.log", false, kLoggedStart, ""},
      {"verse file on a full disk", [&](const RunFolder& run) {
         run.put("../kaiku.log", verses);
         run.link("../data/kaiku.dat", "/dev/full");
       }, kOtFileWriteError, true, kLoggedStart + "HVNR100 古池や\n", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RunFolder run;
    run.put("../data/kaiku.dat", "old");
    c.setup(run);
    RunResult r = run.program("HVNR100", "\n");
    EXPECT_EQ(r.status, 1);
    const std::string head = kStartMsg + "\n", tail = "\n" + kAbendMsg + "\n" + kPrompt;
    ASSERT_GE(r.console.size(), head.size() + tail.size());
    EXPECT_EQ(r.console.substr(0, head.size()), head);
    EXPECT_EQ(r.console.substr(r.console.size() - tail.size()), tail);
    std::string report =
        r.console.substr(head.size(), r.console.size() - head.size() - tail.size());
    EXPECT_EQ(report.substr(0, c.report.size()), c.report);
    if (c.status_follows) {
      EXPECT_EQ(report.size(), c.report.size() + 2);
    }
    EXPECT_NE(report.substr(report.size() - 2), "00");
    EXPECT_EQ(log_without_stamps(run.get("../runlog.txt")), c.log);
    EXPECT_EQ(run.get("../data/kaiku.dat"), c.dat);
  }
}

TEST(Hvnr100Run, RunLogFailureEndsAbnormallyBeforeAnyFileIsOpened) {
  RunFolder run;
  run.put("../kaiku.log", "-----\n古池や\n-----\n");
  run.put("../data/kaiku.dat", "old");
  run.make_dir("../runlog.txt");
  RunResult r = run.program("HVNR100", "\n\n");
  EXPECT_THAT(r.console, ::testing::StartsWith(kStartMsg + "\n***** HVNL01 LOG-FILE ACCESS ERR "));
  EXPECT_THAT(r.console, ::testing::EndsWith("OPENOHVNR100 " + std::string(64, ' ') +
                                             "\nEnter Keyを押してください:" + kAbendMsg + "\n" +
                                             kPrompt));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(run.get("../data/kaiku.dat"), "old");
}

// ---------------------------------------------------------------------------------------
// Where the run log calls fall among the console lines, seen through a stand-in HVNL01
// that shows each call as <MODE> and answers "NG" to the mode named in HVN_MARKER_NG.
// The stand-in is built for this platform only, so this test always runs this build's
// HVNR100, whatever HVN_BIN_DIR says.

TEST(Hvnr100LogCalls, FallBetweenTheConsoleLinesAndNgEndsAbnormally) {
  if (!test::program_prefix().empty())
    GTEST_SKIP() << "the stand-in HVNL01 is built for this system only; this test would run "
                    "this build's HVNR100 again, not the one under test";
  struct Case {
    const char* name;
    const char* ng_mode;
    std::string console;
    int status;
  };
  const std::string total = "　※　開句数  3句　出句者数  1名　※\n";
  const std::string abend = kAbendMsg + "\n" + kPrompt;
  const Case kCases[] = {
      {"all answered OK", "",
       kStartMsg + "\n<OPENO><WRITE><WRITE><WRITE><WRITE>" + total + "<WRITE><WRITE><CLOSE>" +
           kEndMsg + "\n" + kPrompt,
       0},
      {"NG to OPENO", "OPENO", kStartMsg + "\n<OPENO>" + abend, 1},
      {"NG to WRITE", "WRITE", kStartMsg + "\n<OPENO><WRITE>" + abend, 1},
      {"NG to CLOSE: no end message", "CLOSE",
       kStartMsg + "\n<OPENO><WRITE><WRITE><WRITE><WRITE>" + total + "<WRITE><WRITE><CLOSE>" +
           abend,
       1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RunFolder run;
    // HVNR100 loads HVNL01 from its own folder: a copy of it beside the stand-in.
    run.make_dir("../marker");
    namespace fs = std::filesystem;
    fs::copy_file(HVN_HVNR100, run.path("../marker/HVNR100"));
    fs::copy_file(HVN_MARKER_LIBRARY,
                  run.path("../marker/" + fs::path(HVN_MARKER_LIBRARY).filename().string()));
    run.put("../kaiku.log", fixture("kaiku_three.log"));
    setenv("HVN_MARKER_NG", c.ng_mode, 1);
    RunResult r = run.run(run.path("../marker/HVNR100"), "\n");
    unsetenv("HVN_MARKER_NG");
    EXPECT_EQ(r.console, c.console);
    EXPECT_EQ(r.status, c.status);
  }
}

}  // namespace
}  // namespace hvn::hvnr100
