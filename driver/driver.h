// The compiler driver: the command line, the two passes, the output name
// and the report. The only room that drives: it sets the pass and the
// options, resets each module before a pass and releases what an error
// left open.
#pragma once
#include "source/compilation.h"
#include "symbols/blocks.h"

extern const char* const TarnVersion;

void ResetPass();
// What an error leaves open: the symbol tables and the source file.
void ReleaseAfterError();
void CompileProgram();

// The whole run for a command line; returns the exit status.
int RunCompiler(int argc, char** argv);
