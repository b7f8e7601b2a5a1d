// Blocks: their numbering, the call matrix that pass 1 fills and the
// reachability that pass 2 reads.
#pragma once
#include <bitset>
#include <cstdint>

#include "symbols/handles.h"

// Routines of the program, the system unit and the modules together; the
// call matrix has a bit for each pair.
constexpr int MaxBlocks = 1023;

extern int32_t BlockCount;
extern std::bitset<MaxBlocks + 1> CallMatrix[MaxBlocks + 1];
extern bool BlockIsReachable[MaxBlocks + 1];

// Before pass 1: no calls recorded, nothing reachable.
void ResetCallGraph();
// Before each pass: no block numbered, none open.
void ResetBlocks();
void SetCalled(BlockId caller, BlockId callee);
void MarkReachable(BlockId block);
// Takes the next block number for a routine heading.
BlockId NewBlockNumber();
