// libFuzzer target for the compile path: every input is a main source file,
// compiled like `tarn fuzz.pas -o fuzz.exe` (both passes, the system unit,
// includes and USES modules, the executable written). The input's size
// modulo 6 picks the options: none, -O, -C, -O -C, -O2 or -O2 -C, so that a finding
// reproduces with tarn itself.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "driver/driver.h"

namespace fs = std::filesystem;

namespace {

// The compiler as argument 0: its directory holds the library, as the build
// installs it. The source and the executable lie beside it; the current
// directory stays, since libFuzzer names its corpus relative to it.
std::string CompilerPath, SourcePath, OutputPath;
fs::path Scratch;

void RemoveScratch() {
  std::error_code ec;
  fs::remove_all(Scratch, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/tarn-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  Scratch = pattern;
  std::atexit(RemoveScratch);
  fs::create_directories(Scratch / "bin");
  for (const auto& f : fs::directory_iterator(fs::path(TARN_SOURCE_DIR) / "lib"))
    if (f.path().extension() == ".pas") fs::copy_file(f.path(), Scratch / "bin" / f.path().filename());
  CompilerPath = (Scratch / "bin" / "tarn").string();
  SourcePath = (Scratch / "fuzz.pas").string();
  OutputPath = (Scratch / "fuzz.exe").string();
  // The compiler's report and messages are of no interest here.
  int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) ::dup2(null, STDOUT_FILENO);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(SourcePath.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  int mode = static_cast<int>(size % 6);
  std::string args[] = {CompilerPath, SourcePath, "-o", OutputPath, mode >= 4 ? "-O2" : "-O", "-C"};
  char* argv[6];
  for (int i = 0; i < 6; ++i) argv[i] = args[i].data();
  static const int counts[6] = {4, 5, 5, 6, 5, 6};
  if (mode == 2) argv[4] = args[5].data();  // -C alone
  RunCompiler(counts[mode], argv);
  return 0;
}
