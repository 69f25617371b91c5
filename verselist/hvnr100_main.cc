#include "verselist/hvnr100.h"

int main() {
  static hvn::hvnr100::Hvnr100 program;  // static: the named blocks live for the whole run
  program.run();
}
