// The optimised operations on control flow (-O): conditions as jumps on
// the flags, FOR loops on the counter in memory, CASE labels as compares of
// ECX, calls and routine frames.
#include <unordered_map>
#include <vector>

#include "codegen/buffers.h"
#include "codegen/emit.h"
#include "codegen/itemcore.h"
#include "codegen/optcall.h"
#include "codegen/peephole.h"
#include "codegen/regalloc.h"
#include "source/compilation.h"
#include "symbols/idents.h"
#include "symbols/predefined.h"
#include "symbols/scope.h"
#include "symbols/types.h"

using namespace opt;

namespace {

// The constant final value of the FOR loop being started, noted by LoopStart.
bool LoopConstValid = false;
int32_t LoopConstValue = 0;
struct ForInfo {
  bool Const;
  int32_t Value;
};
std::vector<ForInfo> ForStack;

// CASE: the pending label test and the jumps to the branch being tested.
int PendingCaseCc = -1;
int32_t RangeSkip = -1;
std::vector<int32_t> CaseMatchJumps;

// -O2's rotated WHILE: where the last loop's condition began, the side
// effects counted then, and for each WHILE's jump out, whether its
// condition, from the loop's start, can be copied to the loop's end.
int32_t LastLoopStart = -1;
int64_t LastLoopEffects = 0;
std::unordered_map<int32_t, int32_t> CopyableCondition;  // jump out -> loop start
constexpr int32_t MaxCopiedCondition = 40;

}  // namespace

void ResetOptFlow() {
  ForStack.clear();
  LoopConstValid = false;
  PendingCaseCc = -1;
  RangeSkip = -1;
  CaseMatchJumps.clear();
  LastLoopStart = -1;
  CopyableCondition.clear();
}

namespace {

// The test of a condition, skipping the three bytes that follow when it
// holds; the jump after it folds the skip into itself where it can.
void ConditionTest() {
  ItemCode guard;
  EnsureItems(1);
  if (ItemCount > 1) ToReg(0, ValueRegs, 1), FlushBelow(1);
  Item& it = Top();
  int32_t skipPos = CodeSize;
  int skipCc = 0x5;
  switch (it.Mode) {
    case CondItem:
      skipCc = it.Cc;
      skipPos = CodeSize;
      EmitBytes({static_cast<uint8_t>(0x70 + it.Cc), 0x03});
      break;
    case ConstItem:
      skipCc = -1;
      if (it.Value != 0) EmitBytes({0xEB, 0x03});
      else skipPos = -1;
      break;
    case MemItem: {
      int64_t size = TypeSize(it.Type);
      if (size == 1) EmitMemOp(false, {0x80}, 7, it.Op);
      else EmitMemOp(size == 4, {0x83}, 7, it.Op);
      EmitByte(0x00);
      skipPos = CodeSize;
      EmitBytes({0x75, 0x03});
      break;
    }
    default: {
      ToReg(0, ValueRegs, 1);
      uint8_t r = Top().Reg;
      EmitBytes({0x66, 0x85, static_cast<uint8_t>(0xC0 + 9 * r)});
      skipPos = CodeSize;
      EmitBytes({0x75, 0x03});
      break;
    }
  }
  NoteSkip(skipPos, skipCc);
  Drop(1);
}

// -O2: the jumps of the condition on top go to `into`; its flags stay.
void TakeJumps(Item& into) {
  into.Mode = CondItem;
  if (ItemCount == 1 && HasJumps(Top())) {
    into.TrueList = Top().TrueList;
    into.FalseList = Top().FalseList;
    Top().TrueList = Top().FalseList = -1;
  }
}

}  // namespace

void OptLoopStart() {
  LoopConstValid = ItemCount > 0 && Top().Mode == ConstItem;
  LoopConstValue = LoopConstValid ? Top().Value : 0;
  FlushItems();
  PushPosition(CodeSize);
  LastLoopStart = CodeSize;
  LastLoopEffects = SideEffectCount();
}

void OptForwardJump() {
  FlushItems();
  RegPlainFlow flow;
  JumpOverSkip();
}

void OptResolveJump() {
  FlushItems();
  RegPlainFlow flow;
  int32_t p = PopPosition();
  PatchJump(p, CodeSize);
  NoteResolvedJump(p);
}

namespace {

// -O2: the condition's code (no call, no check: it refers to nothing
// outside itself but by its jumps) is copied after the body, where it jumps
// back into the body while it holds; the test at the top runs once.
bool RotateWhile(int32_t p, int32_t s) {
  auto c = CopyableCondition.find(p);
  if (!OptimizeMore || !EmissionActive() || c == CopyableCondition.end() || c->second != s ||
      !IsConditionalJump(p))
    return false;
  int32_t body = p + 4, length = body - s;
  if (length > MaxCopiedCondition) return false;
  std::vector<int32_t> t, f;
  ConditionJumpsOf(p, t, f);
  PeepholeBarrier();
  int32_t copy = CodeSize, delta = copy - s;
  // The first pass only counts: nothing was stored to copy, and its
  // positions may lie past the buffer.
  uint8_t bytes[MaxCopiedCondition] = {};
  if (Pass == 2)
    for (int32_t i = 0; i < length; ++i) bytes[i] = CodeBuffer[s + i];
  PutBytes(bytes, length);
  PatchByte(p + delta + 1, static_cast<uint8_t>(bytes[p + 1 - s] ^ 1));
  PatchNearJump(p + delta, body);
  for (int32_t j : t) PatchNearJump(j + delta, body);
  for (int32_t j : f) PatchNearJump(j + delta, CodeSize);
  PatchJump(p, CodeSize);
  return true;
}

}  // namespace

void OptWhileEnd() {
  ItemCode guard;
  FlushItems();
  int32_t p = PopPosition();
  int32_t s = PopPosition();
  if (RotateWhile(p, s)) return;
  int32_t shortDisp = s - (CodeSize + 2);
  PatchJump(p, CodeSize + (shortDisp >= -128 ? 2 : 3));
  EmitJumpBack(-1, s);
}

void OptJumpIfFalse() {
  Item cond;
  TakeJumps(cond);
  bool copyable = OptimizeMore && SideEffectCount() == LastLoopEffects && LastLoopStart >= 0;
  ConditionTest();
  OptForwardJump();
  int32_t p = JumpStack[JumpStackTop];
  if (HasJumps(cond)) JoinConditionJumps(p, cond);
  if (copyable) CopyableCondition[p] = LastLoopStart;
  else if (OptimizeMore) CopyableCondition.erase(p);
}

void OptJumpBackIfFalse() {
  Item cond;
  TakeJumps(cond);
  ConditionTest();
  ItemCode guard;
  FlushItems();
  int32_t s = PopPosition();
  JumpBackOverSkip(s);
  if (HasJumps(cond)) UntilConditionJumps(s, cond);
}

namespace {

// The range a counter of this type loads as.
void LoadedRange(TypeId counterType, int32_t& lo, int32_t& hi) {
  int64_t size = TypeSize(counterType);
  if (size == 4) lo = INT32_MIN, hi = INT32_MAX;
  else if (size == 2 && LoadsZeroExtended(counterType)) lo = 0, hi = 65535;
  else if (size == 2) lo = -32768, hi = 32767;
  else if (LoadsZeroExtended(counterType)) lo = 0, hi = 255;
  else lo = -128, hi = 127;
}

// cmp of the counter with the final value (constant or on the stack top).
void CompareCounter(const Operand& c, TypeId counterType, const ForInfo& f, bool loaded) {
  if (f.Const && !loaded && TypeSize(counterType) == 4) {
    if (FitsInt8(f.Value)) {
      EmitMemOp(true, {0x83}, 7, c);
      EmitByte(static_cast<uint8_t>(f.Value));
    } else {
      EmitMemOp(true, {0x81}, 7, c);
      EmitDword(static_cast<uint32_t>(f.Value));
    }
    return;
  }
  if (!loaded) LoadMem(AX, counterType, c);
  if (f.Const) {
    EmitAluImm(7, AX, f.Value);
  } else {
    EmitBytes({0x89, 0xE3});              // mov bx,sp
    EmitBytes({0x66, 0x36, 0x3B, 0x07});  // cmp eax,ss:[bx]
  }
}

}  // namespace

void OptForTest(int32_t address, uint8_t scope, TypeId counterType, bool downto) {
  ItemCode guard;
  FlushItems();
  ForInfo f{LoopConstValid, LoopConstValue};
  LoopConstValid = false;
  ForStack.push_back(f);
  if (RegCounterActive()) RegForTest(f.Const, f.Value, downto);
  else CompareCounter(CounterOperand(address, scope), counterType, f, false);
  uint8_t cc = downto ? 0xD : 0xE;
  NoteSkip(CodeSize, cc);
  EmitBytes({static_cast<uint8_t>(0x70 + cc), 0x03});
  OptForwardJump();
}

void OptForEnd(int32_t address, uint8_t scope, TypeId counterType, bool downto) {
  ItemCode guard;
  FlushItems();
  ForInfo f = ForStack.back();
  ForStack.pop_back();
  Operand c = CounterOperand(address, scope);
  int64_t size = TypeSize(counterType);
  uint8_t n = downto ? 1 : 0;
  auto step = [&] {
    if (size == 1) EmitMemOp(false, {0xFE}, n, c);
    else EmitMemOp(size == 4, {0xFF}, n, c);
  };
  int32_t lo, hi;
  LoadedRange(counterType, lo, hi);
  int32_t p = PopPosition();
  int32_t s = PopPosition();
  if (f.Const && f.Value != (downto ? lo : hi)) {
    // The step cannot wrap past the final value. The test of the loop's
    // start is repeated here, going back to the body while it holds.
    step();
    CompareCounter(c, counterType, f, false);
    int32_t body = p + (IsConditionalJump(p) ? 4 : 3);
    EmitJumpBack(downto ? 0xD : 0xE, body);
    PatchJump(p, CodeSize);
  } else if (RegCounterActive()) {
    RegForStepNotEqual(f.Const, f.Value, downto, s);
    PatchJump(p, CodeSize);
  } else {
    // A counter at the final value leaves before its step could wrap it back
    // into range; it is still stepped once.
    RegNoteEdgeStep();
    LoadMem(AX, counterType, c);
    step();
    CompareCounter(c, counterType, f, true);
    EmitJumpBack(0x5, s);  // jne
    PatchJump(p, CodeSize);
  }
  EmitBytes({0x66, 0x59});
}

void OptCaseSelector() {
  ItemCode guard;
  EnsureItems(1);
  FreeReg(CX, 1, 0);
  ToReg(0, 1 << CX, 1);
  Drop(1);
  FlushItems();
  PendingCaseCc = -1;
  RangeSkip = -1;
  CaseMatchJumps.clear();
  CaseTableStart();
}

namespace {

// The previous label's jump to the branch, now that another label follows.
void EmitPendingCaseJump() {
  if (PendingCaseCc < 0) return;
  EmitBytes({0x0F, static_cast<uint8_t>(0x80 + PendingCaseCc)});
  CaseMatchJumps.push_back(CodeSize);
  EmitWord(0);
  PendingCaseCc = -1;
  if (RangeSkip >= 0) {
    PatchByte(RangeSkip, static_cast<uint8_t>(CodeSize - (RangeSkip + 1)));
    RangeSkip = -1;
  }
}

void EmitCmpEcx(int32_t v) { EmitAluImm(7, CX, v); }

}  // namespace

void OptCaseLabel(int32_t value) {
  if (CaseTableLabel(value, value)) return;
  ItemCode guard;
  EmitPendingCaseJump();
  EmitCmpEcx(value);
  PendingCaseCc = 0x4;
}

void OptCaseRange(int32_t low, int32_t high) {
  if (CaseTableLabel(low, high)) return;
  ItemCode guard;
  EmitPendingCaseJump();
  EmitCmpEcx(low);
  EmitBytes({0x7C, 0x00});  // jl past this label: patched when the next test begins
  RangeSkip = CodeSize - 1;
  EmitCmpEcx(high);
  PendingCaseCc = 0xE;
}

void OptCaseBranchTest() {
  if (CaseTableBranchTest()) return;
  ItemCode guard;
  FlushItems();
  if (OptimizeMore && PendingCaseCc >= 0 && RangeSkip < 0) {
    // -O2: the last label's test and the jump to the next branch are one
    // conditional jump on the opposite condition.
    NoteSkip(CodeSize, PendingCaseCc);
    EmitBytes({static_cast<uint8_t>(0x70 + PendingCaseCc), 0x03});
    PendingCaseCc = -1;
    JumpOverSkip();
    for (int32_t pos : CaseMatchJumps) PatchWord(pos, static_cast<uint16_t>(CodeSize - (pos + 2)));
    CaseMatchJumps.clear();
    return;
  }
  if (PendingCaseCc >= 0) {
    EmitBytes({static_cast<uint8_t>(0x70 + PendingCaseCc), 0x03});
    PendingCaseCc = -1;
  }
  if (RangeSkip >= 0) {
    PatchByte(RangeSkip, static_cast<uint8_t>(CodeSize - (RangeSkip + 1)));
    RangeSkip = -1;
  }
  // The branch starts after the jump to the next branch.
  int32_t body = CodeSize + 3;
  for (int32_t pos : CaseMatchJumps) PatchWord(pos, static_cast<uint16_t>(body - (pos + 2)));
  CaseMatchJumps.clear();
  PushPosition(CodeSize);
  Placeholder();
}

void OptCallRoutine(int32_t address, int levelDiff) {
  ItemCode guard;
  FlushItems();
  Edx = EdxFree;
  if (CallsWithoutLink(levelDiff)) return LinklessCall(address);
  // A routine of the program block never reads its static link (the
  // program's variables are globals): any four bytes do.
  PushStaticLink(levelDiff, levelDiff == 0 || BlockStackTop - levelDiff == 1);
  // The alignment word is released by the callee's return.
  EmitByte(0x50);
  EmitBranch(0xE8, address);
  PeepholeBarrier();
}

void OptRoutinePrologue(int32_t localBytes) {
  ItemCode guard;
  // No nested routine: the jump over their bodies would be a jump to the
  // next instruction.
  DropJumpToNext();
  PeepholeBarrier();
  EmitBytes({0x66, 0x55, 0x66, 0x8B, 0xEC});
  if (localBytes != 0) EmitAluImm(5, SP, localBytes);
}

void OptRoutineEpilogue() {
  ItemCode guard;
  FlushItems();
  EmitBytes({0x66, 0xC9});  // leave
  Edx = EdxFree;
}

int32_t OptPushSizeSlot() {
  FlushItems();
  int32_t slot = CodeSize + 2;
  EmitBytes({0x66, 0x68, 0, 0, 0, 0});
  PeepholeBarrier();
  return slot;
}
