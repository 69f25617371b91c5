// hvn_gather, the organiser's run of one gathering, on Linux (through ./run-gathering)
// and on Windows. FOLDER holds the organiser's kaiku.log (the verse-list post) and
// senku.log (the selection posts), UTF-8 or Shift-JIS, which it only reads. Each run
// converts them into FOLDER/hvn-run/, the programs' own folder, runs HVNR100, HVNR200,
// hvn_check and HVNR300 there one after another as child processes, typing their answers
// itself, and shows their console in UTF-8. After a program that ended abnormally nothing
// more is run; only when all ended normally are the listing and the check report (as
// text and as a page) published in FOLDER, all four replacing the earlier ones as one.
//
// Safe to interrupt and to run where others can write: one run at a time per folder (a
// lock), nothing touched before every answer is in, nothing outside FOLDER ever written,
// removed or followed, and a publication cut short completed by the next start.
#pragma once

#include <string>
#include <vector>

namespace hvn::gather {

// Exit statuses.
inline constexpr int kDone = 0;        // all ended normally, and everything was written
inline constexpr int kStopped = 1;     // a program ended abnormally, a file was not written
                                       // or the console could not be shown
inline constexpr int kNothingRun = 2;  // a wrong option, a refused post or answer, a folder in use

struct Options {
  std::string folder;
  std::string number;  // as given
  bool number_given = false;
  int order = 0;       // 1 or 2 as given; 0 when not given
  bool help = false;
  bool open = false;   // the page opened in the browser at the end
};

// The command line without the program's name. False, with `why` in Japanese, for a
// wrong one.
bool parse_options(const std::vector<std::string>& arguments, Options& options,
                   std::string& why);

// The whole run, from the program's arguments (its name first, which its messages
// carry). `own_window`: it was started in a console window of its own, as Windows starts
// a program double-clicked or with a folder dropped onto it; started so without a
// folder, it says to drop one. Returns the exit status.
int run(const std::vector<std::string>& arguments, bool own_window = false);

}  // namespace hvn::gather
