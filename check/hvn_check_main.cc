#include "check/hvn_check.h"

int main(int argc, char** argv) {
  hvn::Environment& env = hvn::Environment::real();
  env.end_process(hvn::check::run(argc, argv, env));
}
