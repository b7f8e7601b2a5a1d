#include <cstdio>
#include <cstdlib>

#include "driver/driver.h"

// The compiler's tables go with the process: freeing them one by one at the
// exit would touch every page of them once more.
int main(int argc, char** argv) {
  int code = RunCompiler(argc, argv);
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}
