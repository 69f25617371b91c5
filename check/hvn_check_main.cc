#include "check/hvn_check.h"

int main(int argc, char** argv) { return hvn::check::run(argc, argv); }
