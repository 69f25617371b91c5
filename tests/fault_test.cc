// The three programs run end to end against faults of their surroundings: an output on a
// full disk, a folder where an input should be, no data folder, a run log that cannot be
// opened, no HVNL01 beside the program, the console input ended at a prompt. Every run
// must end the way its program is built to end, and leave every file it did not get to
// exactly as it was. The faults hold for root too: no permissions are involved. Each is
// made under wine as well: wine hands the full disk, the folders and the closed console
// to the Windows build as the system gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/tests/run_folder.h"
#include "result/tests/tally.h"
#include "selection/tests/gathering.h"
#include "verselist/tests/texts.h"

namespace hvn::test {
namespace {

namespace fs = std::filesystem;

// Every file of a gathering, as the programs spell them from the working folder.
const char* const kFiles[] = {"../kaiku.log",      "../data/kaiku.dat",  "../senku.log",
                              "../data/senku.dat", "../data/sensya.dat", "../kekka.txt",
                              "../runlog.txt"};

// One small gathering that flows through the three programs: three verses, and one
// selector whose selection is still open when the posts end (so it counts without the
// five-selection check, and the console stays short). What one program writes is what
// the next one reads.
const std::string kVerseList = "句会のお知らせ\n-----\n古池や\n夏草や\n閑さや\n-----\n";
const std::string kVerseFile = hvnr200::verse_file({"古池や", "夏草や", "閑さや"});
const std::string kPosts = "甲選\n古池や\n";
const std::string kTally = hvnr300::senku_dat({{"001", "1", "1", "古池や", "06"},
                                      {"000", "", "0", "夏草や", "06"},
                                      {"000", "", "0", "閑さや", "06"}});
const std::string kNames = hvnr300::sensya_dat("001", {"甲"});
const std::map<std::string, std::string> kGathering = {
    {"../kaiku.log", kVerseList}, {"../data/kaiku.dat", kVerseFile}, {"../senku.log", kPosts},
    {"../data/senku.dat", kTally}, {"../data/sensya.dat", kNames}};

struct Program {
  const char* name;
  std::vector<std::string> inputs;  // from the gathering; every other file is an earlier run's
  std::string id;                   // LOG_MSG1
  std::string start, end;           // its start and end messages
  std::string abnormal_end;         // its abnormal-end message line and prompt
};
const Program kHvnr100 = {"HVNR100", {"../kaiku.log"}, "HVNR100 ", hvnr100::kStartMsg,
                          hvnr100::kEndMsg, hvnr100::kAbendMsg + "\n" + hvnr100::kPrompt};
const Program kHvnr200 = {"HVNR200", {"../senku.log", "../data/kaiku.dat"}, "HVN200  ",
                          hvnr200::kStartMsg, hvnr200::kEndMsg, hvnr200::kAbnormalEnd};
const Program kHvnr300 = {"HVNR300", {"../data/senku.dat", "../data/sensya.dat"}, "HVN300  ",
                          hvnr300::kStartMsg, hvnr300::kEndMsg, hvnr300::kAbnormalEnd};

const std::string kTotals100 = "　※　開句数  3句　出句者数  1名　※";
const std::string kSummary200 = hvnr200::summary(1, 3, 1, 1);
const std::string kLogOrderPrompt = hvnr200::kOrderPrompt;
const std::string kNumberPrompt = hvnr300::kPrompt;
const std::string kNormalEndPrompt(kEnterPrompt);

std::string logged(const Program& p, std::string_view text) {
  return p.id + std::string(text) + "\n";
}

// HVNL01's report of a failed file operation: the status, the caller's whole block with
// LOG_STATUS still two spaces, and its own prompt.
std::string library_report(const Program& p, std::string_view mode, std::string_view message) {
  return "***** HVNL01 LOG-FILE ACCESS ERR ??\n" + std::string(mode) + p.id +
         padded(message, 62) + "  \nEnter Keyを押してください:";
}

// What HVNR200 shows and logs of the posts before it writes the tally files.
const std::string kPostsShown = padded("甲選", 78) + "\n";
const std::string kPostsLogged = logged(kHvnr200, "甲選") + logged(kHvnr200, "　古池や");

// The faults. One that takes a file away (a link to /dev/full, a folder, no data folder)
// leaves a path that is no regular file, and the run must leave it so.
using Arrange = std::function<void(const RunFolder&)>;
struct Fault {
  std::string what;
  Arrange arrange = [](const RunFolder&) {};
  int status = 1;                // after the abnormal end, or when HVNL01 is not found
  bool without_library = false;  // run from a copy of the program in a folder of its own
  bool ends_input = false;       // the input ends at the program's question
  // A shell redirection of the program's console: none of it reaches the test.
  std::string console_to = "";
};
Fault on_full_disk(const char* path) {
  return {.what = std::string(path) + " on a full disk",
          .arrange = [path](const RunFolder& f) { f.link(path, "/dev/full"); }};
}
Fault folder_instead(const char* path) {
  return {.what = std::string(path) + " is a folder", .arrange = [path](const RunFolder& f) {
            f.remove(path);
            f.make_dir(path);
          }};
}
const Fault kNoDataFolder = {.what = "no data folder",
                             .arrange = [](const RunFolder& f) { f.remove("../data"); }};
const Fault kNoLibrary = {.what = "no HVNL01 beside the program", .without_library = true};
const Fault kInputEnds = {.what = "input ended at the program's question", .ends_input = true};
const Fault kNoFault = {.what = "nothing wrong up to the closing prompt", .status = 0};
// A console that cannot be written loses what the organiser should have read: the run
// goes on as without a fault, the run log holds its messages, and the status tells.
const Fault kConsoleFull = {.what = "console on a full disk", .console_to = ">/dev/full"};
const Fault kConsoleClosed = {.what = "console closed", .console_to = ">&-"};

struct Case {
  const Program* program;
  Fault fault;
  // Typed before the fault shows. The run is made twice: with Enter typed at every prompt
  // after it (the library's, the abnormal end's, the closing one), and with the input
  // ended there. Both must end alike.
  std::string input;
  std::string console;  // after the start message line; "??" is a status other than "00"
  // The files the run changed, the run log without its time stamps. Every other file of
  // the gathering must hold afterwards what it held before the run, byte for byte.
  std::map<std::string, std::string> changed;
};

const std::string kLog100 = logged(kHvnr100, kHvnr100.start);
const std::string kLog200 = logged(kHvnr200, kHvnr200.start);
const std::string kLog300 = logged(kHvnr300, kHvnr300.start);
const std::string kModuleNotFound = "MODULE HVNL01 NOT FOUND: <alone>/" + library_file() + "\n";
// What a run without a fault leaves, the files it writes.
const std::map<std::string, std::string> kDone100 = {
    {"../data/kaiku.dat", kVerseFile},
    {"../runlog.txt", kLog100 + logged(kHvnr100, "古池や") + logged(kHvnr100, "夏草や") +
                          logged(kHvnr100, "閑さや") + logged(kHvnr100, kTotals100) +
                          logged(kHvnr100, kHvnr100.end) + "\n"}};
const std::map<std::string, std::string> kDone200 = {
    {"../data/senku.dat", kTally},
    {"../data/sensya.dat", kNames},
    {"../runlog.txt", kLog200 + kPostsLogged + logged(kHvnr200, kSummary200) +
                          logged(kHvnr200, kHvnr200.end) + "\n"}};
const std::string kListing = hvnr300::listing("  7", "古池や　（１）\n（甲）\n\n", "古池や　（１）\n",
                                     "出句＝ 1名(  3句)　選句＝ 1名(  1句)");
const std::map<std::string, std::string> kDone300 = {
    {"../kekka.txt", kListing}, {"../runlog.txt", kLog300 + logged(kHvnr300, kHvnr300.end) + "\n"}};

const Case kCases[] = {
    // HVNR100 reads ../kaiku.log and writes ../data/kaiku.dat.
    {&kHvnr100, on_full_disk("../data/kaiku.dat"), "",
     hvnr100::kOtFileWriteError + "??\n" + kHvnr100.abnormal_end,
     {{"../runlog.txt", kLog100 + logged(kHvnr100, "古池や")}}},
    {&kHvnr100, on_full_disk("../runlog.txt"), "",
     library_report(kHvnr100, "WRITE", kHvnr100.start) + kHvnr100.abnormal_end, {}},
    {&kHvnr100, folder_instead("../kaiku.log"), "",
     hvnr100::kInFileOpenError + "??\n" + kHvnr100.abnormal_end, {{"../runlog.txt", kLog100}}},
    {&kHvnr100, kNoDataFolder, "", hvnr100::kOtFileOpenError + "??\n" + kHvnr100.abnormal_end,
     {{"../runlog.txt", kLog100}}},
    {&kHvnr100, folder_instead("../runlog.txt"), "",
     library_report(kHvnr100, "OPENO", "") + kHvnr100.abnormal_end, {}},
    {&kHvnr100, kNoLibrary, "", kModuleNotFound, {}},
    {&kHvnr100, kNoFault, "", kTotals100 + "\n" + kHvnr100.end + "\n" + kNormalEndPrompt,
     kDone100},
    {&kHvnr100, kConsoleFull, "", "", kDone100},
    {&kHvnr100, kConsoleClosed, "", "", kDone100},

    // HVNR200 asks the log order, reads ../senku.log and ../data/kaiku.dat, and writes
    // ../data/senku.dat and ../data/sensya.dat.
    {&kHvnr200, kInputEnds, "", kLogOrderPrompt + "\n" + kHvnr200.abnormal_end, {}},
    {&kHvnr200, folder_instead("../senku.log"), "1\n",
     kLogOrderPrompt + hvnr200::kTxtFileOpenError + "??\n" + kHvnr200.abnormal_end,
     {{"../runlog.txt", kLog200}}},
    {&kHvnr200, folder_instead("../data/kaiku.dat"), "1\n",
     kLogOrderPrompt + hvnr200::kKaiFileOpenError + "??\n" + kHvnr200.abnormal_end,
     {{"../runlog.txt", kLog200}}},
    {&kHvnr200, kNoDataFolder, "1\n",
     kLogOrderPrompt + hvnr200::kKaiFileOpenError + "??\n" + kHvnr200.abnormal_end,
     {{"../runlog.txt", kLog200}}},
    {&kHvnr200, on_full_disk("../data/senku.dat"), "1\n",
     kLogOrderPrompt + kPostsShown + hvnr200::kOutFileWriteError + "??\n" + kHvnr200.abnormal_end,
     {{"../data/sensya.dat", ""}, {"../runlog.txt", kLog200 + kPostsLogged}}},
    {&kHvnr200, on_full_disk("../data/sensya.dat"), "1\n",
     kLogOrderPrompt + kPostsShown + hvnr200::kNamFileWriteError + "??\n" + kHvnr200.abnormal_end,
     {{"../data/senku.dat", kTally}, {"../runlog.txt", kLog200 + kPostsLogged}}},
    {&kHvnr200, on_full_disk("../runlog.txt"), "1\n",
     kLogOrderPrompt + library_report(kHvnr200, "WRITE", kHvnr200.start) + kHvnr200.abnormal_end,
     {}},
    {&kHvnr200, folder_instead("../runlog.txt"), "1\n",
     kLogOrderPrompt + library_report(kHvnr200, "OPENO", "") + kHvnr200.abnormal_end, {}},
    {&kHvnr200, kNoLibrary, "1\n", kLogOrderPrompt + kModuleNotFound, {}},
    {&kHvnr200, kNoFault, "1\n",
     kLogOrderPrompt + kPostsShown + kSummary200 + "\n" + kHvnr200.end + "\n" + kNormalEndPrompt,
     kDone200},
    {&kHvnr200, kConsoleFull, "1\n", "", kDone200},
    {&kHvnr200, kConsoleClosed, "1\n", "", kDone200},

    // HVNR300 reads ../data/senku.dat and ../data/sensya.dat, asks the gathering number
    // and writes ../kekka.txt.
    {&kHvnr300, folder_instead("../data/senku.dat"), "",
     hvnr300::kSenFileOpenError + "??\n" + kHvnr300.abnormal_end, {{"../runlog.txt", kLog300}}},
    {&kHvnr300, folder_instead("../data/sensya.dat"), "",
     hvnr300::kNamFileOpenError + "??\n" + kHvnr300.abnormal_end, {{"../runlog.txt", kLog300}}},
    {&kHvnr300, kNoDataFolder, "", hvnr300::kSenFileOpenError + "??\n" + kHvnr300.abnormal_end,
     {{"../runlog.txt", kLog300}}},
    {&kHvnr300, kInputEnds, "", kNumberPrompt + "\n" + kHvnr300.abnormal_end,
     {{"../kekka.txt", ""}, {"../runlog.txt", kLog300}}},
    {&kHvnr300, on_full_disk("../kekka.txt"), "7\n",
     kNumberPrompt + hvnr300::kOutFileWriteError + "??\n" + kHvnr300.abnormal_end,
     {{"../runlog.txt", kLog300}}},
    {&kHvnr300, on_full_disk("../runlog.txt"), "",
     library_report(kHvnr300, "WRITE", kHvnr300.start) + kHvnr300.abnormal_end, {}},
    {&kHvnr300, folder_instead("../runlog.txt"), "",
     library_report(kHvnr300, "OPENO", "") + kHvnr300.abnormal_end, {}},
    {&kHvnr300, kNoLibrary, "", kModuleNotFound, {}},
    {&kHvnr300, kNoFault, "7\n",
     kNumberPrompt + hvnr300::totals("  1", "  3", "  1", "  1") + kHvnr300.end + "\n" + kNormalEndPrompt,
     kDone300},
    {&kHvnr300, kConsoleFull, "7\n", "", kDone300},
    {&kHvnr300, kConsoleClosed, "7\n", "", kDone300},
};

// The file's bytes as they are, or nullopt where there is no regular file (missing, a
// folder, a link to a device).
std::optional<std::string> bytes_of(const RunFolder& folder, const char* path) {
  std::error_code ignored;
  if (!fs::is_regular_file(folder.path(path), ignored)) return std::nullopt;
  return read_file(folder.path(path));
}

// The gathering as the program finds it: its inputs, and an earlier run's text in every
// other file, so that a file it should not reach shows whether it did.
void arrange_gathering(const RunFolder& folder, const Program& p) {
  for (const char* path : kFiles) {
    bool input = std::find(p.inputs.begin(), p.inputs.end(), path) != p.inputs.end();
    folder.put(path, input ? kGathering.at(path) : std::string(path) + " of an earlier run\n");
  }
}

// Runs the program from a copy in a folder of its own, where no HVNL01 lies beside it.
// The copy's folder shows as <alone>/ on the console; under wine the program names it
// the Windows way, on drive Z: with backslashes.
RunResult run_without_library(const RunFolder& folder, const Program& p, std::string_view input) {
  folder.make_dir("../alone");
  std::string alone = fs::canonical(folder.path("../alone")).string();
  fs::copy_file(bin_folder() + "/" + program_file(p.name), alone + "/" + program_file(p.name));
  RunResult run = folder.program(p.name, input, alone);
  std::string shown = alone + "/";
  if (!program_prefix().empty()) {
    shown = "Z:" + shown;
    std::replace(shown.begin(), shown.end(), '/', '\\');
  }
  for (std::size_t at; (at = run.console.find(shown)) != std::string::npos;)
    run.console.replace(at, shown.size(), "<alone>/");
  return run;
}

// Runs the program with its console redirected by the shell.
RunResult run_with_console(const RunFolder& folder, const Program& p, std::string_view input,
                           const std::string& console_to) {
  std::string program = bin_folder() + "/" + program_file(p.name);
  return folder.run("/bin/sh", input,
                    {"-c", "exec " + program_prefix() + " \"$0\" " + console_to, program});
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.program->name << ", " << c.fault.what; }

class FaultInjection : public ::testing::TestWithParam<Case> {};

TEST_P(FaultInjection, EndsAsDecided) {
  const Case& c = GetParam();
  std::vector<std::string> inputs = {c.input};
  if (!c.fault.ends_input) inputs.push_back(c.input + "\n\n");
  for (const std::string& input : inputs) {
    SCOPED_TRACE(std::string(c.program->name) + ", " + c.fault.what +
                 (input.size() > c.input.size() ? ", Enter typed" : ", input ended"));
    RunFolder folder;
    arrange_gathering(folder, *c.program);
    c.fault.arrange(folder);
    std::map<std::string, std::optional<std::string>> before;
    for (const char* path : kFiles) before[path] = bytes_of(folder, path);

    RunResult run = c.fault.without_library ? run_without_library(folder, *c.program, input)
                    : !c.fault.console_to.empty()
                        ? run_with_console(folder, *c.program, input, c.fault.console_to)
                        : folder.program(c.program->name, input);
    EXPECT_EQ(run.status, c.fault.status);
    std::string console = run.console;
    for (std::string_view text : {"OPEN ERROR ", "WRITE ERROR ", "ACCESS ERR "})
      console = hvnr300::mask_statuses(console, text);
    if (c.fault.console_to.empty())
      EXPECT_EQ(console, c.program->start + "\n" + c.console) << hex(run.console);
    else
      EXPECT_EQ(console, "");

    for (const char* path : kFiles) {
      auto changed = c.changed.find(path);
      if (changed == c.changed.end()) {
        EXPECT_EQ(bytes_of(folder, path), before[path]) << path << " was not to be touched";
        continue;
      }
      // Read as the tests read what a program writes: its line ends checked.
      std::optional<std::string> bytes;
      if (bytes_of(folder, path)) bytes = folder.get(path);
      if (bytes && changed->first == "../runlog.txt") bytes = log_without_stamps(*bytes);
      EXPECT_EQ(bytes, changed->second) << path;
    }
  }
}

// Each case by its program and fault: HVNR100_kaiku_dat_on_a_full_disk.
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::string(info.param.program->name) + "_";
  for (char ch : info.param.fault.what) {
    bool word = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (word) name.push_back(ch);
    else if (name.back() != '_') name.push_back('_');
  }
  while (name.back() == '_') name.pop_back();
  return name;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultInjection, ::testing::ValuesIn(kCases), case_name);

}  // namespace
}  // namespace hvn::test
