// Blocks: their numbering, the calls that pass 1 records and the
// reachability that pass 2 reads.
#pragma once
#include <cstdint>
#include <vector>

#include "symbols/handles.h"

// Routines of the program, the system unit and the modules together.
constexpr int MaxBlocks = 4095;

extern int32_t BlockCount;
// For each block, the blocks it calls, in the order the calls were read: a
// list per caller, so that the graph costs what the program's calls cost.
extern std::vector<std::vector<BlockId>> Callees;
extern bool BlockIsReachable[MaxBlocks + 1];

// Before pass 1: no calls recorded, nothing reachable.
void ResetCallGraph();
// Before each pass: no block numbered, none open.
void ResetBlocks();
void SetCalled(BlockId caller, BlockId callee);
// Marks the block and every block it calls, directly or not.
void MarkReachable(BlockId block);
// Takes the next block number for a routine heading.
BlockId NewBlockNumber();
