// The code generator's level routine by routine. The library's routines
// (those of the files read from the compiler's library directory; the
// parser gives each routine its file's level) are compiled with at least
// -O whatever the command line asks; the program's own keep its level. The
// two generators differ at a routine's edges in one thing only: with -O the
// callee's return releases the word its caller pushed to keep the stack
// aligned, so a call follows the callee's level, not the caller's.
#pragma once
#include "source/compilation.h"

CodeLevel CurrentCodeLevel();
// Sets OptimizeCode and OptimizeMore. Called only between routines, where
// the optimiser holds no pending item; what its rewrites noted ends here,
// so that no rewrite of one level takes back code of the other.
void SetCodeLevel(CodeLevel level);
