#include "source/diagnostics.h"

#include <cstdio>

#include "source/source.h"

bool EchoErrors = true;

void CompileError(const std::string& message) {
  std::string line = SourceStack[SourceDepth].FileName + "(" + std::to_string(CurrentLine) +
                     "): " + message;
  if (EchoErrors) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  throw CompileAbort{line};
}
