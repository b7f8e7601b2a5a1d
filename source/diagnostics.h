// The compiler's one kind of diagnostic: a fatal error with a source position.
#pragma once
#include <cstdint>
#include <string>

// Thrown by CompileError after the line has been printed; main turns it into
// exit status 1. Tests catch it to look at the line.
struct CompileAbort {
  std::string Line;
};

// Prints "file(line): message" on standard output and ends the compilation;
// whoever catches the throw releases what was open.
[[noreturn]] void CompileError(const std::string& message);

// Where the token being looked at begins: the scanner marks it as it starts
// one, and with --positions an error names it, "file(line,column)".
void MarkTokenStart(int32_t line, int32_t column, int depth);

// Standard output gets the error line unless a test turns this off.
extern bool EchoErrors;
