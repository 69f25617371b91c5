// hvn_check, the organiser's check report: runs HVNR200 on ../senku.log and the verses of
// ../data/kaiku.dat in-process, watches its scan, and tells for every post what the scan
// did with it, in ../check.txt (Shift-JIS). The report can never disagree with the tally:
// it is the tally's own run, observed. It writes no tally file and no run log.
//
//   hvn_check 1|2     the log order, as answered to HVNR200: 1 oldest post first
//
// Exit status: 0 the report is written; 1 the selection analysis itself would end
// abnormally (a damaged verse file, over 300 verses, over 100 selectors, a failed read):
// nothing is written; 2 a wrong argument, or a file that cannot be read or written.
#pragma once

#include "check/report.h"
#include "common/environment.h"

namespace hvn::check {

// Runs HVNR200 whole in the working folder, in-process, with the log order `order` ('1'
// or '2') answered at its question, and fills `report` from what its scan tells. The run
// shows nothing, logs nothing and writes no file; when it would end abnormally (a file
// it cannot open among them), `report.stopped` says why.
void check_posts(char order, Report& report);

// The whole program: the argument, the check, ../check.txt, its console on `env`.
// Returns the exit status.
int run(int argc, const char* const* argv, Environment& env);

}  // namespace hvn::check
