// Jump targets of BREAK, CONTINUE and EXIT: each collects the placeholders
// of the jumps made before it is placed.
#include <cstddef>
#include <vector>

#include "codegen/buffers.h"
#include "codegen/emit.h"
#include "codegen/items.h"
#include "codegen/ops.h"
#include "codegen/peephole.h"
#include "codegen/regalloc.h"
#include "source/compilation.h"

namespace {

struct JumpTarget {
  int32_t Position = -1;  // where it was placed, once it was
  std::vector<int32_t> Pending;
};

std::vector<JumpTarget> Targets;

}  // namespace

void ResetJumpTargets() {
  Targets.clear();
  ResetConditionJumps();
  ResetCaseTables();
}

int OpenJumpTarget() {
  Targets.emplace_back();
  return static_cast<int>(Targets.size()) - 1;
}

void JumpToTarget(int target, int dropSlots) {
  FlushItems();
  RegPlainFlow flow;
  RegJumpOut(target);
  for (int i = 0; i < dropSlots; ++i) EmitBytes({0x66, 0x59});  // pop ecx
  JumpTarget& t = Targets[static_cast<std::size_t>(target)];
  if (t.Position >= 0) {
    int32_t shortDisp = t.Position - (CodeSize + 2);
    if (OptimizeCode && shortDisp >= -128) EmitBytes({0xEB, static_cast<uint8_t>(shortDisp)});
    else EmitBranch(0xE9, t.Position);
  } else {
    t.Pending.push_back(CodeSize);
    Placeholder();
  }
}

void LandJumpTarget(int target) {
  FlushItems();
  // A label: -O's peephole must not move code across it.
  PeepholeBarrier();
  JumpTarget& t = Targets[static_cast<std::size_t>(target)];
  for (int32_t p : t.Pending) PatchJump(p, CodeSize);
  t.Pending.clear();
  t.Position = CodeSize;
}

int JumpTargetsOpen() { return static_cast<int>(Targets.size()); }

void CloseJumpTarget(int target) { Targets.resize(static_cast<std::size_t>(target)); }
