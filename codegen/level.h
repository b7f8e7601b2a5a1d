// The code generator's level routine by routine. The library's routines
// (those of the files read from the compiler's library directory; the
// parser gives each routine its file's level) are compiled with at least
// -O whatever the command line asks; the program's own keep its level. The
// two generators differ at a routine's edges in one thing only: with -O the
// callee's return releases the word its caller pushed to keep the stack
// aligned. A plain program keeps the plain way for every call, its library's
// -O routines included (CallerPopsAlignment), so that its own calls are the
// bytes they were.
#pragma once
#include "source/compilation.h"

CodeLevel CurrentCodeLevel();
// Sets OptimizeCode and OptimizeMore. Called only between routines, where
// the optimiser holds no pending item; what its rewrites noted ends here,
// so that no rewrite of one level takes back code of the other.
void SetCodeLevel(CodeLevel level);
