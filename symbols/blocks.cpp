#include "symbols/blocks.h"

#include "source/diagnostics.h"
#include "symbols/scope.h"

int32_t BlockCount = 0;
std::vector<std::vector<BlockId>> Callees;
bool BlockIsReachable[MaxBlocks + 1];

void ResetCallGraph() {
  for (bool& r : BlockIsReachable) r = false;
  Callees.clear();
}

void ResetBlocks() {
  BlockCount = 0;
  BlockStackTop = 0;
}

void SetCalled(BlockId caller, BlockId callee) {
  if (caller >= Callees.size()) Callees.resize(caller + size_t{1});
  std::vector<BlockId>& row = Callees[caller];
  // A loop calls the same routine again and again: keep it once.
  if (row.empty() || row.back() != callee) row.push_back(callee);
}

void MarkReachable(BlockId block) {
  // Depth-first with a stack of its own: a chain of thousands of routines
  // must not recurse as deep.
  std::vector<BlockId> pending{block};
  BlockIsReachable[block] = true;
  while (!pending.empty()) {
    BlockId b = pending.back();
    pending.pop_back();
    if (b >= Callees.size()) continue;
    for (BlockId c : Callees[b])
      if (c <= MaxBlocks && !BlockIsReachable[c]) {
        BlockIsReachable[c] = true;
        pending.push_back(c);
      }
  }
}

BlockId NewBlockNumber() {
  if (BlockCount >= MaxBlocks) CompileError("Too many procedures and functions");
  return static_cast<BlockId>(++BlockCount);
}
