// The USES clause: library modules read into the program block.
#pragma once

// The current token opens a USES clause: the word USES right after the
// program heading (behind the system unit), or first in a library module.
// Anywhere else USES is an ordinary identifier.
bool AtUsesClause();
// The clause itself; the modules' text follows its ";" as if it stood there.
void CompileUsesClause();
// Some library module has been read in this pass.
bool ModulesInUse();
