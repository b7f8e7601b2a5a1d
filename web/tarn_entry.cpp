// The compiler's entry point in the WebAssembly build: the page (or the
// Node test) writes the source into the module's file system, calls
// tarn_compile (-O, -C and --positions as flags) and reads back the
// executable and the printed lines. The
// library's sources lie in /lib, which the compiler takes for its own
// directory through argument 0.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/driver.h"

extern "C" EMSCRIPTEN_KEEPALIVE int tarn_compile(const char* source, const char* output, int optimize,
                                                 int checks, int positions) {
  std::vector<std::string> args = {"/lib/tarn"};
  if (optimize) args.push_back("-O");
  if (checks) args.push_back("-C");
  if (positions) args.push_back("--positions");
  args.insert(args.end(), {"-o", output, "--", source});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int status = RunCompiler(static_cast<int>(args.size()), argv.data());
  std::fflush(stdout);
  return status;
}

// The module is only ever driven through tarn_compile.
int main() { return 0; }
