// -O2's calls without a static link (optcall.h).
#include "codegen/optcall.h"

#include "codegen/emit.h"
#include "codegen/itemcore.h"
#include "codegen/peephole.h"
#include "source/compilation.h"
#include "symbols/scope.h"

// Block 1 is the program's; BlockStackTop 2 is a routine declared in it.
bool ReturnsWithoutLink() { return OptimizeMore && BlockStackTop == 2; }

int32_t ParamAreaStart() { return ReturnsWithoutLink() ? 6 : 12; }

bool CallsWithoutLink(int levelDiff) { return OptimizeMore && BlockStackTop - levelDiff == 1; }

void LinklessCall(int32_t address) {
  EmitBranch(0xE8, address);  // call address
  PeepholeBarrier();
}

void LinklessReturn(int32_t paramBytes) {
  if (paramBytes == 0) {
    EmitByte(0xC3);  // ret
  } else {
    EmitByte(0xC2);  // ret n: the arguments
    EmitWord(static_cast<uint16_t>(paramBytes));
  }
}
