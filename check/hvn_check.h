// hvn_check, the organiser's check report: runs HVNR100 on ../kaiku.log and HVNR200 on
// ../senku.log and the verses of ../data/kaiku.dat, both in-process, watches them, and
// tells what the verse list needs a word on, then for every post what the scan did with
// it, in ../check.txt (Shift-JIS). The report can never disagree with the tally: it is
// the programs' own runs, observed. It writes no verse file, no tally file, no run log.
//
//   hvn_check 1|2 [--page N] [--untried]
//     1|2        the log order, as answered to HVNR200: 1 oldest post first
//     --page N   also the page ../check.html (page.h) of gathering N (1 to 999), over
//                the posts as written that hvn_gather leaves beside the programs' copies
//                (../senku.utf-8.log, ../kaiku.utf-8.log), else over the copies
//     --untried  no fix tried, so none shown: what the trials cost, for bench/run
//
// Each fix the report shows has been tried (trial.h). The posts with every fix shown made
// are written beside the copies, in UTF-8, as written where hvn_gather left them so:
// ../senku.with-fixes.utf-8.log and ../kaiku.with-fixes.utf-8.log, each only when its post
// has a fix (an earlier one is removed otherwise). The programs never read them.
//
// Exit status: 0 the report is written; 1 the verse-list or the selection analysis itself
// would end abnormally (a damaged verse file, over 300 verses, over 100 selectors, a
// failed read): nothing is written; 2 a wrong argument, or a file that cannot be read
// (../kaiku.log, ../senku.log, ../data/kaiku.dat) or written.
#pragma once

#include <string>

#include "check/report.h"
#include "common/environment.h"

namespace hvn::check {

// Runs HVNR100, then HVNR200, whole, in-process, working in `working_folder` (empty: the
// process's working folder), with the log order `order` ('1' or '2') answered at
// HVNR200's question, and fills `report` from what they tell. The runs show nothing, log
// nothing and write no file; when one would end abnormally (a file it cannot open among
// them), `report.stopped` says why, and HVNR200 is not run after HVNR100 stopped. Then,
// with kTried, each finding's fixes are tried (trial.h), in a folder check-trial/ beside
// the posts, removed after; with kUntried no finding keeps a fix.
enum class Fixes { kTried, kUntried };
void check_posts(const std::string& working_folder, char order, Report& report,
                 Fixes fixes = Fixes::kTried);

// The whole program: the argument, the check, ../check.txt, its console on `env`.
// Returns the exit status.
int run(int argc, const char* const* argv, Environment& env);

}  // namespace hvn::check
