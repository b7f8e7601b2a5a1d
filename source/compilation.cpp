/*
 * Holds the pass number and option flags, starting as a plain first pass.
 */
#include "source/compilation.h"

int32_t Pass = 1;
CodeLevel ProgramLevel = PlainLevel;
bool CallerPopsAlignment = false;
bool OptimizeCode = false;
bool OptimizeMore = false;
bool RuntimeChecks = false;
bool ExactPositions = false;
bool TrimLiterals = false;
