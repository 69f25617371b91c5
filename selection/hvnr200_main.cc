#include "selection/hvnr200.h"

int main() {
  static hvn::hvnr200::Hvnr200 program;
  program.run();
}
