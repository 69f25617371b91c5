#include "check/hvn_check.h"
#include "common/program_end.h"

int main(int argc, char** argv) { hvn::end_process(hvn::check::run(argc, argv)); }
