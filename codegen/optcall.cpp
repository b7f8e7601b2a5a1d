// -O2's calls without a static link (optcall.h).
#include "codegen/optcall.h"

#include <algorithm>

#include "codegen/emit.h"
#include "codegen/itemcore.h"
#include "codegen/ops.h"
#include "codegen/peephole.h"
#include "source/compilation.h"
#include "symbols/blocks.h"
#include "symbols/scope.h"
#include "symbols/types.h"

// Block 1 is the program's; BlockStackTop 2 is a routine declared in it.
bool ReturnsWithoutLink() { return OptimizeMore && BlockStackTop == 2; }

int32_t ParamAreaStart() { return ReturnsWithoutLink() ? 8 : 12; }

bool CallsWithoutLink(int levelDiff) { return OptimizeMore && BlockStackTop - levelDiff == 1; }

void LinklessCall(int32_t address) {
  EmitByte(0x50);             // push ax: keeps the stack, and so the frame's cells, 4-byte aligned
  EmitBranch(0xE8, address);  // call address
  PeepholeBarrier();
}

void LinklessReturn(int32_t paramBytes) {
  EmitByte(0xC2);  // ret n: the arguments and the alignment word
  EmitWord(static_cast<uint16_t>(paramBytes + 2));
}

namespace {

// By block: the result assignments that end the function's ways out.
std::vector<std::vector<int>> EndingAssignments(MaxBlocks + 1);

}  // namespace

bool ResultFitsEDX(TypeId type) {
  // Not a pointer: the value of @v is an address that only a store turns
  // into the far pointer.
  uint8_t kind = TypeTable[type].Kind;
  return OptimizeMore && TypeSize(type) == 4 && (kind == IntegerKind || kind == SubrangeKind);
}

void NoteResultsInEDX(BlockId function, const std::vector<int>& assignments) {
  EndingAssignments[function] = assignments;
}

bool AssignsResultToEDX(BlockId function, int k) {
  const std::vector<int>& a = EndingAssignments[function];
  return OptimizeMore && Pass == 2 && std::find(a.begin(), a.end(), k) != a.end();
}

bool ReturnsResultInEDX(BlockId function) {
  return OptimizeMore && Pass == 2 && !EndingAssignments[function].empty();
}

void ResultToEDX() {
  PopToEDX();
  FlushItems();
  // Nothing on this way out reads EDX again before the return, and the
  // statements of another way out start with it free.
  opt::Edx = opt::EdxFree;
}
