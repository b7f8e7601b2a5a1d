// What every layer may ask of the compilation under way: the pass and the
// options of the command line. The driver sets them; nothing else writes them.
#pragma once
#include <cstdint>

// 1 while the first pass counts code, 2 while the second stores it.
extern int32_t Pass;
// The code generator's levels: plain, -O and -O2.
enum CodeLevel : uint8_t { PlainLevel, OptLevel, Opt2Level };
// The command line's level: the program's own source, its own modules and
// the files they include. The library's files (the system unit, the check
// unit, the shipped modules) are compiled with LibraryLevel().
extern CodeLevel ProgramLevel;
inline CodeLevel LibraryLevel() { return ProgramLevel > OptLevel ? ProgramLevel : OptLevel; }
// A plain program's calls: every caller pops the word it pushed to keep the
// stack aligned, in the library's -O code too, so that the program's own
// calls stay what they are. With -O the callee's return releases it.
extern bool CallerPopsAlignment;
// The level of the code being compiled now (codegen/level.h switches it per
// routine). -O: the optimising code generator; -C: run-time checks in the
// generated code.
extern bool OptimizeCode;
// -O2: -O and the optimisations that change the code -O makes (conditions as
// jumps, ...); sets OptimizeCode too.
extern bool OptimizeMore;
extern bool RuntimeChecks;
// -Ol: the literals of the routines that pass 2 leaves out take no data space.
extern bool TrimLiterals;
// --positions: an error names the line and column where its token begins.
extern bool ExactPositions;
