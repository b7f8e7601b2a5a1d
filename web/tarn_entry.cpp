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

// The same with any of the command line's options, blank-separated ("-O2
// -C"): what the Node test compares with the native compiler.
extern "C" EMSCRIPTEN_KEEPALIVE int tarn_compile_options(const char* source, const char* output,
                                                         const char* options) {
  std::vector<std::string> args = {"/lib/tarn"};
  std::string word;
  for (const char* p = options;; ++p) {
    if (*p && *p != ' ') {
      word += *p;
      continue;
    }
    if (!word.empty()) args.push_back(word);
    word.clear();
    if (!*p) break;
  }
  args.insert(args.end(), {"-o", output, "--", source});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int status = RunCompiler(static_cast<int>(args.size()), argv.data());
  std::fflush(stdout);
  return status;
}

// The module is only ever driven through these two.
int main() { return 0; }
