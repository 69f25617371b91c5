#include "selection/hvnr200.h"

int main() {
  static hvn::Hvnr200 program;
  program.run();
}
