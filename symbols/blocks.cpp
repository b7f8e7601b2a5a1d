/*
 * Keeps a bit matrix of which block calls which, and marks whatever can be reached from a block
 * through it.
 */
#include "symbols/blocks.h"

#include "source/diagnostics.h"
#include "symbols/scope.h"

int32_t BlockCount = 0;
std::bitset<MaxBlocks + 1> CallMatrix[MaxBlocks + 1];
bool BlockIsReachable[MaxBlocks + 1];

void ResetCallGraph() {
  for (bool& r : BlockIsReachable) r = false;
  for (auto& row : CallMatrix) row.reset();
}

void ResetBlocks() {
  BlockCount = 0;
  BlockStackTop = 0;
}

void SetCalled(BlockId caller, BlockId callee) { CallMatrix[caller].set(callee); }

// Marking the block before scanning its row ends the recursion on call cycles. The scan stops at
// BlockCount, so right after ResetBlocks nothing would spread.
void MarkReachable(BlockId block) {
  BlockIsReachable[block] = true;
  for (int i = 1; i <= BlockCount && i <= MaxBlocks; ++i)
    if (CallMatrix[block].test(static_cast<size_t>(i)) && !BlockIsReachable[i])
      MarkReachable(static_cast<BlockId>(i));
}

BlockId NewBlockNumber() {
  if (BlockCount >= MaxBlocks) CompileError("Too many procedures and functions");
  return static_cast<BlockId>(++BlockCount);
}
