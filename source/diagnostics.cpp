/*
 * Formats a fatal error with its position, prints it if echoing is on, and throws it to end the
 * compilation. The position is the reader's current line or, with exact positions, the token start
 * last marked.
 */
#include "source/diagnostics.h"

#include <cstdio>

#include "source/compilation.h"
#include "source/source.h"

bool EchoErrors = true;

namespace {

// Depth 0 means no token is marked yet, as source frames count from 1.
struct TokenStart {
  int32_t Line = 0, Column = 0;
  int Depth = 0;
} Start;

}  // namespace

void MarkTokenStart(int32_t line, int32_t column, int depth) { Start = {line, column, depth}; }

void CompileError(const std::string& message) {
  std::string line;
  if (!ExactPositions) {
    line = SourceStack[SourceDepth].FileName + "(" + std::to_string(CurrentLine) + "): " + message;
  } else if (Start.Depth == 0) {
    // Before the first token: the command line's file, no place in it.
    line = SourceStack[SourceDepth].FileName + "(0,0): " + message;
  } else {
    line = SourceStack[Start.Depth].FileName + "(" + std::to_string(Start.Line) + "," +
           std::to_string(Start.Column) + "): " + message;
  }
  if (EchoErrors) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  throw CompileAbort{line};
}
