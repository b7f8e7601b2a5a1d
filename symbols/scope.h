// The chain of open blocks, from the program block (level 1) inwards.
#pragma once
#include <cstdint>

#include "symbols/handles.h"

constexpr int MaxNesting = 32;  // levels, the program block included

extern BlockId BlockStack[MaxNesting + 1];
extern int BlockStackTop;

inline BlockId CurrentBlock() { return BlockStack[BlockStackTop]; }
