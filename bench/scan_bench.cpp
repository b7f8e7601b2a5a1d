// Scanner throughput: scans a generated source of many lines and reports
// lines and megabytes per second. Reported, never asserted.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "codegen/buffers.h"
#include "driver/driver.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"
#include "source/diagnostics.h"
#include "source/source.h"
#include "symbols/scope.h"

int main(int argc, char** argv) {
  int lines = argc > 1 ? std::stoi(argv[1]) : 1000000;
  const char* path = "scan_bench_input.pas";
  {
    std::ofstream out(path);
    for (int i = 0; i < lines; ++i)
      out << "  Counter" << i % 97 << " := (Total + $1F * " << i << ") DIV 3; { note } x := 1.25E2; // end\n";
  }
  Pass = 1;
  BlockStackTop = 1;
  BlockStack[1] = 1;
  long tokens = 0;
  auto start = std::chrono::steady_clock::now();
  try {
    OpenMainSource(path);
    ResetScanner();
    for (;;) {
      DataSize = 0;  // the literals would otherwise fill the data buffer
      NextToken();
      ++tokens;
    }
  } catch (const CompileAbort&) {
    // the end of input ends the scan with "Unexpected end of program"
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::ifstream in(path, std::ios::ate);
  double mb = static_cast<double>(in.tellg()) / 1e6;
  std::printf("%d lines, %ld tokens, %.3f s: %.0f lines/s, %.1f MB/s\n", lines, tokens, seconds,
              lines / seconds, mb / seconds);
  std::remove(path);
  return 0;
}
