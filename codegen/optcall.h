// -O2: calls of the routines declared at the program level (the program's,
// the system unit's and the modules') pass no static link, only the word
// that keeps the stack 4-byte aligned (a misaligned frame would make every
// dword access to its cells slower on a 386 or 486). Such a routine never reads its static link: the program's variables
// are globals, and a routine nested in it finds its frame through its own
// link. Every call and every such routine agree on the frame: BP+4 the
// return address, BP+6 the alignment word, BP+8 the last parameter.
#pragma once
#include <cstdint>
#include <vector>

#include "symbols/handles.h"

// Where the parameters of the routine whose block is being opened end: 12
// (frame link, return address, alignment word, static link) or 8 (frame
// link, return address, alignment word). Asked after the block is pushed.
int32_t ParamAreaStart();
// A call of a routine declared levelDiff blocks out from the current one
// passes no static link.
bool CallsWithoutLink(int levelDiff);
void LinklessCall(int32_t address);
// The current routine was called without a link: ret paramBytes + 2.
bool ReturnsWithoutLink();
void LinklessReturn(int32_t paramBytes);

// -O2: a function whose every way out of its statements ends in an
// assignment of its result (an IF's two branches, the last statement of a
// BEGIN ... END, each in turn) and that has no EXIT leaves the assigned
// value in EDX where those assignments stand, with no store into the
// result's cell and no load from it at the end. Only a 4-byte integer
// result: its cell would hold the very bits the register holds. Pass
// 1 numbers the function's result assignments in order and notes which end
// it; pass 2 asks.
bool ResultFitsEDX(TypeId type);
// Pass 1, at the end of a function's statements: those of its result
// assignments that leave the value in EDX (none: the cell as usual).
void NoteResultsInEDX(BlockId function, const std::vector<int>& assignments);
// Pass 2: the function's assignment number k leaves its value in EDX.
bool AssignsResultToEDX(BlockId function, int k);
// Pass 2: the function's end finds its result in EDX already.
bool ReturnsResultInEDX(BlockId function);
// The value on top into EDX, where nothing after it on its way out takes it.
void ResultToEDX();
