// HVNR300: the result listing run.
#include "result/hvnr300.h"

int main() {
  static hvn::hvnr300::Hvnr300 program;  // its tables stay off the stack
  program.run();
}
