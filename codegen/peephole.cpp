#include "codegen/peephole.h"

#include <cstring>
#include <algorithm>
#include <vector>

#include "codegen/buffers.h"
#include "codegen/emit.h"
#include "codegen/ops.h"
#include "codegen/optptr.h"
#include "symbols/blocks.h"
#include "symbols/scope.h"

namespace {

// ---- the push/pop window -----------------------------------------------

enum PushKind : uint8_t { PushReg32, PushImm32, PushMem32 };
struct TrackedPush {
  int32_t Start, End;
  PushKind Kind;
  uint8_t Reg;
  int32_t Value;
  Operand Op;
};
TrackedPush Pushes[8];
int PushCount = 0;
bool InPeephole = false;

void Track(int32_t start, PushKind kind, uint8_t reg, int32_t value, const Operand* op) {
  if (!EmissionActive()) return;
  if (PushCount > 0 && Pushes[PushCount - 1].End != start) PushCount = 0;
  if (PushCount == 8) {
    std::memmove(Pushes, Pushes + 1, sizeof(TrackedPush) * 7);
    --PushCount;
  }
  TrackedPush& p = Pushes[PushCount++];
  p.Start = start;
  p.End = CodeSize;
  p.Kind = kind;
  p.Reg = reg;
  p.Value = value;
  if (op) p.Op = *op;
}

// pop r right after a tracked push: a move instead, unless r feeds a push
// that stays.
bool ReplacePop(uint8_t r) {
  if (InPeephole || PushCount == 0 || !EmissionActive()) return false;
  TrackedPush p = Pushes[PushCount - 1];
  if (p.End != CodeSize) {
    PushCount = 0;
    return false;
  }
  for (int i = 0; i < PushCount - 1; ++i) {
    const TrackedPush& q = Pushes[i];
    if ((q.Kind == PushReg32 && q.Reg == r) || (q.Kind == PushMem32 && (OperandRegs(q.Op) >> r & 1)))
      return false;
  }
  --PushCount;
  opt::PointerCodeTakenBack(p.Start);
  CodeSize = p.Start;
  InPeephole = true;
  if (p.Kind == PushReg32) {
    if (r != p.Reg) EmitBytes({0x66, 0x89, static_cast<uint8_t>(0xC0 + 8 * p.Reg + r)});
  } else if (p.Kind == PushImm32) {
    EmitBytes({0x66, static_cast<uint8_t>(0xB8 + r)});
    EmitDword(static_cast<uint32_t>(p.Value));
  } else {
    EmitMemOp(true, {0x8B}, r, p.Op);
  }
  InPeephole = false;
  // What was emitted is no push; anything tracked beneath ends before it.
  if (PushCount > 0 && Pushes[PushCount - 1].End != p.Start) PushCount = 0;
  return true;
}

// ---- the store back into the variable ------------------------------------

// The last load of a memory value into a register, and the last operation
// that computed "variable op operand" into a register right after such a
// load.
int32_t LastLoadStart = -1, LastLoadEnd = -1;
struct MemAlu {
  int32_t Start = -1, End = -1;
  Operand Var;
  uint8_t N = 0, Reg = 0;       // ALU group /n; the register with the result
  int RhsKind = 0;              // 0 immediate, 1 register, 2 memory
  int32_t Imm = 0;
  uint8_t RhsReg = 0;
  Operand Rhs;
} LastAlu;

// ---- the condition's skip --------------------------------------------------

// The skip that the last condition test emitted (two bytes at SkipPos).
int32_t SkipPos = -1;
int SkipCc = -1;

// Forward jumps that are a conditional near jump (0F 8x and a displacement
// word) rather than three bytes for a JMP: the condition test folded in.
// Kept sorted; the positions come mostly in order, and the vector keeps its
// storage from routine to routine.
std::vector<int32_t> ConditionalJumps;

void NoteConditionalJump(int32_t pos) {
  auto at = std::lower_bound(ConditionalJumps.begin(), ConditionalJumps.end(), pos);
  if (at == ConditionalJumps.end() || *at != pos) ConditionalJumps.insert(at, pos);
}

bool NotedConditionalJump(int32_t pos) {
  return std::binary_search(ConditionalJumps.begin(), ConditionalJumps.end(), pos);
}

// ---- the jump to the next instruction --------------------------------------

// The end of the last resolved jump when it was a jump to the next
// instruction.
int32_t JumpToNextEnd = -1;

}  // namespace

void ResetPeephole() {
  PushCount = 0;
  ConditionalJumps.clear();
  LastLoadEnd = -1;
  LastAlu = MemAlu{};
  SkipPos = -1;
  JumpToNextEnd = -1;
}

void PeepholeBarrier() {
  PushCount = 0;
  opt::ForgetPointer();  // a label
}

void PeepholeForget() {
  PushCount = 0;
  LastLoadEnd = -1;
  LastAlu = MemAlu{};
  SkipPos = -1;
  JumpToNextEnd = -1;
}

void EmitPush32(uint8_t r) {
  int32_t start = CodeSize;
  EmitBytes({0x66, static_cast<uint8_t>(0x50 + r)});
  Track(start, PushReg32, r, 0, nullptr);
}

void EmitPop32(uint8_t r) {
  if (ReplacePop(r)) return;
  EmitBytes({0x66, static_cast<uint8_t>(0x58 + r)});
}

void EmitPushImm32(int32_t v) {
  int32_t start = CodeSize;
  if (FitsInt8(v)) {
    EmitBytes({0x66, 0x6A, static_cast<uint8_t>(v)});
  } else {
    EmitBytes({0x66, 0x68});
    EmitDword(static_cast<uint32_t>(v));
  }
  Track(start, PushImm32, 0, v, nullptr);
}

void TrackPushMem32(int32_t start, const Operand& o) { Track(start, PushMem32, 0, 0, &o); }

int PeepholePops(const uint8_t* s, int n) {
  int done = 0;
  while (n - done >= 2 && s[done] == 0x66 && (s[done + 1] & 0xF8) == 0x58 && s[done + 1] != 0x5C &&
         ReplacePop(static_cast<uint8_t>(s[done + 1] - 0x58)))
    done += 2;
  return done;
}

void PeepholeNotePush(uint8_t reg) {
  if (!InPeephole) Track(CodeSize - 2, PushReg32, reg, 0, nullptr);
}

void NoteLoad(int32_t start, int32_t end) {
  LastLoadStart = start;
  LastLoadEnd = end;
}

void NoteAluStart(bool fromVariable, const Operand& var, uint8_t n, uint8_t reg, int rhsKind, int32_t imm,
                  uint8_t rhsReg, const Operand& rhs) {
  if (!fromVariable || LastLoadEnd != CodeSize) {
    LastAlu.Start = -1;
    return;
  }
  LastAlu.Start = LastLoadStart;
  LastAlu.Var = var;
  LastAlu.N = n;
  LastAlu.Reg = reg;
  LastAlu.RhsKind = rhsKind;
  LastAlu.Imm = imm;
  LastAlu.RhsReg = rhsReg;
  LastAlu.Rhs = rhs;
}

void NoteAluEnd() { LastAlu.End = CodeSize; }

bool StoreIntoAluVariable(const Operand& dest, bool fourBytes, bool valueInReg, uint8_t reg) {
  const Operand& w = LastAlu.Var;
  if (!(fourBytes && valueInReg && reg == LastAlu.Reg && LastAlu.Start >= 0 && LastAlu.End == CodeSize &&
        EmissionActive() && dest.Seg == w.Seg && dest.Bp == w.Bp && !dest.Index && dest.Disp == w.Disp &&
        dest.Absolute == w.Absolute))
    return false;
  opt::PointerCodeTakenBack(LastAlu.Start);
  CodeSize = LastAlu.Start;
  LastAlu.Start = -1;
  uint8_t n = LastAlu.N;
  if (LastAlu.RhsKind == 0 && LastAlu.Imm == 1 && (n == 0 || n == 5)) {
    EmitMemOp(true, {0xFF}, n == 0 ? 0 : 1, dest);  // inc, dec dword
  } else if (LastAlu.RhsKind == 0) {
    EmitMemOp(true, {static_cast<uint8_t>(FitsInt8(LastAlu.Imm) ? 0x83 : 0x81)}, n, dest);
    if (FitsInt8(LastAlu.Imm)) EmitByte(static_cast<uint8_t>(LastAlu.Imm));
    else EmitDword(static_cast<uint32_t>(LastAlu.Imm));
  } else {
    uint8_t r = LastAlu.RhsReg;
    if (LastAlu.RhsKind == 2) {
      r = LastAlu.Reg;
      EmitMemOp(true, {0x8B}, r, LastAlu.Rhs);
    }
    EmitMemOp(true, {static_cast<uint8_t>(8 * n + 1)}, r, dest);  // op dword [v],r
  }
  return true;
}

void NoteSkip(int32_t pos, int cc) {
  SkipPos = pos;
  SkipCc = cc;
}

void JumpOverSkip() {
  if (SkipPos >= 0 && SkipCc >= 0 && SkipPos + 2 == CodeSize && EmissionActive()) {
    // The test's skip over the jump and the jump become one conditional
    // jump on the opposite condition.
    opt::PointerCodeTakenBack(SkipPos);
    CodeSize = SkipPos;
    PushJumpPosition(CodeSize);
    NoteConditionalJump(CodeSize);
    EmitBytes({0x0F, static_cast<uint8_t>(0x80 + (SkipCc ^ 1)), 0x00, 0x00});
  } else {
    PushJumpPosition(CodeSize);
    Placeholder();
  }
  SkipPos = -1;
}

void JumpBackOverSkip(int32_t s) {
  if (!EmissionActive()) {
  } else if (SkipPos >= 0 && SkipPos + 2 == CodeSize) {
    // UNTIL's skip over the jump back becomes the jump back, inverted; a
    // condition that always holds never jumps back.
    opt::PointerCodeTakenBack(SkipPos);
    CodeSize = SkipPos;
    if (SkipCc >= 0) EmitJumpBack(SkipCc ^ 1, s);
  } else if (SkipPos < 0) {
    EmitJumpBack(-1, s);
  } else {
    EmitBranch(0xE9, s);
  }
  SkipPos = -1;
}

bool PatchConditionalJump(int32_t pos, int32_t target) {
  if (!NotedConditionalJump(pos)) return false;
  PatchWord(pos + 2, static_cast<uint16_t>(target - (pos + 4)));
  return true;
}

bool IsConditionalJump(int32_t pos) { return NotedConditionalJump(pos); }

void NoteResolvedJump(int32_t pos) { JumpToNextEnd = pos + 3 == CodeSize ? CodeSize : -1; }

void DropJumpToNext() {
  // Both passes see the same block numbers.
  if (BlockCount == CurrentBlock() && JumpToNextEnd == CodeSize && EmissionActive()) {
    opt::PointerCodeTakenBack(CodeSize - 3);
    CodeSize -= 3;
  }
}
