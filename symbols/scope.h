// The chain of open blocks, from the program block (level 1) inwards.
#pragma once
#include <cstdint>

constexpr int MaxNesting = 32;  // levels, the program block included

extern uint8_t BlockStack[MaxNesting + 1];
extern int BlockStackTop;

inline uint8_t CurrentBlock() { return BlockStack[BlockStackTop]; }
