// -O2: calls of the routines declared at the program level (the program's,
// the system unit's and the modules') pass no static link and no alignment
// word. Such a routine never reads its static link: the program's variables
// are globals, and a routine nested in it finds its frame through its own
// link. Every call and every such routine agree on the frame: BP+4 the
// return address, BP+6 the last parameter.
#pragma once
#include <cstdint>

// Where the parameters of the routine whose block is being opened end: 12
// (frame link, return address, alignment word, static link) or 6 (frame
// link, return address). Asked after the block is pushed.
int32_t ParamAreaStart();
// A call of a routine declared levelDiff blocks out from the current one
// passes no static link.
bool CallsWithoutLink(int levelDiff);
void LinklessCall(int32_t address);
// The current routine was called without a link: ret paramBytes.
bool ReturnsWithoutLink();
void LinklessReturn(int32_t paramBytes);
